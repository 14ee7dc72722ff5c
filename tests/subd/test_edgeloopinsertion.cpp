#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

// Whether the edges form one closed chain (every vertex on them meets exactly two).
bool FormsClosedLoop(const std::vector<cSubDEdge*>& edges)
{
    std::map<const cSubDVertex*, int> ends;
    for (const cSubDEdge* e : edges)
    {
        if (!e)
            return false;
        ++ends[e->m_vertex[0]];
        ++ends[e->m_vertex[1]];
    }
    for (const auto& [v, n] : ends)
        if (n != 2)
            return false;
    return !edges.empty();
}
} // namespace

TEST(EdgeLoopInsertion, ClosedRingGivesAClosedLoop)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTorus(s, 6, 4);
    std::vector<cSubDEdge*> loop;
    ASSERT_TRUE(s.SplitEdgeRing(v[0]->FindEdgeTo(v[1]), loop, Selected, false));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(loop.size(), 4u);
    EXPECT_TRUE(FormsClosedLoop(loop));
    EXPECT_EQ(s.GetFaces().GetCount(), 28u);
    EXPECT_EQ(s.GetVertices().GetCount(), 28u);
    for (const cSubDEdge* e : loop)
        EXPECT_TRUE(e->HasState(Selected));
}

TEST(EdgeLoopInsertion, OpenRingRunsToBothBoundaries)
{
    // Across the vertical edge x = 1 of the middle row: a 3 x 1 strip has nothing across its
    // sides, so its corners stay; in a 3 x 3 grid every corner beside the loop moves a third of
    // the way along the edge leading away from it.
    struct stCase
    {
        int ny;
        int row;
        float low, high; // where the corners at y = row and y = row + 1 end
    };
    for (const stCase c : {stCase{1, 0, 0.0f, 1.0f}, stCase{3, 1, 2.0f / 3.0f, 7.0f / 3.0f}})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 3, c.ny);
        const std::uint32_t faces = s.GetFaces().GetCount(), vertices = s.GetVertices().GetCount();
        std::vector<cSubDEdge*> loop;
        ASSERT_TRUE(s.SplitEdgeRing(v[c.row * 4 + 1]->FindEdgeTo(v[(c.row + 1) * 4 + 1]), loop, 0, false));
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(loop.size(), 3u);
        EXPECT_FALSE(FormsClosedLoop(loop));
        EXPECT_EQ(s.GetFaces().GetCount(), faces + 3);
        EXPECT_EQ(s.GetVertices().GetCount(), vertices + 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(v[c.row * 4 + i]->m_point.y, c.low);
            EXPECT_FLOAT_EQ(v[(c.row + 1) * 4 + i]->m_point.y, c.high);
        }
        for (const cSubDEdge* e : loop)
            EXPECT_FLOAT_EQ(0.5f * (e->m_vertex[0]->m_point.y + e->m_vertex[1]->m_point.y), c.row + 0.5f);
    }
}

TEST(EdgeLoopInsertion, SplitFirstSelectedEdge)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 1);
    std::vector<cSubDEdge*> loop;
    EXPECT_FALSE(s.SplitFirstSelectedEdge(loop));
    EXPECT_EQ(s.GetFaces().GetCount(), 3u);

    // Hidden faces give hidden, unselected loop edges; visible ones take the selection bits.
    v[1]->FindEdgeTo(v[5])->SetState(ST_ISubDElement::StateSecondSelection);
    s.GetFaces().begin()->m_visible = 0;
    ASSERT_TRUE(s.SplitFirstSelectedEdge(loop));
    EXPECT_EQ(CheckCage(s), "");
    ASSERT_EQ(loop.size(), 3u);
    int hidden = 0;
    for (const cSubDEdge* e : loop)
    {
        const bool visible = e->IsVisible();
        hidden += visible ? 0 : 1;
        EXPECT_EQ(e->m_state, visible ? ST_ISubDElement::StateSecondSelection : 0u);
    }
    EXPECT_EQ(hidden, 1);
    for (const cSubDEdge& e : s.GetEdges())
        if (std::find(loop.begin(), loop.end(), &e) == loop.end())
        {
            EXPECT_FALSE(e.HasState(ST_ISubDElement::StateSecondSelection));
        }
}

TEST(EdgeLoopInsertion, MirroredEdgeSplitsThroughItsTwin)
{
    // The half box mirrored at x = 0: a selected mirrored edge along x hands over to its twin,
    // whose ring of four faces closes around the box at x = -1/2; the mirror gets the same loop.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    cSubDEdge* mirrored = nullptr;
    for (cSubDEdge* e : v[1]->m_edges)
        if (e->IsMirrored())
            mirrored = e;
    ASSERT_NE(mirrored, nullptr);
    mirrored->SetState(Selected);
    std::vector<cSubDEdge*> loop;
    ASSERT_TRUE(s.SplitFirstSelectedEdge(loop));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 2u * (5u + 4u));
    EXPECT_TRUE(FormsClosedLoop(loop));
    for (const cSubDEdge* e : loop)
    {
        EXPECT_TRUE(e->HasState(Selected));
        for (const cSubDVertex* end : e->m_vertex)
        {
            EXPECT_FLOAT_EQ(end->m_point.x, -0.5f);
            EXPECT_NE(end->GetTwin(), nullptr);
        }
    }
    for (const cSubDFace& f : s.GetFaces())
        EXPECT_NE(f.GetTwin(), nullptr);
}

TEST(EdgeLoopInsertion, LoopBesideAnEdgeLiesOnIt)
{
    // Beside the middle vertical edge of a 3 x 3 grid, through the column of faces on either
    // side: a zero-width strip on the line x = 1 whose vertices slide along the crossing edges.
    for (int side : {0, 1})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
        std::vector<cSubDEdge*> loop;
        s.InsertLoopBesideEdge(v[5]->FindEdgeTo(v[9]), side, loop);
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), 12u);
        EXPECT_EQ(s.GetVertices().GetCount(), 20u);
        ASSERT_EQ(loop.size(), 3u);
        for (const cSubDEdge* e : loop)
        {
            ASSERT_NE(e, nullptr);
            for (const cSubDVertex* end : e->m_vertex)
            {
                EXPECT_EQ(end->m_point.x, 1.0f);
                ASSERT_TRUE(end->HasDirection());
                EXPECT_EQ(std::fabs(end->m_direction.x), 1.0f);
                EXPECT_EQ(end->m_direction.y, 0.0f);
                EXPECT_EQ(end->m_directionValue, 1.0f);
                EXPECT_EQ(end->m_directionFlag, 0);
            }
        }
    }
}

TEST(EdgeLoopInsertion, LoopBesideAnEdgeAroundARingAndOnThePlane)
{
    cTestSubDSurface torus;
    const std::vector<cSubDVertex*> v = BuildTorus(torus, 6, 4);
    std::vector<cSubDEdge*> loop;
    // The edge runs round the tube's four faces; the loop beside it closes after four faces.
    torus.InsertLoopBesideEdge(v[0]->FindEdgeTo(v[6]), 0, loop);
    EXPECT_EQ(CheckCage(torus), "");
    EXPECT_EQ(loop.size(), 4u);
    EXPECT_TRUE(FormsClosedLoop(loop));

    cTestSubDSurface half;
    const std::vector<cSubDVertex*> h = BuildHalfCube(half);
    half.SetSymmetryPlane(PlaneX0());
    half.RebuildMirroredHalf();
    const std::uint32_t faces = half.GetFaces().GetCount();
    half.InsertLoopBesideEdge(h[1]->FindEdgeTo(h[3]), 0, loop);
    EXPECT_EQ(half.GetFaces().GetCount(), faces);
    EXPECT_EQ(CheckCage(half), "");
}
