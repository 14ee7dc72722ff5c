#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
TEST(CageConstruction, ClosedCubeAndOpenGridPassTheChecker)
{
    cTestSubDSurface cube;
    BuildCube(cube);
    EXPECT_EQ(CheckCage(cube), "");
    EXPECT_EQ(cube.GetVertices().GetCount(), 8u);
    EXPECT_EQ(cube.GetEdges().GetCount(), 12u);
    EXPECT_EQ(cube.GetFaces().GetCount(), 6u);
    EXPECT_TRUE(cube.IsClosed());

    cTestSubDSurface grid;
    BuildGrid(grid, 10, 10);
    EXPECT_EQ(CheckCage(grid), "");
    EXPECT_EQ(grid.GetVertices().GetCount(), 121u);
    EXPECT_EQ(grid.GetEdges().GetCount(), 220u);
    EXPECT_EQ(grid.GetFaces().GetCount(), 100u);
    EXPECT_FALSE(grid.IsClosed());
}

TEST(CageConstruction, TheCheckerReportsBrokenLinks)
{
    cTestSubDSurface s;
    BuildCube(s);
    cSubDEdge& e = *s.GetEdges().begin();
    std::swap(e.m_faceSlot[0], e.m_faceSlot[1]);
    EXPECT_NE(CheckCage(s), "");
    std::swap(e.m_faceSlot[0], e.m_faceSlot[1]);
    s.GetFaces().begin()->m_edgeReversed[1] ^= 1;
    EXPECT_NE(CheckCage(s), "");
    s.GetFaces().begin()->m_edgeReversed[1] ^= 1;
    e.m_vertex[0]->m_edges.push_back(&e);
    EXPECT_NE(CheckCage(s), "");
}

TEST(CageConstruction, SecondFaceReusesTheEdgeInSlotOneReversed)
{
    cTestSubDSurface s;
    cSubDVertex* a = AddPoint(s, 0, 0, 0);
    cSubDVertex* b = AddPoint(s, 1, 0, 0);
    cSubDVertex* c = AddPoint(s, 1, 1, 0);
    cSubDVertex* d = AddPoint(s, 0, 1, 0);
    cSubDVertex* e = AddPoint(s, 1, -1, 0);
    cSubDVertex* f = AddPoint(s, 0, -1, 0);
    cSubDFace* first = s.AddFace(a, b, c, d);
    cSubDFace* second = s.AddFace(b, a, f, e);
    ASSERT_TRUE(first && second);
    cSubDEdge* ab = s.FindEdge(a, b);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(s.FindEdge(b, a), nullptr);
    EXPECT_EQ(ab->m_face[0], first);
    EXPECT_EQ(ab->m_face[1], second);
    EXPECT_EQ(second->m_edges[0], ab);
    EXPECT_EQ(second->m_edgeSlot[0], 1);
    EXPECT_EQ(second->m_edgeReversed[0], 1);
    EXPECT_EQ(s.GetEdges().GetCount(), 7u);
    EXPECT_EQ(CheckCage(s), "");
}

// A third face on an edge is refused before anything is made: no edge, no face, and the vertices
// a loader's table holds (even those with no other edge) stay.
TEST(CageConstruction, ThirdFaceOnAnEdgeIsRefusedAndLeavesNothingBehind)
{
    cTestSubDSurface s;
    s.BeginNewVertices();
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 2);
    cSubDVertex* p = AddPoint(s, 0.5f, 1.0f, 1.0f);
    cSubDVertex* q = AddPoint(s, 0.5f, 1.0f, 2.0f);
    const std::uint32_t vertices = s.GetVertices().GetCount(), edges = s.GetEdges().GetCount();
    // Edge v2-v3 already has two faces.
    EXPECT_EQ(s.AddFace(v[2], v[3], p, q), nullptr);
    EXPECT_EQ(s.GetVertices().GetCount(), vertices);
    EXPECT_EQ(s.GetEdges().GetCount(), edges);
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);
    EXPECT_TRUE(s.GetVertices().Contains(p) && s.GetVertices().Contains(q));
    EXPECT_EQ(s.GetNewVertex(6), p);
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    // The table's vertex is still usable for the next face.
    EXPECT_NE(s.AddFace(v[5], v[4], p, q), nullptr);
    EXPECT_EQ(CheckCage(s), "");
    // A face using one new pair twice and an edge with a face is refused as well.
    EXPECT_EQ(s.AddFace(v[0], v[1], v[0], v[1]), nullptr);
    EXPECT_EQ(CheckCage(s), "");
}

TEST(CageConstruction, AddVertexMergesLinearlyBySquaredDistanceAndByIndexPerAxis)
{
    struct stCase
    {
        bool index;
        float offset;
        bool merges;
    };
    // Tolerance 0.0001: the linear search compares it with the squared distance (0.01 apart merges),
    // the index with each coordinate.
    const stCase cases[] = {
        {false, 0.009f, true}, {false, 0.011f, false}, {true, 0.00009f, true}, {true, 0.009f, false}};
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        if (c.index)
            s.BeginMerge();
        cSubDVertex* first = s.AddVertex(tVertex<float>(1.0f, 2.0f, 3.0f), true, 0.0001f);
        cSubDVertex* second = s.AddVertex(tVertex<float>(1.0f + c.offset, 2.0f, 3.0f), true, 0.0001f);
        EXPECT_EQ(first == second, c.merges) << c.index << " " << c.offset;
        EXPECT_EQ(s.GetVertices().GetCount(), c.merges ? 1u : 2u);
    }
}

TEST(CageConstruction, MergedVertexNodeIsReusedNext)
{
    cTestSubDSurface s;
    s.BeginMerge();
    s.BeginNewVertices();
    cSubDVertex* first = s.AddVertex(tVertex<float>(0.0f, 0.0f, 0.0f), true, 0.01f);
    EXPECT_EQ(s.AddVertex(tVertex<float>(0.001f, 0.0f, 0.0f), true, 0.01f), first);
    EXPECT_EQ(s.GetNewVertexCount(), 1u);
    // The merged-away vertex took the node after the first one and gave it straight back.
    cSubDVertex* next = s.AddVertex(tVertex<float>(5.0f, 0.0f, 0.0f), true, 0.01f);
    EXPECT_EQ(next, &(tDoubleLinkList<cSubDVertex>::NodeOf(first) + 1)->element);
    EXPECT_EQ(s.GetVertices().GetCount(), 2u);
}

TEST(CageConstruction, RemoveOrphansSweepsFacelessEdgesThenEdgelessVertices)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDVertex* lone = AddPoint(s, 9, 9, 9);
    cSubDEdge* dangling = s.AddEdge(v[0], AddPoint(s, -1, 0, 0));
    ASSERT_NE(dangling, nullptr);
    ASSERT_TRUE(s.IsClosed() == false);
    EXPECT_TRUE(s.RemoveOrphans());
    EXPECT_FALSE(s.GetVertices().Contains(lone));
    EXPECT_FALSE(s.GetEdges().Contains(dangling));
    EXPECT_EQ(s.GetVertices().GetCount(), 6u);
    EXPECT_EQ(CheckCage(s), "");
    s.IsClosed();
    EXPECT_FALSE(s.RemoveOrphans());
    EXPECT_EQ(s.m_closedState, 0);
}

TEST(CageConstruction, ReverseOrientationKeepsVerticesAndFlipsEveryFace)
{
    cTestSubDSurface s;
    BuildCube(s);
    std::vector<std::array<cSubDVertex*, 4>> before;
    for (const cSubDFace& f : s.GetFaces())
        before.push_back(f.GetCorners());
    const std::vector<cSubDVertex*> vertices = s.GetVertices().Snapshot();
    s.ReverseOrientation();
    EXPECT_EQ(s.GetVertices().Snapshot(), vertices);
    ASSERT_EQ(s.GetFaces().GetCount(), 6u);
    std::size_t i = 0;
    for (const cSubDFace& f : s.GetFaces())
    {
        const std::array<cSubDVertex*, 4>& c = before[i++];
        EXPECT_EQ(f.GetCorners(), (std::array<cSubDVertex*, 4>{c[0], c[3], c[2], c[1]}));
    }
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_TRUE(s.IsClosed());
}

TEST(CageConstruction, FaceStepsCircleAnInteriorVertex)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    cSubDVertex* centre = v[4];
    cSubDEdge* start = centre->m_edges[0];
    cSubDFace* face = start->m_face[0];
    int index = start->m_faceSlot[0];
    // The next edge of the face either stays at the vertex or leaves it; step the way that stays.
    const bool forward = !ST_CSubDSurface::NextEdgeLeaves(centre, start);
    std::set<cSubDFace*> seen;
    for (int step = 0; step < 4 && face; ++step)
    {
        seen.insert(face);
        cSubDEdge* crossed = nullptr;
        if (forward)
            ST_CSubDSurface::StepToNextFace(crossed, face, index);
        else
            ST_CSubDSurface::StepToPreviousFace(crossed, face, index);
        EXPECT_TRUE(crossed->m_vertex[0] == centre || crossed->m_vertex[1] == centre);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(face, start->m_face[0]);
    // At a boundary the step ends on a null face.
    cSubDEdge* edge = nullptr;
    cSubDFace* corner = s.FindEdge(v[0], v[1])->m_face[0];
    int position = 3;
    ST_CSubDSurface::StepToNextFace(edge, corner, position);
    EXPECT_EQ(corner, nullptr);
}

TEST(CageConstruction, RemoveEdgeDeletesOnlyFacelessEdgesAndTheirBareEnds)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    cSubDEdge* used = s.FindEdge(v[0], v[1]);
    s.RemoveEdge(used);
    EXPECT_TRUE(s.GetEdges().Contains(used));
    cSubDVertex* a = AddPoint(s, 5, 0, 0);
    cSubDVertex* b = AddPoint(s, 6, 0, 0);
    cSubDEdge* alone = s.AddEdge(a, b);
    cSubDEdge* attached = s.AddEdge(v[0], a);
    s.RemoveEdge(alone);
    EXPECT_TRUE(s.GetVertices().Contains(a));
    EXPECT_FALSE(s.GetVertices().Contains(b));
    s.RemoveEdge(attached);
    EXPECT_FALSE(s.GetVertices().Contains(a));
    EXPECT_TRUE(s.GetVertices().Contains(v[0]));
    EXPECT_EQ(CheckCage(s), "");
}

// Two open fans meeting at one vertex (four boundary edges): the split gives fan A a vertex of its
// own, pulls both a third of the way along their outer boundary edges and closes the gap with a quad.
TEST(CageConstruction, SplitVertexSeparatesTwoFansAndClosesTheGap)
{
    cTestSubDSurface s;
    const float pi = std::numbers::pi_v<float>;
    std::vector<cSubDVertex*> fanA = BuildFan(s, 2, false, nullptr, 0.0f, 0.75f * pi);
    cSubDVertex* v = fanA[0];
    std::vector<cSubDVertex*> fanB = BuildFan(s, 2, false, v, pi, 0.75f * pi);
    ASSERT_TRUE(v->IsNonManifold());
    // Face i of a fan is (v, E_i, F_i, E_i+1): edgeA is fan A's last spoke (running into v in its
    // face), edgeB fan B's first spoke (running out of v).
    cSubDEdge* edgeA = s.FindEdge(v, fanA[3]) ? s.FindEdge(v, fanA[3]) : s.FindEdge(fanA[3], v);
    cSubDEdge* edgeB = s.FindEdge(v, fanB[1]) ? s.FindEdge(v, fanB[1]) : s.FindEdge(fanB[1], v);
    ASSERT_TRUE(edgeA && edgeB);
    const tVector3f before = v->m_point.GetPosition();
    cSubDVertex* n = s.SplitVertex(v, edgeA, edgeB, 1.0 / 3.0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(s.GetFaces().GetCount(), 5u);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_FALSE(v->IsNonManifold());
    EXPECT_FALSE(n->IsNonManifold());
    EXPECT_NE(v->m_point.GetPosition(), before);
    EXPECT_FALSE(v->HasLimitCache());
    // A regular boundary vertex is refused.
    cTestSubDSurface grid;
    std::vector<cSubDVertex*> g = BuildGrid(grid, 2, 1);
    EXPECT_EQ(grid.SplitVertex(g[1], grid.FindEdge(g[0], g[1]), grid.FindEdge(g[1], g[2]), 1.0 / 3.0), nullptr);
    EXPECT_EQ(grid.GetVertices().GetCount(), 6u);
}
} // namespace
