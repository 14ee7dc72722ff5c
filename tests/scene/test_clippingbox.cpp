/*
 * Checks which points and vertices count as inside a clipping box, and how the box is hovered,
 * fitted and dragged by its handles. The inside tests build a cloud or mesh, classify it against a
 * turned box and read the answer back from the flags of its points. One of them repeats the work
 * with a single worker and expects identical flags. The handle tests need no geometry: they turn
 * pick ids into handle numbers, then fit a box and drag one of its faces.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "scene/clippingboxinside.h"
#include "scene/stclippingbox.h"

namespace
{
// A box of half extents 1, 2, 3 turned 90 degrees about z (its x axis along world y) around (10, 0, 0).
stClippingBox TurnedBox()
{
    // Local (x, y, z) lands at world (10 - y, x, z), so the box spans 8 to 12 in x, -1 to 1 in y
    // and -3 to 3 in z.
    stClippingBox box;
    box.frame.SetAxis(0, {0, 1, 0});
    box.frame.SetAxis(1, {-1, 0, 0});
    box.frame.SetTranslation(10, 0, 0);
    box.halfExtents[0] = 1;
    box.halfExtents[1] = 2;
    box.halfExtents[2] = 3;
    return box;
}

struct stInsideCase
{
    const char* name;
    tVector3f point;
    bool shiftedCloud; // the cloud placed 5 along x: its local point lands 5 further
    // Faces, edges and corners belong to the box, so a point exactly on one of them is expected
    // inside.
    bool inside;
};

cVectorPointCloud CloudOf(const std::vector<tVector3f>& points)
{
    cVectorPointCloud cloud;
    for (const tVector3f& p : points)
        cloud.AddPoint(p.x, p.y, p.z);
    return cloud;
}
} // namespace

TEST(ClippingBoxInside, TurnedFramePlacementAndFaces)
{
    const stInsideCase cases[] = {
        {"centre", {10, 0, 0}, false, true},
        // The box's x half extent 1 lies along world y, its y half extent 2 along world x.
        {"on the +x face", {10, 1, 0}, false, true},
        {"just past the +x face", {10, 1.001f, 0}, false, false},
        {"on the -y face", {12, 0, 0}, false, true},
        {"world x 1.5 off is inside the y extent", {8.5f, 0, 0}, false, true},
        {"world y 1.5 off is outside the x extent", {10, 1.5f, 0}, false, false},
        {"on a corner", {12, -1, 3}, false, true},
        {"past z", {10, 0, -3.01f}, false, false},
        {"placed cloud: local 5 is world 10", {5, 0, 0}, true, true},
        {"placed cloud: local 10 is world 15", {10, 0, 0}, true, false},
    };
    const stClippingBox box = TurnedBox();
    for (const stInsideCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cVectorPointCloud cloud = CloudOf({c.point});
        if (c.shiftedCloud)
            cloud.m_matPlacement.SetTranslation(5, 0, 0);
        // The third argument chooses whether the points inside or those outside get the flag, the
        // fourth whether it is the mark or the selection. The first call selects the inside, the
        // second marks the outside.
        ClassifyPointsInClippingBox(cloud, box, true, false);
        EXPECT_EQ(cloud.m_Points[0].IsSelected(), c.inside);
        ClassifyPointsInClippingBox(cloud, box, false, true);
        EXPECT_EQ((cloud.m_Points[0].flags & tVertex<float>::FlagMark) != 0, !c.inside);
        // The other flag is left as the first call wrote it.
        EXPECT_EQ(cloud.m_Points[0].IsSelected(), c.inside);

        // The mesh is built at the raw point without the shift, which would change the answer: (5,
        // 0, 0) is inside only once it is moved to x = 10.
        if (c.shiftedCloud)
            continue;
        cMesh mesh;
        // The vertex starts out marked, so the call has to clear the mark outside the box as well
        // as leave it set inside.
        mesh.AddVertex(c.point.x, c.point.y, c.point.z, false, 0.0f)->flags = tVertex<float>::FlagMark;
        MarkVerticesInClippingBox(mesh, box);
        EXPECT_EQ((mesh.GetVertex(0)->flags & tVertex<float>::FlagMark) != 0, c.inside);
    }
}

TEST(ClippingBoxInside, ParallelEqualsOneWorker)
{
    const stClippingBox box = TurnedBox();
    // A fixed seed gives the same points in every run, so a difference can be reproduced.
    std::mt19937 random(7);
    // Gives x from 5 to 15 and, after the shift below, y and z from -5 to 5. The range is wider
    // than the box on all sides, so points fall both inside and outside.
    std::uniform_real_distribution<float> coordinate(5.0f, 15.0f);
    for (unsigned n : {0u, 1u, 7u, 1000000u})
    {
        SCOPED_TRACE(n);
        std::vector<tVector3f> points(n);
        for (tVector3f& p : points)
            p = tVector3f(coordinate(random), coordinate(random) - 10.0f, coordinate(random) - 10.0f);
        cVectorPointCloud parallel = CloudOf(points);
        cVectorPointCloud serial = CloudOf(points);
        ClassifyPointsInClippingBox(parallel, box, false, false);
        {
            // The limit holds for this block only, so the first run of the next round is not held
            // to one worker.
            const cParallelWorkerLimit one(1);
            ClassifyPointsInClippingBox(serial, box, false, false);
        }
        unsigned differ = 0, outside = 0;
        for (unsigned i = 0; i < n; ++i)
        {
            differ += parallel.m_Points[i].flags != serial.m_Points[i].flags;
            outside += parallel.m_Points[i].IsSelected();
        }
        EXPECT_EQ(differ, 0u);
        // Two runs that flagged nothing would also agree, so the large cloud must have some points
        // selected as outside.
        if (n == 1000000u)
        {
            EXPECT_GT(outside, 0u);
        }
    }
}

TEST(ClippingBoxHandles, PickIdsOfTheSixHandles)
{
    stClippingBox box;
    // The base id 1000 is itself no handle: handles 1 to 6 have the ids 1001 to 1006, and any
    // other id means none.
    box.Enable(1000);
    const struct
    {
        std::uint32_t id;
        std::uint32_t handle;
    } cases[] = {{0, 0}, {999, 0}, {1000, 0}, {1001, 1}, {1003, 3}, {1006, 6}, {1007, 0}, {0xFFFFFF, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Starting from handle 4 each time makes the result predictable: the call returns whether
        // the highlight changed, and no case names handle 4.
        box.highlightedHandle = 4;
        EXPECT_EQ(box.SetHoveredHandle(c.id), c.handle != 4);
        EXPECT_EQ(box.highlightedHandle, c.handle);
    }
}

TEST(ClippingBoxHandles, FitAroundABoxAndDrag)
{
    stClippingBox box;
    tAlignedBBox<float> empty;
    empty.Reset();
    // Switched on by hand, to show that a failed fit also switches the box off.
    box.active = true;
    EXPECT_FALSE(box.FitTo(empty, 1000));
    EXPECT_FALSE(box.IsActive());

    tAlignedBBox<float> flat;
    flat.Reset();
    flat.AddPoint(tVector3f(0, 0, 2));
    flat.AddPoint(tVector3f(4, 2, 2));
    ASSERT_TRUE(box.FitTo(flat, 1000));
    EXPECT_TRUE(box.IsActive());
    EXPECT_EQ(box.basePickId, 1000u);
    EXPECT_EQ(box.frame.GetTranslation().x, 2.0);
    EXPECT_EQ(box.frame.GetTranslation().z, 2.0);
    EXPECT_EQ(box.halfExtents[0], 2.0);
    EXPECT_EQ(box.halfExtents[1], 1.0);
    // A flat scan still gives a box with a positive thickness.
    EXPECT_GT(box.halfExtents[2], 0.0);

    // Id 1002 is handle 2, the face at -x. Dragging it by -1 widens the box from 4 to 5, so the
    // half extent becomes 2.5 and the centre 1.5, while the opposite face stays at x = 4.
    ASSERT_TRUE(box.SetHoveredHandle(1002));
    const float drag[3] = {-1, 0, 0};
    EXPECT_TRUE(box.DragHandle(drag));
    EXPECT_DOUBLE_EQ(box.halfExtents[0], 2.5);
    EXPECT_DOUBLE_EQ(box.frame.GetTranslation().x, 1.5);
}
