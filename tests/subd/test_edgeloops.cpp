#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"

namespace
{
cSubDEdge* EdgeBetween(ST_CSubDSurface& s, const cSubDVertex* a, const cSubDVertex* b)
{
    cSubDEdge* e = s.FindEdge(a, b);
    return e ? e : s.FindEdge(b, a);
}

std::uint32_t CountMarked(ST_CSubDSurface& s, std::uint32_t mask)
{
    std::uint32_t n = 0;
    for (cSubDEdge& e : s.GetEdges())
        n += e.HasMark(mask) ? 1 : 0;
    return n;
}

TEST(EdgeLoops, ClosedLoopOnATorusIsMarkedOnce)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTorus(s, 8, 6);
    cSubDEdge* e = EdgeBetween(s, v[0], v[1]);
    EXPECT_EQ(s.SelectEdgeLoop(e, 0, 4, true), 8u);
    EXPECT_EQ(CountMarked(s, 4), 8u);
    EXPECT_EQ(s.SelectEdgeLoop(e, 0, 4, true), 1u);
    // With a state mask the loop is selected instead of marked.
    EXPECT_EQ(s.SelectEdgeLoop(EdgeBetween(s, v[0], v[8]), 1, 0, false), 6u);
    std::vector<cSubDEdge*> chain;
    s.CollectSelectedChain(EdgeBetween(s, v[0], v[8]), chain, 1);
    EXPECT_EQ(chain.size(), 6u);
    EXPECT_EQ(std::set<cSubDEdge*>(chain.begin(), chain.end()).size(), 6u);
    s.CollectEdgeLoop(e, chain, false);
    EXPECT_EQ(chain.size(), 8u);
    EXPECT_EQ(chain.back(), e);
}

TEST(EdgeLoops, OpenGridLoopsEndAtTheBoundaryAndAtCornerFaces)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 4, 3);
    const int w = 5;
    // Interior edge (1,1)-(2,1): the loop runs along y = 1 up to both boundary vertices.
    EXPECT_EQ(s.SelectEdgeLoop(EdgeBetween(s, v[w + 1], v[w + 2]), 0, 4, true), 4u);
    // Boundary edge (1,0)-(2,0): the walk stops at the corner faces of (0,0) and (4,0).
    EXPECT_EQ(s.SelectEdgeLoop(EdgeBetween(s, v[1], v[2]), 0, 8, true), 4u);
    // The boundary chain goes round every corner.
    s.SelectBoundaryChain(EdgeBetween(s, v[1], v[2]), 2);
    std::uint32_t selected = 0;
    for (cSubDEdge& e : s.GetEdges())
        selected += e.HasState(2) ? 1 : 0;
    EXPECT_EQ(selected, 14u);
    std::vector<cSubDEdge*> chain;
    s.CollectSelectedChain(EdgeBetween(s, v[1], v[2]), chain, 2);
    EXPECT_EQ(chain.size(), 14u);
    // An unselected start edge comes back alone.
    s.CollectSelectedChain(EdgeBetween(s, v[w + 1], v[w + 2]), chain, 2);
    ASSERT_EQ(chain.size(), 1u);
    // The order: from the end outwards, from the start farthest first, the edge last.
    cSubDEdge* middle = EdgeBetween(s, v[w + 1], v[w + 2]);
    s.CollectEdgeLoop(middle, chain, false);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain.back(), middle);
    EXPECT_EQ(chain[0], EdgeBetween(s, v[middle->m_vertex[1] == v[w + 2] ? w + 2 : w + 1],
                                    v[middle->m_vertex[1] == v[w + 2] ? w + 3 : w]));
}

TEST(EdgeLoops, LoopsStopAtExtraordinaryVertices)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, 3);
    // Every cube edge runs between two valence-3 corners: its loop has the three edges of the
    // cube edge and stops at both corners.
    for (cSubDEdge& e : s.GetEdges())
        if (e.m_vertex[0]->GetEdgeCount() == 3)
        {
            EXPECT_EQ(s.SelectEdgeLoop(&e, 0, 4, true), 3u);
            std::vector<cSubDEdge*> chain;
            s.CollectEdgeLoop(&e, chain, false);
            EXPECT_EQ(chain.size(), 3u);
            break;
        }
}

TEST(EdgeLoops, RegionBordersStopTheCollectedLoop)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, 3);
    s.BuildPatchRegions();
    // An edge in the middle of a cube side, away from the cube's edges.
    cSubDEdge* middle = nullptr;
    for (cSubDEdge& e : s.GetEdges())
    {
        bool nearBorder = false;
        for (const cSubDVertex* v : e.m_vertex)
            for (const cSubDEdge* other : v->m_edges)
                nearBorder = nearBorder || other->IsRegionBorder();
        if (!nearBorder)
        {
            middle = &e;
            break;
        }
    }
    ASSERT_NE(middle, nullptr);
    std::vector<cSubDEdge*> chain;
    s.CollectEdgeLoop(middle, chain, false);
    EXPECT_EQ(chain.size(), 12u);
    s.CollectEdgeLoop(middle, chain, true);
    EXPECT_EQ(chain.size(), 3u);
}

TEST(EdgeLoops, BoundaryChainWithoutStateBitsEnds)
{
    // A state mask of 0 marks nothing, so the walk round a closed boundary must end at the start.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    s.SelectBoundaryChain(EdgeBetween(s, v[0], v[1]), 0);
    for (cSubDEdge& e : s.GetEdges())
        EXPECT_EQ(e.m_state, 0u);
}

TEST(EdgeLoops, BentContinuationNeedsAFoldAtBothEnds)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
    std::vector<cSubDEdge*> out;
    cSubDEdge* middle = EdgeBetween(s, v[5], v[6]);
    s.SelectBentContinuation(middle, 90.0, out);
    EXPECT_TRUE(out.empty());
    // A straight chain sums to 2 pi: any limit above 360 degrees takes it.
    s.SelectBentContinuation(middle, 361.0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], middle);
    EXPECT_TRUE(middle->HasState(1));
}
} // namespace
