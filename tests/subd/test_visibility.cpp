/*
 * Builds small quad grids, marks elements selected through their state flags, then hides, isolates
 * or shows them and counts what is still visible. Faces drive the outcome: an edge or vertex stays
 * visible as long as a visible face uses it, so the expected totals follow from which faces are
 * left. Hiding and isolating also drop the selection, whereas showing keeps it. A last test covers
 * the surface's working copy, which is the same object on repeated calls and is made afresh after
 * a reset.
 */
#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

struct stVisibleCounts
{
    std::uint32_t vertices = 0, edges = 0, faces = 0;
    // The defaulted comparison covers all three counts, so one EXPECT_EQ checks a whole outcome.
    bool operator==(const stVisibleCounts&) const = default;
};

stVisibleCounts CountVisible(const ST_CSubDSurface& s)
{
    stVisibleCounts c;
    for (const cSubDVertex& v : s.GetVertices())
        c.vertices += v.IsVisible() ? 1 : 0;
    for (const cSubDEdge& e : s.GetEdges())
        c.edges += e.IsVisible() ? 1 : 0;
    for (const cSubDFace& f : s.GetFaces())
        c.faces += f.IsVisible() ? 1 : 0;
    return c;
}

cSubDFace* FaceAt(ST_CSubDSurface& s, std::uint32_t index) { return s.GetFaces().Snapshot()[index]; }
} // namespace

TEST(Visibility, HidingAFaceHidesWhatNoVisibleFaceStillUses)
{
    // In a 3 x 3 grid, face 4 is the middle one and face 0 a corner of the open grid.
    struct stCase
    {
        std::uint32_t face;
        stVisibleCounts expected;
    };
    // The middle face shares its edges and corners with visible neighbours, so only the face count
    // drops, 9 to 8. Corner face 0 alone uses one vertex and two edges, which go with it: 16 to 15
    // and 24 to 22.
    for (const stCase c : {stCase{4, {16, 24, 8}}, stCase{0, {15, 22, 8}}})
    {
        cTestSubDSurface s;
        BuildGrid(s, 3, 3);
        cSubDFace* f = FaceAt(s, c.face);
        f->SetState(Selected);
        s.HideSelected();
        EXPECT_EQ(CountVisible(s), c.expected) << "face " << c.face;
        EXPECT_FALSE(f->IsVisible());
        EXPECT_FALSE(s.HasSelection());
        EXPECT_EQ(CheckCage(s), "");
    }
}

TEST(Visibility, TwoSelectedNeighboursHideTheirEdgeAndBothFacesBesideIt)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
    v[5]->SetState(Selected); // (1, 1) and (2, 1): an interior edge
    v[6]->SetState(Selected);
    s.HideSelected();
    EXPECT_FALSE(v[5]->FindEdgeTo(v[6])->IsVisible());
    // The edge separates two faces and both go, 9 - 2 = 7; v[5] still has two visible faces around
    // it, so it stays.
    EXPECT_EQ(CountVisible(s).faces, 7u);
    EXPECT_TRUE(v[5]->IsVisible());
}

TEST(Visibility, IsolateKeepsSelectedFacesAndFacesWithAllFourEdgesSelected)
{
    for (const bool byEdges : {false, true})
    {
        cTestSubDSurface s;
        BuildGrid(s, 3, 3);
        cSubDFace* f = FaceAt(s, 4);
        if (byEdges)
            for (cSubDEdge* e : f->m_edges)
                e->SetState(Selected);
        else
            f->SetState(Selected);
        s.IsolateSelected();
        // The parentheses keep the macro from splitting its arguments at the commas inside the
        // braces.
        EXPECT_EQ(CountVisible(s), (stVisibleCounts{4, 4, 1})) << (byEdges ? "edges" : "face");
        EXPECT_TRUE(f->IsVisible());
        EXPECT_FALSE(s.HasSelection());
    }
}

TEST(Visibility, IsolateWithOnlyVerticesSelectedHidesEverything)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    v[4]->SetState(Selected);
    s.IsolateSelected();
    EXPECT_EQ(CountVisible(s), (stVisibleCounts{0, 0, 0}));
}

TEST(Visibility, ShowHiddenBringsBackEverythingAndKeepsTheSelection)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
    FaceAt(s, 0)->SetState(Selected);
    s.HideSelected();
    // No face or edge is selected here, so isolating hides the whole grid, and v[3] is then
    // selected while hidden.
    v[10]->SetState(Selected);
    s.IsolateSelected();
    v[3]->SetState(Selected);
    s.ShowHidden();
    EXPECT_EQ(CountVisible(s), (stVisibleCounts{16, 24, 9}));
    EXPECT_TRUE(v[3]->HasState(Selected));
    s.ClearSelection();
    EXPECT_FALSE(s.HasSelection());
}

TEST(Visibility, CurrentWorkingCopyIsKeptUntilTheNextReset)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 1);
    ST_CSubDSurface* first = s.GetCurrentWorkingCopy();
    ASSERT_NE(first, &s);
    EXPECT_EQ(first->GetFaces().GetCount(), 2u);
    EXPECT_EQ(s.GetCurrentWorkingCopy(), first);
    s.Reset();
    BuildGrid(s, 1, 1);
    ST_CSubDSurface* second = s.GetCurrentWorkingCopy();
    ASSERT_NE(second, &s);
    EXPECT_EQ(second->GetFaces().GetCount(), 1u);
    EXPECT_EQ(CheckCage(*second), "");
}
