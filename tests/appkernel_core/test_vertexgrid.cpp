/*
 * Builds small regular grids with known coordinates and checks triangulation, cropping, placement
 * and neighbourhood queries against counts that can be worked out by hand. BuildGrid fills the
 * records and refreshes the grid; the tests then often write positions or flags straight into the
 * records. A changed position takes effect on triangles and invalid flags once the topology is
 * rebuilt, through UpdateTopology or changed triangulation parameters. Such a rebuild also
 * recomputes the invalid flags, so tests that set these by hand query the grid without rebuilding.
 * Vertices are numbered row by row, index = row * columns + column.
 */
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/interfaces/ipointsiterator.h"
#include "appkernel/core/interfaces/itriiterator.h"

namespace
{

// columns x rows points at (c, r, z), refreshed with the automatic edge limit.
void BuildGrid(cVertexGrid& grid, std::uint32_t columns, std::uint32_t rows, float z = 0.0f)
{
    // The fatal assertion returns from this helper alone, which is why the helper returns void;
    // the calling test carries on.
    ASSERT_TRUE(grid.SetSize(columns, rows, true));
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c)
        {
            tVertex<float>& v = *grid.GetGridVertex(c, r);
            v.x = float(c);
            v.y = float(r);
            v.z = z;
        }
    // Has to come after the positions are filled, since the automatic edge limit and the topology
    // are derived from them.
    grid.Refresh();
}

// Collects copies of the triangles. Their corners still point into the grid's records, so the
// result is usable only while the grid lives and keeps its size.
std::vector<cMeshTriangle> Triangles(cVertexGrid& grid)
{
    ITriIterator* raw = nullptr;
    grid.CreateTriIterator(raw);
    std::unique_ptr<ITriIterator> it(raw);
    std::vector<cMeshTriangle> out;
    for (it->Reset(); !it->IsDone(); it->Next())
        out.push_back(*it->GetCurrent());
    return out;
}

// Reads positions as the iterator reports them, with the placement applied, and not as the records
// store them. TransformKeepsIteratedPositions depends on that difference.
std::vector<tVector3d> IteratedPositions(cVertexGrid& grid)
{
    IPointsIterator* raw = nullptr;
    grid.CreateIterator(raw);
    std::unique_ptr<IPointsIterator> it(raw);
    std::vector<tVector3d> out;
    for (it->First(); !it->AtEnd(); it->Next())
    {
        double p[3];
        it->GetPosition(p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    return out;
}

stGridTriangulationParameters FixedLimit(double limit)
{
    stGridTriangulationParameters p;
    // Mode 2 takes maxEdgeLength as the limit; mode 1 derives it from the grid and mode 0 lifts
    // it.
    p.edgeLengthMode = 2;
    p.maxEdgeLength = limit;
    return p;
}

} // namespace

TEST(VertexGrid, SquareCellSplitsAlongItsFirstDiagonal)
{
    cVertexGrid grid;
    BuildGrid(grid, 2, 2);
    // Both diagonals of a unit square are equally long, and the tie goes to A-D. The triangles are
    // A, D, C and A, B, D, both counter-clockwise seen from +z, hence the normal (0, 0, 1). The
    // region bits mark the edge shared with the other triangle: bit 0 for edge 0, bit 16 for edge
    // 2.
    const std::vector<cMeshTriangle> t = Triangles(grid);
    ASSERT_EQ(t.size(), 2u);
    tVertex<float>* A = grid.GetGridVertex(0, 0);
    tVertex<float>* B = grid.GetGridVertex(1, 0);
    tVertex<float>* C = grid.GetGridVertex(0, 1);
    tVertex<float>* D = grid.GetGridVertex(1, 1);
    EXPECT_EQ(t[0].corners[0], A);
    EXPECT_EQ(t[0].corners[1], D);
    EXPECT_EQ(t[0].corners[2], C);
    EXPECT_EQ(t[0].region, 1u) << "edge 0 (A to D) is shared";
    EXPECT_EQ(t[1].corners[1], B);
    EXPECT_EQ(t[1].region, 1u << 16) << "edge 2 (D to A) is shared";
    EXPECT_FLOAT_EQ(t[0].normal.z, 1.0f);
    // The refresh also writes normals into the records, not just into the triangles.
    EXPECT_FLOAT_EQ(A->nz, 1.0f);
    EXPECT_TRUE(grid.GetBoundingBox().IsValid());
}

TEST(VertexGrid, CellsWithMissingCornersOrLongEdges)
{
    cVertexGrid grid;
    BuildGrid(grid, 2, 2);
    grid.GetGridVertex(0, 0)->x = FLT_MAX;
    grid.UpdateTopology();
    std::vector<cMeshTriangle> t = Triangles(grid);
    // Three defined corners still make one triangle. It has no partner in the cell, so no edge is
    // marked as shared.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].corners[0], grid.GetGridVertex(1, 1));
    EXPECT_EQ(t[0].region, 0u);
    EXPECT_TRUE(grid.GetGridVertex(0, 0)->IsInvalid());

    // A far corner: its edges exceed the limit, so it belongs to no triangle and is left out.
    cVertexGrid far;
    BuildGrid(far, 3, 3);
    // 1.5 lets the unit sides and the diagonals of about 1.414 pass, while edges to the raised
    // corner are at least 100 long.
    far.SetTriangulationParameters(FixedLimit(1.5), true);
    far.GetGridVertex(2, 2)->z = 100.0f;
    far.UpdateTopology();
    EXPECT_TRUE(far.GetGridVertex(2, 2)->IsInvalid());
    EXPECT_FALSE(far.GetGridVertex(1, 1)->IsInvalid());
    // The position is kept: a larger limit brings the point back.
    far.SetTriangulationParameters(FixedLimit(1000.0), true);
    EXPECT_FALSE(far.GetGridVertex(2, 2)->IsInvalid());
}

TEST(VertexGrid, SmallGridsHaveNoTriangles)
{
    cVertexGrid grid;
    // A single row has no cells, so the iterator is created but is done from the start.
    BuildGrid(grid, 3, 1);
    ITriIterator* raw = nullptr;
    grid.CreateTriIterator(raw);
    std::unique_ptr<ITriIterator> it(raw);
    EXPECT_FALSE(it->HasTriangles());
    EXPECT_EQ(it->GetCount(), 0u);
    EXPECT_TRUE(it->IsDone());

    cVertexGrid wide;
    BuildGrid(wide, 5, 4);
    // Overwrites raw while the smart pointer still owns the first iterator; the reset below frees
    // that one and takes the new one.
    wide.CreateTriIterator(raw);
    it.reset(raw);
    // 4 x 3 cells with two triangles each.
    EXPECT_EQ(it->GetCount(), 24u);
    EXPECT_EQ(Triangles(wide).size(), 24u);
    // Step 2 uses columns 0, 2, 4 and rows 0, 2: two cells, four triangles.
    wide.SetStep(2);
    wide.UpdateTopology();
    EXPECT_EQ(Triangles(wide).size(), 4u);
    wide.SetStep(3);
    EXPECT_TRUE(Triangles(wide).empty());
}

TEST(VertexGrid, ViewAngleFilterDropsTrianglesFacingAway)
{
    for (float z : {5.0f, -5.0f})
    {
        cVertexGrid grid;
        BuildGrid(grid, 3, 3, z);
        // Starts from the grid's own parameters so that only the view angle settings differ.
        stGridTriangulationParameters p = grid.GetTriangulationParameters();
        p.viewAngleFilter = 1;
        grid.SetTriangulationParameters(p, true);
        // The scanner sits at the origin; the normals point to +z.
        EXPECT_EQ(Triangles(grid).size(), z > 0 ? 0u : 8u);
        p.maxViewAngle = std::acos(-1.0) / 2.0;
        grid.SetTriangulationParameters(p, true);
        EXPECT_EQ(Triangles(grid).size(), 8u) << "90 degrees drops nothing";
    }
}

TEST(VertexGrid, EdgeLimitModes)
{
    cVertexGrid grid;
    BuildGrid(grid, 3, 3);
    const double automatic = grid.GetMaxEdgeLength();
    // The automatic limit is twice the typical edge length, so it follows the spacing of the
    // points.
    EXPECT_NEAR(automatic, 2.0 * grid.ComputeTypicalEdgeLength(), 1e-12);
    stGridTriangulationParameters p;
    p.edgeLengthMode = 0;
    grid.SetTriangulationParameters(p, true);
    EXPECT_EQ(grid.GetMaxEdgeLength(), double(FLT_MAX));

    // Same mode, filter and angle in mode 1: no rebuild, so a flag set by hand stays.
    p.edgeLengthMode = 1;
    grid.SetTriangulationParameters(p, true);
    grid.GetGridVertex(1, 1)->flags |= tVertex<float>::FlagInvalid;
    grid.SetTriangulationParameters(p, true);
    EXPECT_TRUE(grid.GetGridVertex(1, 1)->IsInvalid());
    // A different angle is enough to trigger the rebuild, which recomputes the flags from the
    // positions; point (1, 1) is defined and becomes valid again.
    p.maxViewAngle = 1.0;
    grid.SetTriangulationParameters(p, true);
    EXPECT_FALSE(grid.GetGridVertex(1, 1)->IsInvalid());

    // Sized but without defined positions: there is no edge to measure, so the typical length is 0
    // and the topology update reports false.
    cVertexGrid undefined(4, 4, true);
    EXPECT_EQ(undefined.ComputeTypicalEdgeLength(), 0.0);
    undefined.Refresh();
    EXPECT_FALSE(undefined.UpdateTopology());
    EXPECT_FALSE(cVertexGrid().UpdateTopology());
}

TEST(VertexGrid, SizesBeyondThirtyTwoBitsAreRefused)
{
    cVertexGrid grid;
    // 0x10000 * 0x10001 is 0x100010000, which cut to 32 bits would be just 65536. The product has
    // to be checked in a wider type, and a refusal leaves the grid empty.
    EXPECT_FALSE(grid.SetSize(0x10000, 0x10001, true));
    EXPECT_EQ(grid.GetVertexCount(), 0u);
    EXPECT_EQ(grid.GetColumns(), 0u);
}

TEST(VertexGrid, CropKeepsTheBlockOfDefinedPositions)
{
    cVertexGrid empty;
    EXPECT_FALSE(empty.Crop());

    cVertexGrid grid;
    BuildGrid(grid, 5, 4);
    EXPECT_TRUE(grid.Crop());
    EXPECT_EQ(grid.GetColumns(), 5u);

    // Clears columns 0 and 4 and row 3, leaving columns 1 to 3 and rows 0 to 2.
    for (std::uint32_t r = 0; r < 4; ++r)
        for (std::uint32_t c = 0; c < 5; ++c)
            if (c == 0 || c == 4 || r == 3)
                grid.GetGridVertex(c, r)->x = FLT_MAX;
    ASSERT_TRUE(grid.Crop());
    EXPECT_EQ(grid.GetColumns(), 3u);
    EXPECT_EQ(grid.GetRows(), 3u);
    EXPECT_EQ(grid.GetVertexCount(), 9u);
    EXPECT_EQ(grid.GetGridVertex(0, 0)->x, 1.0f);
    // Indices are renumbered for the new width: this record was 1 * 5 + 3 = 8 and is now 1 * 3 + 2
    // = 5.
    EXPECT_EQ(grid.GetGridVertex(2, 1)->index, 5u);

    cVertexGrid none(3, 3, true);
    // With no defined position at all, Crop reports false and also empties the grid.
    EXPECT_FALSE(none.Crop());
    EXPECT_EQ(none.GetVertexCount(), 0u);
}

TEST(VertexGrid, TransformKeepsIteratedPositions)
{
    for (std::uint32_t step : {1u, 2u})
    {
        cVertexGrid grid;
        BuildGrid(grid, 4, 3, 2.0f);
        grid.SetStep(step);
        const std::vector<tVector3d> before = IteratedPositions(grid);
        tMatrix34d m;
        m.SetRotationAxisAngle(0.7, tVector3d(0.0, 0.6, 0.8));
        m.SetTranslation(3.0, -1.0, 4.0);
        // Moves the records and adjusts the placement to cancel the move, so the iterated
        // positions stay. The next check proves that the records did move; otherwise the
        // comparison would hold trivially.
        grid.TransformVertices(m);
        EXPECT_NE(grid.GetGridVertex(1, 1)->x, 1.0f);
        const std::vector<tVector3d> after = IteratedPositions(grid);
        ASSERT_EQ(after.size(), before.size());
        // Step 2 visits columns 0, 2 and rows 0, 2, four points.
        EXPECT_EQ(before.size(), step == 1 ? 12u : 4u);
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            // The records are floats, so the round trip through the rotation is exact only to
            // rounding.
            EXPECT_NEAR(after[i].x, before[i].x, 1e-5);
            EXPECT_NEAR(after[i].y, before[i].y, 1e-5);
            EXPECT_NEAR(after[i].z, before[i].z, 1e-5);
        }
    }
}

TEST(VertexGrid, GlobalVerticesUseThePlacement)
{
    cVertexGrid grid;
    BuildGrid(grid, 2, 2);
    tMatrix34d placement;
    placement.SetTranslation(10.0, 0.0, 0.0);
    grid.SetPlacement(placement);
    tVertex<float> v;
    // The placement is applied to the copy: x = 1 + 10, while the record keeps 1.
    grid.GetGlobalVertex(v, 1, 1);
    EXPECT_EQ(v.x, 11.0f);
    EXPECT_EQ(grid.GetGridVertex(1, 1)->x, 1.0f);
    // Column 2 is outside the grid. The output is overwritten with undefined values, so the 11
    // from the previous call does not linger.
    grid.GetGlobalVertex(v, 2, 0);
    EXPECT_TRUE(IsUndefinedFloat(v.x));
}

TEST(GridTopology, BoundaryOfAFullGridIsItsBorderWithoutCorners)
{
    cVertexGrid grid;
    BuildGrid(grid, 5, 4);
    std::deque<tVertex<float>*> boundary;
    // Three inner points on each long side and two on each short side.
    EXPECT_EQ(grid.GetBoundaryVertices(boundary), 2u * 3 + 2u * 2);
    for (const tVertex<float>* v : boundary)
    {
        const std::uint32_t c = v->index % 5, r = v->index / 5;
        EXPECT_TRUE(c == 0 || c == 4 || r == 0 || r == 3);
        EXPECT_FALSE((c == 0 || c == 4) && (r == 0 || r == 3)) << "corner " << c << "," << r;
    }
    // A hole: the missing point's neighbours join the boundary.
    grid.GetGridVertex(2, 2)->x = FLT_MAX;
    grid.UpdateTopology();
    // The neighbours in row 3 were on the border already, so the count grows by 3, not by 8.
    EXPECT_EQ(grid.GetBoundaryVertices(boundary), 10u + 3u);

    // Starts with three polylines to show that the list is replaced. Leaving out the corners cuts
    // the border of the 4 x 4 grid into four sides of two points.
    std::vector<tPolyline<tVertex<float>>> polylines(3);
    cVertexGrid square;
    BuildGrid(square, 4, 4);
    EXPECT_EQ(square.GetBoundaryPolylines(polylines, false), 4u);
    for (const auto& p : polylines)
        EXPECT_EQ(p.GetCount(), 2u);
}

TEST(GridTopology, NeighboursByIndexAndByRecord)
{
    cVertexGrid grid;
    BuildGrid(grid, 5, 5);
    tArray<tVertex<float>*> out;
    // Index 12 is the centre (2, 2). Ring 1 has 8 neighbours and radius 2 covers the 5 x 5 block
    // without the centre, 24. Index 25 is one past the end and yields 0.
    EXPECT_EQ(grid.GetNeighbours(12u, 1, out), 8u);
    EXPECT_EQ(grid.GetNeighbours(0u, 1, out), 3u);
    EXPECT_EQ(grid.GetNeighbours(12u, 2, out), 24u);
    EXPECT_EQ(grid.GetNeighbours(25u, 1, out), 0u);
    grid.GetGridVertex(1, 1)->flags |= tVertex<float>::FlagInvalid;
    EXPECT_EQ(grid.GetNeighbours(0u, 1, out), 2u);

    EXPECT_EQ(grid.GetNeighbours(grid.GetGridVertex(2, 2), 1, out), 7u);
    tVertex<float> stranger = *grid.GetGridVertex(2, 2);
    // The copy still carries index 12, but its position differs from the record there, so it is
    // not accepted as a vertex of the grid.
    stranger.x += 1.0f;
    EXPECT_EQ(grid.GetNeighbours(&stranger, 1, out), 0u);
    EXPECT_EQ(out.GetCount(), 7u) << "a stranger leaves the list as it was";
}

TEST(GridTopology, ConnectedVerticesFollowGridAdjacency)
{
    cVertexGrid grid;
    BuildGrid(grid, 4, 4);
    // Two blocks touching only diagonally, and a long edge inside the second.
    for (std::uint32_t r = 0; r < 4; ++r)
        for (std::uint32_t c = 0; c < 4; ++c)
            if (!((c < 2 && r < 2) || (c >= 2 && r >= 2)))
                grid.GetGridVertex(c, r)->flags |= tVertex<float>::FlagInvalid;
    grid.GetGridVertex(3, 3)->z = 50.0f;
    tArray<tVertex<float>*> out;
    // Points (1, 1) and (2, 2) join the blocks across the diagonal, and the edges to the raised
    // point do not part it from its block: 4 + 4. Edge length plays no part here, just adjacency
    // and the invalid flag.
    EXPECT_EQ(grid.CollectConnectedVertices(0u, out, nullptr), 8u);

    tFlagBitGuard<tVertex<float>> bit;
    cVertexGrid lonely;
    BuildGrid(lonely, 3, 3);
    for (unsigned i = 0; i < 9; ++i)
        if (i != 4)
            lonely.GetVertex(i)->flags |= tVertex<float>::FlagInvalid;
    // The start point counts itself, so an isolated vertex gives 1.
    EXPECT_EQ(lonely.MarkConnectedVertices(4u, bit.Get(), true), 1u);
    EXPECT_TRUE(lonely.GetVertex(4)->flags & bit.Get());
}

TEST(GridTopology, AreaOfTriangulatedPoints)
{
    cVertexGrid grid;
    BuildGrid(grid, 4, 3);
    tArray<tVertex<float>*> all;
    for (unsigned i = 0; i < grid.GetVertexCount(); ++i)
        all.Add(grid.GetVertex(i));
    // 3 x 2 unit cells.
    EXPECT_NEAR(grid.ComputeArea(all, nullptr), 6.0, 1e-9);
    const double limit = 1.2;
    // The limit ends the summation once it is passed, so the result is a partial sum that answers
    // "larger than 1.2?" and not the area.
    const double partial = grid.ComputeArea(all, &limit);
    EXPECT_GT(partial, limit);
    EXPECT_LT(partial, 6.0);
    tArray<tVertex<float>*> none;
    EXPECT_EQ(grid.ComputeArea(none, nullptr), 0.0);

    tArray<cMeshTriangle> around;
    // The diagonals all run the same way. Around an inner point two cells touch it with their
    // diagonal and give two triangles each, the other two give one each: 6. The corner (0, 0) lies
    // on the diagonal of its single cell: 2.
    EXPECT_EQ(grid.GetTrianglesAroundPoint(1, 1, around), 6u);
    EXPECT_EQ(grid.GetTrianglesAroundPoint(0, 0, around), 2u);
}
