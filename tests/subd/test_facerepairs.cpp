#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

// A 3 x 3 grid without its middle face; vertex (i, j) is entry j * 4 + i.
std::vector<cSubDVertex*> BuildGridWithHole(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i)
            v.push_back(AddPoint(s, float(i), float(j), 0.0f));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1)
                AddFace(s, v, j * 4 + i, j * 4 + i + 1, (j + 1) * 4 + i + 1, (j + 1) * 4 + i);
    return v;
}

// Every edge between two faces runs one way in one face and the other way in the other.
bool ConsistentlyOriented(const ST_CSubDSurface& s)
{
    for (const cSubDEdge& e : s.GetEdges())
        if (e.m_face[0] && e.m_face[1] &&
            e.m_face[0]->m_edgeReversed[e.m_faceSlot[0]] == e.m_face[1]->m_edgeReversed[e.m_faceSlot[1]])
            return false;
    return true;
}

void SelectEdge(const std::vector<cSubDVertex*>& v, int a, int b) { v[a]->FindEdgeTo(v[b])->SetState(Selected); }
} // namespace

TEST(FaceRepairs, QuadHoleIsFilledInTheOrientationOfItsNeighbours)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGridWithHole(s);
    std::vector<cSubDEdge*> hole;
    v[5]->FindEdgeTo(v[6])->CollectQuadHole(hole);
    EXPECT_EQ(hole.size(), 4u);
    for (const auto& [a, b] : {std::pair{5, 6}, std::pair{6, 10}, std::pair{10, 9}, std::pair{9, 5}})
        SelectEdge(v, a, b);
    ASSERT_EQ(s.CanFillQuadHole(), 1u);
    s.FillQuadHole();
    EXPECT_EQ(s.GetFaces().GetCount(), 9u);
    EXPECT_EQ(s.GetEdges().GetCount(), 24u);
    EXPECT_TRUE(ConsistentlyOriented(s));
    EXPECT_EQ(CheckCage(s), "");
}

TEST(FaceRepairs, SelectionThatIsNotOneFourEdgeLoopFillsNothing)
{
    const std::vector<std::vector<std::pair<int, int>>> selections = {
        {{5, 6}, {6, 10}, {10, 9}, {9, 5}, {0, 1}}, // five edges
        {{5, 6}, {6, 10}, {10, 9}, {0, 1}},         // four that do not close
        {{5, 6}, {6, 10}, {10, 9}},
    };
    for (const auto& selection : selections)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGridWithHole(s);
        for (const auto& [a, b] : selection)
            SelectEdge(v, a, b);
        EXPECT_EQ(s.CanFillQuadHole(), 0u) << selection.size() << " edges";
        s.FillQuadHole();
        EXPECT_EQ(s.GetFaces().GetCount(), 8u);
    }
    // An open corner of the grid is no closed loop either.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGridWithHole(s);
    std::vector<cSubDEdge*> hole;
    v[0]->FindEdgeTo(v[1])->CollectQuadHole(hole);
    EXPECT_TRUE(hole.empty());
}

TEST(FaceRepairs, DiamondFaceCollapsesIntoTheMidpointOfItsValenceThreeCorners)
{
    // The diamond (c0, c1, c2, c3) with a face on each of two opposite sides, and two more faces
    // fanned at c1 and at c3: valences 3, 5, 3, 5.
    cTestSubDSurface s;
    const auto p = [&s](float x, float y) { return AddPoint(s, x, y, 0.0f); };
    cSubDVertex* c0 = p(-1, 0);
    cSubDVertex* c1 = p(0, -1);
    cSubDVertex* c2 = p(1, 0);
    cSubDVertex* c3 = p(0, 1);
    cSubDFace* diamond = s.AddFace(c0, c1, c2, c3);
    cSubDVertex* a2 = p(-1, -2);
    s.AddFace(c1, c0, p(-2, -1), a2);
    cSubDVertex* e2 = p(1, -3);
    s.AddFace(c1, a2, p(0, -3), e2);
    s.AddFace(c1, e2, p(2, -2), p(2, -1));
    cSubDVertex* b2 = p(1, 2);
    s.AddFace(c3, c2, p(2, 1), b2);
    cSubDVertex* g2 = p(-1, 3);
    s.AddFace(c3, b2, p(0, 3), g2);
    s.AddFace(c3, g2, p(-2, 2), p(-2, 1));
    ASSERT_EQ(CheckCage(s), "");
    ASSERT_EQ(c1->GetEdgeCount(), 5u);

    cTestSubDSurface grid;
    BuildGrid(grid, 3, 3);
    EXPECT_FALSE(grid.CollapseDiamondFace(grid.GetFaces().Snapshot()[4]));
    EXPECT_EQ(grid.GetFaces().GetCount(), 9u);
    EXPECT_FALSE(grid.CollapseDiamondFace(nullptr));

    EXPECT_TRUE(s.CollapseDiamondFace(diamond));
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_FLOAT_EQ(c0->m_point.x, 0.0f);
    EXPECT_EQ(c0->GetEdgeCount(), 4u);
}

TEST(FaceRepairs, DissolvedVertexLeavesOneQuadOfTheOtherCorners)
{
    // Two quads sharing the two edges at v: (v, p, r, q) and (v, q, t, p).
    cTestSubDSurface s;
    cSubDVertex* v = AddPoint(s, 0, 0, 0);
    cSubDVertex* p = AddPoint(s, 1, 0, 0);
    cSubDVertex* r = AddPoint(s, 1, 1, 0);
    cSubDVertex* q = AddPoint(s, 0, 1, 0);
    cSubDVertex* t = AddPoint(s, -1, -1, 0);
    ASSERT_NE(s.AddFace(v, p, r, q), nullptr);
    ASSERT_NE(s.AddFace(v, q, t, p), nullptr);
    s.DissolveVertex(v);
    EXPECT_EQ(s.GetVertices().GetCount(), 4u);
    EXPECT_EQ(s.GetEdges().GetCount(), 4u);
    ASSERT_EQ(s.GetFaces().GetCount(), 1u);
    const std::array<cSubDVertex*, 4> corners = s.GetFaces().Snapshot()[0]->GetCorners();
    EXPECT_EQ(corners, (std::array<cSubDVertex*, 4>{p, r, q, t}));
    EXPECT_EQ(CheckCage(s), "");

    // A vertex that does not sit between two faces alone is left alone.
    cTestSubDSurface grid;
    const std::vector<cSubDVertex*> g = BuildGrid(grid, 2, 2);
    grid.DissolveVertex(g[1]);
    grid.DissolveVertex(g[4]);
    EXPECT_EQ(grid.GetFaces().GetCount(), 4u);
    EXPECT_FALSE(grid.CollapseFaceAtVertex(g[1])); // a single two-face edge
}
