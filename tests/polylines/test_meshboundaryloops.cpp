/*
 * Exercises the extraction of boundary loops, marked-region rims and selected-vertex chains from
 * triangle meshes, the trimming of sharp border corners, and marking by region label. Small grids
 * give counts that can be worked out by hand: without holes, MakeGrid(n) numbers its (n + 1) * (n
 * + 1) vertices row by row, and quad (i, j) owns triangle 2 * (j * n + i) and the next one. The
 * rim test sets regions, then marks triangles by label, and only then builds loops, because the
 * loops follow the marks.
 */
#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <set>

#include "meshfixtures.h"
#include "polylines/meshboundaryloops.h"
#include "polylines/meshregionmarks.h"
#include "polylines/polylineoperations.h"

namespace
{
// Keyed by address because a boundary record holds a triangle pointer, not an index. The map goes
// stale as soon as triangles are added or removed.
std::map<const cMeshTriangle*, unsigned> TriangleIndices(cMesh& mesh)
{
    std::map<const cMeshTriangle*, unsigned> indices;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        indices[mesh.GetTriangle(i)] = i;
    return indices;
}

TEST(MeshBoundaryLoops, ClosedMeshHasNone)
{
    auto cube = MakeCube();
    tBoundaryLoopCollection loops;
    EXPECT_EQ(BuildBoundaryLoops(*cube, loops), 0u);
    tFloatPolylineCollection open;
    EXPECT_EQ(BuildOpenEdgeLoops(*cube, open), 0u);
    // The selection is set beforehand to show that a trim that finds nothing to remove also leaves
    // it alone.
    cube->GetVertex(3)->Select();
    EXPECT_FALSE(TrimSharpBoundaryCorners(*cube, 0.1));
    EXPECT_EQ(cube->GetTriangleCount(), 12u);
    EXPECT_TRUE(cube->GetVertex(3)->IsSelected());
}

TEST(MeshBoundaryLoops, SingleTriangle)
{
    auto mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    tBoundaryLoopCollection loops;
    ASSERT_EQ(BuildBoundaryLoops(*mesh, loops), 1u);
    // A boundary loop closes implicitly: three records for three edges, the last leading back to
    // the first. The open-edge polyline below repeats its first point instead, so it has 4.
    ASSERT_EQ(loops[0].GetCount(), 3u);
    for (const cBoundaryVertex& r : loops[0].vertices)
    {
        EXPECT_EQ(r.triangle, mesh->GetTriangle(0));
        EXPECT_EQ(r.vertex.index, 0u);
    }
    tFloatPolylineCollection open;
    ASSERT_EQ(BuildOpenEdgeLoops(*mesh, open), 1u);
    EXPECT_EQ(open[0].GetCount(), 4u);
    EXPECT_TRUE(IsClosed(open[0], 1e-5));
}

TEST(MeshBoundaryLoops, GridWithSeveralHoles)
{
    // An 8 x 8 grid with three separate holes: one of a quad, one of two, one of a 2 x 2 block.
    auto grid = MakeGrid(8, {{1, 1}, {4, 1}, {5, 1}, {2, 4}, {3, 4}, {2, 5}, {3, 5}});
    tBoundaryLoopCollection loops;
    ASSERT_EQ(BuildBoundaryLoops(*grid, loops), 4u);
    // A multiset, so that the order in which the loops are found does not matter.
    std::multiset<std::size_t> sizes;
    for (const auto& loop : loops)
        sizes.insert(loop.GetCount());
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{4, 6, 8, 32}));

    // Each record's edge leaves its vertex for the next record's, inside its own triangle, and the
    // index word holds that triangle's index mod 256.
    const auto indices = TriangleIndices(*grid);
    for (const auto& loop : loops)
        for (std::size_t i = 0; i < loop.GetCount(); ++i)
        {
            const cBoundaryVertex& r = loop.vertices[i];
            const cBoundaryVertex& next = loop.vertices[(i + 1) % loop.GetCount()];
            EXPECT_EQ(r.vertex.index, indices.at(r.triangle) & 0xFFu);
            // Finds the record's vertex among the triangle's corners. Side k runs from corner k to
            // corner (k + 1) % 3, and neighbours[k] lies across it, so null there proves a border
            // edge.
            int k = 0;
            while (k < 3 && r.triangle->corners[k] != grid->GetVertex(r.vertexIndex))
                ++k;
            ASSERT_LT(k, 3);
            EXPECT_EQ(r.triangle->corners[(k + 1) % 3], grid->GetVertex(next.vertexIndex));
            EXPECT_EQ(r.triangle->neighbours[k], nullptr);
        }

    tFloatPolylineCollection open;
    ASSERT_EQ(BuildOpenEdgeLoops(*grid, open), 4u);
    double length = 0;
    for (const auto& p : open)
    {
        EXPECT_TRUE(IsClosed(p, 1e-5));
        length += GetLength(p);
    }
    // The border follows unit grid sides and no diagonals, so the lengths equal the edge counts
    // and sum to 50.
    EXPECT_DOUBLE_EQ(length, 32.0 + 4 + 6 + 8);
}

TEST(MeshBoundaryLoops, TagsWrapAt256)
{
    auto grid = MakeGrid(150);
    tBoundaryLoopCollection loops;
    ASSERT_EQ(BuildBoundaryLoops(*grid, loops), 1u);
    bool seen = false;
    // Triangle 301 is the second one of quad (0, 1), since 2 * (1 * 150 + 0) + 1 = 301, and so
    // lies on the left border. Its tag is 301 - 256 = 45. The seen flag keeps the test from
    // passing when no record refers to it.
    for (const cBoundaryVertex& r : loops[0].vertices)
        if (r.triangle == grid->GetTriangle(301))
        {
            seen = true;
            EXPECT_EQ(r.vertex.index, 45u);
        }
    EXPECT_TRUE(seen);
}

TEST(MeshBoundaryLoops, MarkedRegionRim)
{
    auto grid = MakeGrid(4);
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        grid->GetTriangle(i)->SetRegion(1);
    // Region 5: the 2 x 2 block of quads in the middle; region 6: the corner quad (0, 0).
    for (unsigned j = 1; j <= 2; ++j)
        for (unsigned i = 1; i <= 2; ++i)
            for (unsigned k = 0; k < 2; ++k)
                grid->GetTriangle(2 * (j * 4 + i) + k)->SetRegion(5);
    grid->GetTriangle(0)->SetRegion(6);
    grid->GetTriangle(1)->SetRegion(6);

    MarkTrianglesWithLabel(*grid, 5);
    tBoundaryLoopCollection loops;
    ASSERT_EQ(BuildMarkedBoundaryLoops(*grid, loops, false, AnyVertex), 1u);
    EXPECT_EQ(loops[0].GetCount(), 8u);
    // Vertex (1, 1) = 6 lies on the rim, (0, 0) = 0 does not.
    EXPECT_EQ(BuildMarkedBoundaryLoops(*grid, loops, false, 6), 1u);
    // A given vertex index keeps just the loops through that vertex. The collection is emptied
    // even when nothing matches.
    EXPECT_EQ(BuildMarkedBoundaryLoops(*grid, loops, false, 0), 0u);
    EXPECT_EQ(loops.GetSize(), 0u);

    // Marks accumulate, so the region 5 block must be cleared before region 6 is looked at alone.
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        grid->GetTriangle(i)->ClearMark();
    MarkTrianglesWithLabel(*grid, 6);
    // With true, sides on the mesh border count as rim too, giving all 4 sides of the corner quad.
    // With false, used below, just the 2 sides facing unmarked triangles remain.
    ASSERT_EQ(BuildMarkedBoundaryLoops(*grid, loops, true, AnyVertex), 1u);
    EXPECT_EQ(loops[0].GetCount(), 4u);
    unsigned records = 0;
    BuildMarkedBoundaryLoops(*grid, loops, false, AnyVertex);
    for (const auto& loop : loops)
        records += static_cast<unsigned>(loop.GetCount());
    EXPECT_EQ(records, 2u);
}

TEST(MeshBoundaryLoops, SelectedVertexChains)
{
    auto grid = MakeGrid(3);
    // The row y = 1: vertices 4 .. 7. Its edges run from right to left in the triangles below it.
    for (unsigned i = 4; i <= 7; ++i)
        grid->GetVertex(i)->Select();
    tBoundaryLoopCollection chains;
    // The row lies inside the mesh, so chains need selected vertices at both ends of an edge, not
    // a border. Records are summed because the split into chains is left open.
    BuildSelectedVertexChains(*grid, chains);
    unsigned records = 0;
    for (const auto& c : chains)
        records += static_cast<unsigned>(c.GetCount());
    // Three grid edges, each walked once per direction (one triangle on each side).
    EXPECT_EQ(records, 6u);
}

TEST(MeshBoundaryLoops, TrimRemovesSpikesAndKeepsTheSelection)
{
    auto square = MakeGrid(1);
    // The quad's diagonal leaves two corners of 90 degrees with one triangle each. Both are below
    // the limit, so both triangles go, and the vertices left unused go with them.
    EXPECT_TRUE(TrimSharpBoundaryCorners(*square, std::numbers::pi / 2 + 0.1));
    EXPECT_EQ(square->GetTriangleCount(), 0u);
    EXPECT_EQ(square->GetVertexCount(), 0u);

    // In a 4 x 4 grid only the two corners held by one triangle are spikes for a wide limit; the
    // straight runs of the border are not corners at all.
    auto grid = MakeGrid(4);
    // Vertex 12 is the centre (2, 2) and triangle 10 belongs to quad (1, 1), so neither is touched
    // by the trim at the corners.
    grid->GetVertex(12)->Select();
    grid->GetTriangle(10)->Select();
    EXPECT_TRUE(TrimSharpBoundaryCorners(*grid, 1.9 * std::numbers::pi));
    // One triangle and one vertex go at each of the two spikes: 32 - 2 = 30 and 25 - 2 = 23.
    EXPECT_EQ(grid->GetTriangleCount(), 30u);
    EXPECT_EQ(grid->GetVertexCount(), 23u);
    unsigned selected = 0, selectedTriangles = 0;
    for (unsigned i = 0; i < grid->GetVertexCount(); ++i)
        selected += grid->GetVertex(i)->IsSelected();
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        selectedTriangles += grid->GetTriangle(i)->IsSelected();
    // Removing elements can shift indices, so the selection is counted over the whole mesh instead
    // of being looked up at 12 and 10.
    EXPECT_EQ(selected, 1u);
    EXPECT_EQ(selectedTriangles, 1u);
    // The links stay consistent: the boundary is one loop again.
    tBoundaryLoopCollection loops;
    EXPECT_EQ(BuildBoundaryLoops(*grid, loops), 1u);
}

TEST(MeshRegionMarks, MarksOnlyTheLabelsTriangles)
{
    cMesh empty;
    MarkRegionWithLabel(empty, 5);

    auto grid = MakeGrid(2);
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        grid->GetTriangle(i)->SetRegion(i < 2 ? 5 : 7);
    // This variant marks vertices and leaves the triangles unmarked. The two triangles of quad (0,
    // 0) share a diagonal, so their 6 corners are 4 distinct vertices.
    MarkRegionVerticesWithLabel(*grid, 5);
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        EXPECT_FALSE(grid->GetTriangle(i)->IsMarked());
    unsigned marked = 0;
    for (unsigned i = 0; i < grid->GetVertexCount(); ++i)
        marked += grid->GetVertex(i)->IsMarked();
    EXPECT_EQ(marked, 4u);

    grid->ClearAllVertexMarks();
    MarkTrianglesWithLabel(*grid, 0x1000005);
    MarkTrianglesWithLabel(*grid, 7);
    // Calling it twice must leave the marks set, not toggle them. It marks vertices as well as
    // triangles, whereas MarkTrianglesWithLabel leaves vertices alone; otherwise label 7 would
    // push the count below past 4.
    MarkRegionWithLabel(*grid, 5);
    MarkRegionWithLabel(*grid, 5);
    for (unsigned i = 0; i < grid->GetTriangleCount(); ++i)
        EXPECT_TRUE(grid->GetTriangle(i)->IsMarked());
    marked = 0;
    for (unsigned i = 0; i < grid->GetVertexCount(); ++i)
        marked += grid->GetVertex(i)->IsMarked();
    EXPECT_EQ(marked, 4u);
    EXPECT_EQ(GetTriangleMarkMask(), 4);
}
} // namespace
