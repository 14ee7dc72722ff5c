// Sections of a point cloud by a plane through its octree.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/pointcloud/pointcloudsection.h"
#include "pointcloudbuilders.h"

namespace
{

// The plane x = 5 with its normal along world x: plane axes (y, z, x).
tMatrix34d PlaneAtX(double x)
{
    tMatrix34d f;
    // Each line is one row with the shift as its last entry. Plane coordinates (u, v, w) become
    // world (x + w, u, v): with x = 5, the point (1, 2, 0) goes to (5, 1, 2). The third coordinate
    // is thus the distance from the plane.
    f.e[0] = 0, f.e[1] = 0, f.e[2] = 1, f.e[3] = x;
    f.e[4] = 1, f.e[5] = 0, f.e[6] = 0, f.e[7] = 0;
    f.e[8] = 0, f.e[9] = 1, f.e[10] = 0, f.e[11] = 0;
    return f;
}

} // namespace

TEST(PointCloudSection, ProjectsTheMarkedVisiblePointsOfTheSlab)
{
    cVectorPointCloud cloud;
    FillRoomScan(cloud, 100000, 9);
    // Shifts the cloud so that local and world coordinates need not agree. The check below
    // multiplies by m_matPlacement, so it holds whether the shift is kept there or in the points.
    cloud.Transform([] {
        tMatrix34d m;
        m.SetTranslation(1, 2, 3);
        return m;
    }());
    // The fixed seed gives the same marked and hidden points on each run, so a failure can be
    // repeated.
    std::mt19937 random(1);
    for (tVertex<float>& v : cloud.m_Points)
    {
        // About four in five points are marked and about one in seven hidden, drawn independently,
        // so all four combinations occur.
        if (random() % 5)
            v.SetMarked();
        if (random() % 7 == 0)
            v.SetVisible(false);
    }
    cPointCloudTree tree;
    tree.Build(cloud);
    const tMatrix34d frame = PlaneAtX(6.0);
    const float c = 0.05f;
    tFramePolylineCollection sections;
    SectionPointCloudByPlane(cloud, tree, frame, sections, c);
    ASSERT_EQ(sections.GetSize(), 1u);
    const tFramePolyline<tVertex<float>>& section = sections[0];
    EXPECT_EQ(section.frameSet, 1);
    EXPECT_EQ(section.frame, frame);
    EXPECT_EQ(section.flag, 1);

    // Brute force over every point: within c of the plane x = 6 among the marked visible points,
    // projected onto it.
    tMatrix34d toPlane = frame;
    toPlane.Invert();
    // The placement has to stand on the right: a stored point is first taken to the world and then
    // into plane axes, where z is its signed distance from the plane.
    toPlane = toPlane.Multiply(cloud.m_matPlacement);
    // Multisets compare the points regardless of the order in which the tree delivers them, and
    // still notice a point that is missing or reported twice.
    std::multiset<std::tuple<float, float, float>> expected, found;
    for (const tVertex<float>& v : cloud.m_Points)
    {
        if (!v.IsVisible() || !(v.flags & 4))
            continue;
        const tVector3f q = toPlane.TransformPoint(v.GetPosition());
        if (std::fabs(q.z) <= c)
        {
            // Setting the third plane coordinate to 0 drops the point onto the plane before it
            // goes back to the world. The comparison below is exact, so rounding has to agree as
            // well.
            const tVector3f p = frame.TransformPoint(tVector3f(q.x, q.y, 0.0f));
            expected.insert({p.x, p.y, p.z});
        }
    }
    for (std::uint32_t i = 0; i < section.GetCount(); ++i)
        found.insert({section[i]->x, section[i]->y, section[i]->z});
    // Guards against an empty success: two empty sets would be equal too.
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(found, expected);
    for (const auto& [x, y, z] : found)
        EXPECT_FLOAT_EQ(x, 6.0f);
}

TEST(PointCloudSection, KeepsTheCaptureDistanceExactlyAndTestsEveryBucketPoint)
{
    cVectorPointCloud cloud;
    // 0.25 and 5.25 have exact float values, so the first point lies at precisely the capture
    // distance. A value such as 0.05 would leave that to rounding.
    const float c = 0.25f;
    cloud.AddPoint(5.0f + c, 1, 1);                       // exactly at c: kept
    cloud.AddPoint(std::nextafter(5.0f + c, 9.0f), 1, 2); // a float step beyond: dropped
    cloud.AddPoint(5.0f, 1, 3);                           // selected, not marked: dropped
    cloud.AddPoint(5.0f, 2, 2);                           // the representative of its cell, hidden
    cloud.AddPoint(5.0f, 2, 2);                           // same cell, visible: kept
    cloud.AddPoint(0, 0, 0);
    // This point and the one before lie 4 and 5 away from the plane. They are dropped, but they
    // stretch the tree well beyond the slab.
    cloud.AddPoint(9, 9, 9);
    cloud.MarkAll();
    // Replaces the whole flag word, so it must follow MarkAll, which would otherwise set the mark
    // again.
    cloud.m_Points[2].flags = tVertex<float>::FlagSelected;
    cloud.m_Points[3].SetVisible(false);
    cPointCloudTree tree;
    tree.Build(cloud);
    tFramePolylineCollection sections;
    SectionPointCloudByPlane(cloud, tree, PlaneAtX(5.0), sections, c);
    ASSERT_EQ(sections.GetSize(), 1u);
    // Only the first and the fifth point remain. The fifth shares its position with a hidden one,
    // so testing just one point per cell would lose it.
    ASSERT_EQ(sections[0].GetCount(), 2u);
    std::set<std::pair<float, float>> yz;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(sections[0][i]->x, 5.0f);
        yz.insert({sections[0][i]->y, sections[0][i]->z});
    }
    EXPECT_EQ(yz, (std::set<std::pair<float, float>>{{1.0f, 1.0f}, {2.0f, 2.0f}}));

    // A second cloud into the same collection: its own polyline with the same frame.
    cVectorPointCloud other;
    other.AddPoint(5, 7, 7);
    other.MarkAll();
    cPointCloudTree otherTree;
    otherTree.Build(other);
    // The call appends to the collection and leaves earlier sections alone, so several clouds can
    // be cut into one result.
    SectionPointCloudByPlane(other, otherTree, PlaneAtX(5.0), sections, c);
    ASSERT_EQ(sections.GetSize(), 2u);
    EXPECT_EQ(sections[1].GetCount(), 1u);
    EXPECT_EQ(sections[1].frame, sections[0].frame);
}

TEST(PointCloudSection, EmptyCloudsAndMissingTrees)
{
    tFramePolylineCollection sections;
    cVectorPointCloud empty;
    cPointCloudTree tree;
    SectionPointCloudByPlane(empty, tree, PlaneAtX(0), sections, 1.0f);
    EXPECT_EQ(sections.GetSize(), 0u) << "nothing appended without points";

    cVectorPointCloud cloud;
    cloud.AddPoint(0, 0, 0);
    cloud.MarkAll();
    // The tree has still not been built. A cloud with points gets its polyline with the frame set
    // even so, and callers must expect a polyline of length 0.
    SectionPointCloudByPlane(cloud, tree, PlaneAtX(0), sections, 1.0f);
    ASSERT_EQ(sections.GetSize(), 1u);
    EXPECT_EQ(sections[0].GetCount(), 0u) << "no tree: an empty polyline";
    EXPECT_EQ(sections[0].frameSet, 1);
}
