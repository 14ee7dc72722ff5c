/*
 * Exercises three edits on scan data: deleting the selected visible triangles, selecting triangles
 * by a box, and clipping points to a box. The mesh tests build a welded 4 x 4 grid and call
 * FinishMesh before they touch any triangle flags, and the point test uses four hand-placed
 * points. Both box tests share ColumnBox, so their expected results follow from its x range.
 */
#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "scene/scanedits.h"
#include "tests/support/meshbuilders.h"

namespace
{
// The box over x in [0, 1.5], all y and z: on a 4 x 4 grid of unit squares the cells of column 0
// lie inside, those of column 1 have one edge inside (x = 1) and the rest are outside.
stClippingBox ColumnBox()
{
    stClippingBox box;
    // The translation is the centre and the extents are half sizes: x covers 0.75 - 0.75 to 0.75 +
    // 0.75, y covers -8 to 12 and z covers -1 to 1.
    box.frame.SetTranslation(0.75, 2, 0);
    box.halfExtents[0] = 0.75;
    box.halfExtents[1] = 10;
    box.halfExtents[2] = 1;
    return box;
}

// On the unit grid this is the column number of the triangle, so a value of 0 or 1 means at least
// one corner inside ColumnBox.
float MinimumX(const cMeshTriangle& t) { return std::min({t.corners[0]->x, t.corners[1]->x, t.corners[2]->x}); }
} // namespace

TEST(ScanEdits, DeleteKeepsHiddenTrianglesAndDropsTheirSelection)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 4);
    mesh.FinishMesh(true);
    for (unsigned i = 0; i < 8; ++i)
        mesh.GetTriangle(i)->Select();
    // Selected but hidden: stays, unselected.
    mesh.GetTriangle(0)->flags |= cMeshTriangle::FlagHidden;

    // The 16 cells give 32 triangles. Eight are selected and one of those is hidden, so 7 go and
    // 25 stay.
    EXPECT_EQ(DeleteVisibleSelectedTriangles(mesh), 7u);
    EXPECT_EQ(mesh.GetTriangleCount(), 25u);
    unsigned hidden = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        hidden += mesh.GetTriangle(i)->IsHidden();
        EXPECT_EQ(mesh.GetTriangle(i)->flags & cMeshTriangle::FlagSelected, 0) << i;
    }
    EXPECT_EQ(hidden, 1u);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);

    // Nothing visible selected: nothing changes.
    EXPECT_EQ(DeleteVisibleSelectedTriangles(mesh), 0u);
    EXPECT_EQ(mesh.GetTriangleCount(), 25u);
}

TEST(ScanEdits, BoxSelectionCountsATriangleWithOneCornerInside)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 4);
    mesh.FinishMesh(true);
    // The expectation below makes no exception for this triangle: box selection disregards the
    // hidden flag.
    mesh.GetTriangle(3)->flags |= cMeshTriangle::FlagHidden;
    const stClippingBox box = ColumnBox();
    for (bool touching : {true, false})
    {
        SCOPED_TRACE(touching);
        // The second pass starts with the selection left by the first, so the call has to replace
        // it. With touching false it selects the complement, the triangles wholly outside.
        SelectTrianglesByClippingBox(mesh, box, touching);
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        {
            const cMeshTriangle& t = *mesh.GetTriangle(i);
            const bool touches = MinimumX(t) <= 1.0f;
            EXPECT_EQ((t.flags & cMeshTriangle::FlagSelected) != 0, touches == touching) << i;
        }
    }
}

TEST(ScanEdits, PointsOutsideTheBoxAreHiddenOrRemovedAndAllDeselected)
{
    const stClippingBox box = ColumnBox();
    for (bool remove : {false, true})
    {
        SCOPED_TRACE(remove);
        cVectorPointCloud cloud;
        cloud.AddPoint(0.5f, 0, 0);
        cloud.AddPoint(1.5f, 0, 0); // on the +x face: inside
        cloud.AddPoint(2.0f, 0, 0);
        cloud.AddPoint(-0.5f, 0, 0);
        for (tVertex<float>& p : cloud.m_Points)
            p.flags |= tVertex<float>::FlagSelected;
        ClipPointsToBox(cloud, box, remove);
        const std::uint32_t flag = remove ? tVertex<float>::FlagInvalid : tVertex<float>::FlagHidden;
        const bool outside[] = {false, false, true, true};
        for (unsigned i = 0; i < 4; ++i)
        {
            // Comparing the whole flag word also proves that the selection is gone, inside and
            // outside the box.
            EXPECT_EQ(cloud.m_Points[i].flags, outside[i] ? flag : 0u) << i;
        }
        // Removal marks a point invalid instead of erasing it, so the count and the indices of the
        // other points hold.
        EXPECT_EQ(cloud.GetCount(), 4u);
    }
}
