// The wand, gap closing and the whole-mesh selection and visibility operations.
#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>
#include <random>

#include "pagegeometry/selection/triangleselection.h"
#include "selectionmeshes.h"

namespace
{

// The wand takes its angle in radians, while the bends of the profile below are given in degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

// Ten columns by four rows: a 5 degree bend before column 3, a 90 degree crease before column 6.
std::unique_ptr<cMesh> FoldedGrid() { return MakeProfileGrid(BentProfile(10, {{3, 5.0}, {6, 90.0}}), 4); }

// Each quad holds two consecutive indices, the lower triangle even and the upper odd, with ten
// quads to a row: column 1, row 1, lower is 2 * 11 = 22.
unsigned TriangleOf(unsigned column, unsigned row, bool upper) { return 2 * (row * 10 + column) + (upper ? 1 : 0); }

// Covers the columns from "from" up to but not including "to", over the 80 triangles of the folded
// grid. Triangle 65 is in quad 32, hence in column 2. The result is in ascending order, which
// matters because the lists are compared element by element.
std::vector<unsigned> TrianglesOfColumns(unsigned from, unsigned to)
{
    std::vector<unsigned> out;
    for (unsigned t = 0; t < 80; ++t)
        if ((t / 2) % 10 >= from && (t / 2) % 10 < to)
            out.push_back(t);
    return out;
}

} // namespace

TEST(WandFloodFill, FollowsTheSurfaceUpToTheCrease)
{
    struct stCase
    {
        const char* what;
        double angle;
        std::vector<unsigned> selected;
    };
    // The 5 degree bend lies below a limit of 10 degrees and above one of 4. With 0 not even the
    // coplanar neighbours of the seed are taken.
    const stCase cases[] = {
        {"10 degrees crosses the bend, stops at the crease", 10 * kDegree, TrianglesOfColumns(0, 6)},
        {"4 degrees stops at the bend", 4 * kDegree, TrianglesOfColumns(0, 3)},
        {"0 takes the seed only", 0.0, {TriangleOf(1, 1, false)}},
        {"all connected crosses the crease", kWandAllConnected, TrianglesOfColumns(0, 10)},
    };
    for (const stCase& c : cases)
    {
        auto mesh = FoldedGrid();
        cMeshTriangle* seed = mesh->GetTriangle(TriangleOf(1, 1, false));
        // The fill spreads the seed's present state, so the seed must be set before the call:
        // selected here, deselected in the next test.
        seed->Select();
        WandFloodFill(*mesh, seed, c.angle);
        EXPECT_EQ(SelectedTriangles(*mesh), c.selected) << c.what;
        // The vertex selection is rebuilt from the selected triangles.
        for (unsigned v = 0; v < mesh->GetVertexCount(); ++v)
        {
            // Corners point at the mesh's own vertices, so comparing addresses finds those in use,
            // including the ones on the border shared with unselected triangles.
            bool used = false;
            for (unsigned t : c.selected)
                for (const tVertex<float>* corner : mesh->GetTriangle(t)->corners)
                    used = used || corner == mesh->GetVertex(v);
            EXPECT_EQ(mesh->GetVertex(v)->IsSelected(), used) << c.what << " vertex " << v;
        }
    }
}

TEST(WandFloodFill, DeselectsFromASelectedSeedAndNeverEntersHiddenTriangles)
{
    auto mesh = FoldedGrid();
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        mesh->GetTriangle(t)->Select();
    // A hidden column splits the flat part: the fill must not cross it.
    for (unsigned row = 0; row < 4; ++row)
        for (bool upper : {false, true})
            SetTriangleEnabled(mesh->GetTriangle(TriangleOf(2, row, upper)), false);
    // A limit of 10 degrees would carry the fill over the bend at column 3, so the hidden column 2
    // alone holds it back and columns 3 to 9 keep their selection.
    cMeshTriangle* seed = mesh->GetTriangle(TriangleOf(0, 0, true));
    seed->Deselect();
    WandFloodFill(*mesh, seed, 10 * kDegree);
    EXPECT_EQ(SelectedTriangles(*mesh), TrianglesOfColumns(3, 10));
}

TEST(CloseSelectionGaps, FillsHolesWhenSelectingAndDropsLoneTrianglesWhenDeselecting)
{
    auto mesh = MakeFlatGrid(6, 6);
    const unsigned hole = 2 * (3 * 6 + 3); // the lower triangle of quad (3, 3)
    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        if (t != hole)
            mesh->GetTriangle(t)->Select();
    CloseSelectionGaps(*mesh, true);
    EXPECT_EQ(SelectedTriangles(*mesh).size(), mesh->GetTriangleCount());

    for (unsigned t = 0; t < mesh->GetTriangleCount(); ++t)
        mesh->GetTriangle(t)->Deselect();
    // The reverse case: one selected triangle whose three neighbours are all unselected is
    // dropped.
    mesh->GetTriangle(hole)->Select();
    CloseSelectionGaps(*mesh, false);
    EXPECT_TRUE(SelectedTriangles(*mesh).empty());

    // A triangle whose neighbours are all hidden or missing keeps its state.
    mesh->GetTriangle(hole)->Select();
    for (cMeshTriangle* m : mesh->GetTriangle(hole)->neighbours)
        SetTriangleEnabled(m, false);
    CloseSelectionGaps(*mesh, false);
    EXPECT_EQ(SelectedTriangles(*mesh), std::vector<unsigned>{hole});
}

// Gap closing on scattered selections and hidden triangles (a few thousand random states, both
// directions) gives exactly what one pass in index order, changing the records as it goes, gives.
TEST(CloseSelectionGaps, MatchesTheSinglePassInIndexOrder)
{
    auto mesh = MakeFlatGrid(40, 40);
    const unsigned n = mesh->GetTriangleCount();
    // The fixed seed gives the same states on each run with the same standard library, so a
    // failing round can be repeated.
    std::mt19937 random(113);
    for (int round = 0; round < 40; ++round)
    {
        // The direction alternates each round and the density every second one, so both directions
        // meet dense and sparse selections.
        const bool state = round % 2 == 0;
        // Dense rounds make long runs of agreeing neighbours, sparse ones lone triangles.
        std::bernoulli_distribution selected(round % 4 < 2 ? 0.9 : 0.1), hidden(0.03);
        std::vector<std::uint8_t> flags(n);
        for (unsigned t = 0; t < n; ++t)
            flags[t] = std::uint8_t((selected(random) ? cMeshTriangle::FlagSelected : 0) |
                                    (hidden(random) ? cMeshTriangle::FlagHidden : 0));
        for (unsigned t = 0; t < n; ++t)
            mesh->GetTriangle(t)->flags = flags[t];
        // Builds the reference result in place: a triangle already switched counts with its new
        // state for those after it. Collecting the changes first and applying them later could
        // give another outcome.
        for (unsigned t = 0; t < n; ++t)
        {
            cMeshTriangle& triangle = *mesh->GetTriangle(t);
            if (!triangle.IsVisible())
                continue;
            int borders = 0, agreeing = 0;
            for (const cMeshTriangle* m : triangle.neighbours)
                if (!m || !m->IsVisible())
                    ++borders, ++agreeing;
                else if (m->IsSelected() == state)
                    ++agreeing;
            // Hidden and missing neighbours count as agreeing: one of them plus two neighbours in
            // the wanted state make 3 and switch the triangle. Three of them also make 3 but leave
            // no neighbour to follow, hence the check on borders.
            if (borders != 3 && agreeing >= 3)
                state ? triangle.Select() : triangle.Deselect();
        }
        std::vector<std::uint8_t> expected(n);
        for (unsigned t = 0; t < n; ++t)
        {
            // The result is saved before the starting flags go back, so that CloseSelectionGaps
            // begins from the same state.
            expected[t] = mesh->GetTriangle(t)->flags;
            mesh->GetTriangle(t)->flags = flags[t];
        }
        CloseSelectionGaps(*mesh, state);
        for (unsigned t = 0; t < n; ++t)
            ASSERT_EQ(mesh->GetTriangle(t)->flags, expected[t]) << "round " << round << ", triangle " << t;
    }
}

// A strip of three quads: its six triangles form the chain 1 - 0 - 3 - 2 - 5 - 4. Triangle 3 is
// selected (with its corners 1, 5, 6); triangle 5 is hidden with bit 0 still set.
TEST(SelectionButtons, ChangeTriangleBitsAndVertexFlags)
{
    constexpr std::uint8_t S = cMeshTriangle::FlagSelected, H = cMeshTriangle::FlagHidden;
    struct stCase
    {
        const char* what;
        // Operations used without an answer are wrapped in lambdas that return true, so one table
        // covers both kinds.
        bool (*operation)(cMesh&);
        bool answer;
        std::array<std::uint8_t, 6> triangleFlags;
        std::uint32_t selectedVertices; // bit v: vertex v selected
        std::uint32_t hiddenVertices;   // bit v: vertex v out of view
    };
    const stCase cases[] = {
        {"expand", ExpandSelection, true, {S, 0, S, S, 0, S | H}, 0b01100010, 0},
        {"shrink", ShrinkSelection, true, {0, 0, 0, 0, 0, S | H}, 0b01100010, 0},
        {"deselect all", ClearTriangleSelection, true, {0, 0, 0, 0, 0, H}, 0, 0},
        {"invert selection",
         [](cMesh& m) {
             InvertTriangleSelection(m);
             return true;
         },
         true,
         {S, S, S, 0, S, S | H},
         0b11111111,
         0},
        {"isolate",
         [](cMesh& m) {
             // Only triangle 3 stays in view, so all vertices but its corners 1, 5 and 6 go out of
             // view.
             IsolateSelectedTriangles(m);
             return true;
         },
         true,
         {H, H, H, 0, H, S | H},
         0,
         0b10011101},
        {"hide selected",
         [](cMesh& m) {
             // No vertex disappears: the corners of triangle 3 also belong to its visible
             // neighbours 0 and 2.
             HideSelectedTriangles(m);
             return true;
         },
         true,
         {0, 0, 0, H, 0, S | H},
         0,
         0},
        {"show hidden", ShowHiddenTriangles, true, {0, 0, 0, S, 0, 0}, 0b00100010, 0},
        {"invert hidden",
         [](cMesh& m) {
             // Triangle 5 is now the one in view, and only its corners 2, 6 and 7 remain visible.
             InvertHiddenTriangles(m);
             return true;
         },
         true,
         {H, H, H, H, H, 0},
         0,
         0b00111011},
    };
    for (const stCase& c : cases)
    {
        auto mesh = MakeFlatGrid(3, 1);
        mesh->GetTriangle(3)->Select();
        // Starts the vertex mask at 0b01100010. Expand and shrink leave it so, although they
        // change which triangles are selected.
        for (tVertex<float>* corner : mesh->GetTriangle(3)->corners)
            corner->Select();
        mesh->GetTriangle(5)->flags |= S | H;
        EXPECT_EQ(c.operation(*mesh), c.answer) << c.what;
        for (unsigned t = 0; t < 6; ++t)
            EXPECT_EQ(mesh->GetTriangle(t)->flags & (S | H), c.triangleFlags[t]) << c.what << " triangle " << t;
        for (unsigned v = 0; v < 8; ++v)
        {
            EXPECT_EQ(mesh->GetVertex(v)->IsSelected(), bool(c.selectedVertices >> v & 1)) << c.what << " vertex " << v;
            EXPECT_EQ(!mesh->GetVertex(v)->IsVisible(), bool(c.hiddenVertices >> v & 1)) << c.what << " vertex " << v;
        }
    }
}

TEST(SelectionButtons, ReportNothingToDoOnAnUnselectedOrEmptyMesh)
{
    auto mesh = MakeFlatGrid(2, 2);
    EXPECT_FALSE(ExpandSelection(*mesh));
    EXPECT_FALSE(ShrinkSelection(*mesh));
    EXPECT_FALSE(ShowHiddenTriangles(*mesh));
    IsolateSelectedTriangles(*mesh); // nothing selected: everything goes
    // The call above hid the whole mesh, so this time there is something to show.
    EXPECT_EQ(ShowHiddenTriangles(*mesh), true);
    cMesh empty;
    // An empty mesh counts as nothing to do, even for deselecting, which answers true on the strip
    // of the previous test.
    EXPECT_FALSE(ClearTriangleSelection(empty));
    EXPECT_FALSE(ExpandSelection(empty));
}
