/*
 * Exercises single cage elements and checks the state they are left in. Some tests put bare
 * vertices, edges and faces on the stack and link them by hand; others take a small grid from
 * BuildGrid, whose vertices run row by row, so 2 x 1 quads have v[0] to v[2] below v[3] to v[5].
 * Edges and faces refer to one another: m_face[i] and m_faceSlot[i] on the edge give a face and
 * the side it uses there, and m_edgeSlot on that face gives i back, so both must change together.
 */
#include <gtest/gtest.h>

#include "subd/cage/subdrules.h"
#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
TEST(CageElements, ResetRestoresDefaultsAndKeepsWhatTheRebuildRefills)
{
    cSubDVertex v(tVertex<float>(1.0f, 2.0f, 3.0f));
    v.m_weight = 4.0;
    v.m_visible = 0;
    v.m_crease = 1;
    v.m_symmetryFlags = 1;
    v.m_direction = tVector3f(1.0f, 0.0f, 0.0f);
    v.m_limitCache.push_back(tVector3f(1.0f, 1.0f, 1.0f));
    v.m_ringFaces.resize(3);
    v.SetTwin(&v);
    v.Reset();
    EXPECT_EQ(v.m_weight, 1.0);
    EXPECT_TRUE(v.IsVisible());
    EXPECT_FALSE(v.IsCrease());
    EXPECT_EQ(v.GetTwin(), nullptr);
    EXPECT_FALSE(v.HasSymmetryFlag(1));
    EXPECT_FALSE(v.HasDirection());
    EXPECT_FALSE(v.HasLimitCache());
    EXPECT_EQ(v.GetLastLimitCacheIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(v.m_point.x, 1.0f);
    EXPECT_EQ(v.m_ringFaces.size(), 3u);
    EXPECT_EQ(v.AsVertex(), &v);
    EXPECT_EQ(v.AsEdge(), nullptr);
    EXPECT_EQ(v.AsFace(), nullptr);

    cSubDFace f;
    f.m_component = 7;
    f.m_region = 3;
    f.m_levels.push_back(std::make_unique<cPointImage>());
    f.Reset();
    EXPECT_EQ(f.m_component, 7);
    EXPECT_EQ(f.m_region, -1);
    EXPECT_TRUE(f.m_levels.empty());
    // 255 stands for no slot; a linked side holds 0 or 1, its face's place in the edge.
    EXPECT_EQ(f.m_edgeSlot[2], 255);
}

TEST(CageElements, VertexClassification)
{
    struct stCase
    {
        const char* name;
        int edges;
        int boundaryEdges;
        bool boundary;
        bool extraordinary;
        bool irregularBoundary;
    };
    const stCase cases[] = {
        {"no edges", 0, 0, false, true, false},   {"interior 4", 4, 0, false, false, false},
        {"interior 3", 3, 0, false, true, false}, {"boundary 3", 3, 2, true, false, false},
        {"boundary 4", 4, 2, true, true, true},
    };
    for (const stCase& c : cases)
    {
        cSubDVertex v;
        // Sized once before the loop: AddEdge is handed addresses into this vector, and growing it
        // later would invalidate them.
        std::vector<cSubDEdge> edges(static_cast<std::size_t>(c.edges));
        cSubDFace face;
        for (int i = 0; i < c.edges; ++i)
        {
            edges[i].m_vertex[0] = &v;
            edges[i].m_face[0] = &face;
            // The first boundaryEdges edges go without a second face. In "boundary 4" edges 0 and
            // 1 get null and edges 2 and 3 see the face twice, giving a boundary vertex with one
            // edge more than the regular three.
            edges[i].m_face[1] = i < c.boundaryEdges ? nullptr : &face;
            v.AddEdge(&edges[i]);
        }
        v.UpdateIrregularBoundary();
        EXPECT_EQ(v.IsBoundaryVertex(), c.boundary) << c.name;
        EXPECT_EQ(v.IsExtraordinary(), c.extraordinary) << c.name;
        EXPECT_EQ(v.IsBoundaryExtraordinary(), c.irregularBoundary) << c.name;
        // The flag is the first of the two repair bytes the cage drawing reads.
        EXPECT_EQ(v.GetFlag224()[0], c.irregularBoundary ? 1 : 0) << c.name;
        EXPECT_EQ(v.HasMarker(), c.irregularBoundary) << c.name;
        EXPECT_EQ(v.GetSecondRepairFlag(), 0) << c.name;
    }
}

TEST(CageElements, TheSecondRepairFlagIsTheByteAfterTheBoundaryExtraordinaryOneAndResetClearsBoth)
{
    cSubDVertex v;
    v.GetFlag224()[1] = 1;
    EXPECT_NE(v.GetSecondRepairFlag(), 0);
    EXPECT_FALSE(v.IsBoundaryExtraordinary());
    // HasMarker answers for either byte, so 0 followed by 1 is enough although the boundary query
    // still says no.
    EXPECT_TRUE(v.HasMarker());
    v.GetFlag224()[0] = 1;
    EXPECT_TRUE(v.IsBoundaryExtraordinary());
    v.Reset();
    EXPECT_EQ(v.GetSecondRepairFlag(), 0);
    EXPECT_FALSE(v.IsBoundaryExtraordinary());
    EXPECT_FALSE(v.HasMarker());
}

TEST(CageElements, ClearingAnEdgeSelectionKeepsVerticesOtherEdgesStillSelect)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDEdge* left = s.FindEdge(v[0], v[1]);
    cSubDEdge* right = s.FindEdge(v[1], v[2]);
    for (cSubDEdge* e : {left, right})
    {
        e->SetState(ST_ISubDElement::StateSelected);
        e->m_vertex[0]->ST_ISubDElement::SetState(ST_ISubDElement::StateSelected);
        e->m_vertex[1]->ST_ISubDElement::SetState(ST_ISubDElement::StateSelected);
    }
    // The extra bit shows that ClearSelection empties the whole state word: 8 goes together with
    // the selected bit.
    left->m_state |= 8;
    left->ClearSelection();
    EXPECT_EQ(left->m_state, 0u);
    EXPECT_FALSE(v[0]->HasState(1));
    EXPECT_TRUE(v[1]->HasState(1));
    right->ClearState(1);
    EXPECT_FALSE(v[1]->HasState(1));
}

TEST(CageElements, DetachingMovesTheSurvivingFaceIntoSlotZero)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDEdge* shared = s.FindEdge(v[1], v[4]);
    ASSERT_NE(shared, nullptr);
    cSubDFace* first = shared->m_face[0];
    cSubDFace* second = shared->m_face[1];
    const int position = shared->m_faceSlot[1];
    first->DetachEdge(shared);
    EXPECT_EQ(shared->m_face[0], second);
    EXPECT_EQ(shared->m_face[1], nullptr);
    EXPECT_EQ(shared->m_faceSlot[0], position);
    // The back link has to follow the move: this side held 1 before, and a stale 1 would point at
    // the emptied slot.
    EXPECT_EQ(second->m_edgeSlot[position], 0);
    EXPECT_EQ(first->GetEdgeIndex(shared), -1);
    second->DetachEdge(shared);
    EXPECT_EQ(shared->m_face[0], nullptr);
    EXPECT_EQ(shared->m_faceSlot[0], 255);
}

TEST(CageElements, CornersFollowTheEdgeDirectionsInEitherStorage)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    // The right face's left side was made by the left face from v1 to v4, so it runs against it.
    cSubDFace* right = s.FindEdge(v[1], v[2])->m_face[0];
    const std::array<cSubDVertex*, 4> expected = {v[1], v[2], v[5], v[4]};
    EXPECT_EQ(right->GetCorners(), expected);
    // Side 3 leads from v[4] to v[1] in this face while the edge is stored from v[1] to v[4], so
    // the side starts at the edge's second vertex; ignoring the reversal would list v[1] twice.
    EXPECT_EQ(right->m_edgeReversed[3], 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(right->GetCornerIndex(expected[k]), k);
    EXPECT_EQ(right->GetCornerIndex(v[0]), -1);
    int slot = -1;
    EXPECT_EQ(right->GetNeighbour(3, slot), s.FindEdge(v[0], v[1])->m_face[0]);
    // The shared edge is side 1 of the left face, whose corners run v[0], v[1], v[4], v[3]; slot
    // is the side as the neighbour counts it.
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(right->GetNeighbour(0, slot), nullptr);
    EXPECT_TRUE(right->IsDirty());
}

TEST(CageElements, VertexAndEdgeQueries)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    cSubDEdge* bottom = s.FindEdge(v[0], v[1]);
    cSubDEdge* left = s.FindEdge(v[2], v[0]);
    EXPECT_EQ(bottom->SharedFace(*left), bottom->m_face[0]);
    EXPECT_EQ(bottom->GetOtherVertex(v[0]), v[1]);
    EXPECT_EQ(bottom->GetVertexPoint(1), &v[1]->m_point);
    EXPECT_EQ(bottom->GetVertexPoint(2), nullptr);
    bottom->SetCrease(true);
    std::vector<cSubDEdge*> found;
    v[0]->CollectCreaseEdges(found);
    EXPECT_EQ(found, std::vector<cSubDEdge*>{bottom});
    found.clear();
    v[0]->CollectBoundaryEdges(found, bottom);
    EXPECT_EQ(found, std::vector<cSubDEdge*>{left});
    v[0]->SetNormalFromEdges();
    // The directions along the two edges, (1, 0) and (0, 1), add up to (1, 1); dividing by its
    // length gives sqrt(0.5) on both axes.
    EXPECT_FLOAT_EQ(v[0]->m_point.nx, static_cast<float>(std::sqrt(0.5)));
    EXPECT_FLOAT_EQ(v[0]->m_point.ny, static_cast<float>(std::sqrt(0.5)));
    v[0]->m_symmetryFlags = 2;
    EXPECT_FALSE(v[0]->HasSymmetryFlag(1));
    EXPECT_TRUE(v[0]->HasSymmetryFlag(2));
    EXPECT_FALSE(bottom->BothEndsOnSymmetryPlane());
}

TEST(CageElements, PatchRecordCopiesShapePointsAndKnots)
{
    cImageMem a;
    ASSERT_TRUE(a.GetGrid().Allocate(4, 4, 0));
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            a.GetGrid().GetPixel(c, r)[0] = r * 10.0 + c;
    a.m_knotsU = {0, 0, 0, 0, 9, 9, 9, 9};
    a.m_flag1 = 1;
    cImageMem b;
    b = a;
    EXPECT_EQ(b.GetGrid().GetWidth(), 4u);
    EXPECT_EQ(b.GetGrid().GetPixel(3, 2)[0], 23.0);
    // Different addresses show that the pixels were copied; with a shared buffer b.Clear() would
    // wipe a as well.
    EXPECT_NE(b.GetGrid().GetPixel(0, 0), a.GetGrid().GetPixel(0, 0));
    EXPECT_EQ(b.m_knotsU, a.m_knotsU);
    EXPECT_EQ(b.m_flag1, 1);
    b.Clear();
    // Clear zeroes the grid but keeps it allocated, so the pixel can still be read; assigning an
    // empty record drops the data.
    EXPECT_EQ(b.GetGrid().GetPixel(3, 2)[0], 0.0);
    EXPECT_TRUE(b.m_knotsU.empty());
    b = cImageMem();
    EXPECT_FALSE(b.GetGrid().HasData());
}

TEST(CageElements, EdgePointRule)
{
    tVector3d out;
    // One axis per argument exposes the weights: x gives 2 / 2, y 4 / 4 and z 8 / 4, so the first
    // point counts half and the others a quarter each. With the edge's midpoint first and the two
    // face points after it, this is the Catmull-Clark edge point.
    EdgePointRule(out, tVector3d(2, 0, 0), tVector3f(0.0f, 4.0f, 0.0f), tVector3f(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(out, tVector3d(1, 1, 2));
}
} // namespace
