/*
 * Checks the ring a vertex builds from the faces around it, together with the queries that depend
 * on the vertex's surroundings. BuildRing walks from face to face and records the faces, the
 * corner the vertex has in each, and the edge and diagonal neighbours, and it flags boundary and
 * irregular vertices. A table of small cages gives the expected counts for regular, boundary and
 * pinched vertices; separate tests cover the extra boundary entries, mixed orientation, opposite
 * edges and the average edge direction.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// One cage and the ring expected at one of its vertices. The two sizes are kept apart from the
// face count because boundary rings carry extra entries.
struct stRingCase
{
    const char* name;
    // Builds the cage and answers the vertex whose ring is checked.
    std::function<cSubDVertex*(ST_CSubDSurface&)> build;
    std::uint32_t faces;
    std::uint32_t valence;
    std::size_t edgeVertices;
    std::size_t diagonalVertices;
    bool onBoundary;
    bool irregular;
    bool nonManifold;
};

// Passing the centre to the second call makes both fans use the same vertex. They have no edge in
// common there, so a walk across shared edges cannot get from one fan to the other.
cSubDVertex* TwoFansAtOneVertex(ST_CSubDSurface& s, bool closed)
{
    const float pi = std::numbers::pi_v<float>;
    cSubDVertex* centre = BuildFan(s, closed ? 3 : 2, closed, nullptr, 0.0f, 0.75f * pi)[0];
    BuildFan(s, closed ? 3 : 2, closed, centre, pi, 0.75f * pi);
    return centre;
}

// An interior vertex with n faces has n edge and n diagonal entries. On a boundary with two or
// more faces the valence is 2n and both lists have n + 2 entries: 3 faces give 6, 5 and 5. A
// single corner face is its own case with 4, 2 and 1. The pinched interior vertex has six faces
// around it, but the ring holds just the three of one fan.
const stRingCase kRingCases[] = {
    {"valence3", [](ST_CSubDSurface& s) { return BuildCube(s)[0]; }, 3, 3, 3, 3, false, false, false},
    {"valence4", [](ST_CSubDSurface& s) { return BuildGrid(s, 2, 2)[4]; }, 4, 4, 4, 4, false, false, false},
    {"valence5", [](ST_CSubDSurface& s) { return BuildFan(s, 5, true)[0]; }, 5, 5, 5, 5, false, false, false},
    {"boundary", [](ST_CSubDSurface& s) { return BuildGrid(s, 2, 1)[1]; }, 2, 4, 4, 4, true, false, false},
    {"boundaryFan3", [](ST_CSubDSurface& s) { return BuildFan(s, 3, false)[0]; }, 3, 6, 5, 5, true, false, false},
    {"corner", [](ST_CSubDSurface& s) { return BuildGrid(s, 1, 1)[0]; }, 1, 4, 2, 1, true, false, false},
    {"pinched", [](ST_CSubDSurface& s) { return TwoFansAtOneVertex(s, false); }, 1, 4, 2, 1, true, true, true},
    {"pinchedInterior", [](ST_CSubDSurface& s) { return TwoFansAtOneVertex(s, true); }, 3, 3, 3, 3, false, true, true},
    {"singleBoundaryEdge",
     [](ST_CSubDSurface& s) {
         // An edge without faces: the ring stays empty, yet the vertex counts as boundary and not
         // as irregular.
         cSubDVertex* v = AddPoint(s, 0, 0, 0);
         s.AddEdge(v, AddPoint(s, 1, 0, 0));
         return v;
     },
     0, 0, 0, 0, true, false, false},
};

class VertexRing : public ::testing::TestWithParam<stRingCase>
{
};

TEST_P(VertexRing, BuildsTheRingAndJudgesTheFan)
{
    const stRingCase& c = GetParam();
    cTestSubDSurface s;
    cSubDVertex* v = c.build(s);
    // Orphans are allowed because the last case has an edge and vertices that belong to no face.
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    v->BuildRing();
    EXPECT_EQ(v->m_ringFaceCount, c.faces);
    EXPECT_EQ(v->m_ringFaces.size(), c.faces);
    EXPECT_EQ(v->m_ringValence, c.valence);
    EXPECT_EQ(v->m_ringEdgeVertices.size(), c.edgeVertices);
    EXPECT_EQ(v->m_ringDiagonalVertices.size(), c.diagonalVertices);
    EXPECT_EQ(v->m_ringOnBoundary != 0, c.onBoundary);
    EXPECT_EQ(v->m_ringIrregular != 0, c.irregular);
    EXPECT_EQ(v->IsNonManifold(), c.nonManifold);
    // Each ring face holds the vertex at the recorded corner; consecutive faces share an edge
    // vertex (face i lies between E_i and E_i+1).
    for (std::uint32_t i = 0; i < v->m_ringFaceCount; ++i)
    {
        const cSubDFace* f = v->m_ringFaces[i];
        EXPECT_EQ(f->GetCorner(static_cast<int>(v->m_ringCorners[i])), v);
        // Adding 3 or 2 modulo 4 steps to the previous or the opposite corner. With the vertex at
        // corner 1, its edge neighbour sits at corner 0 and its diagonal neighbour at corner 3.
        EXPECT_EQ(f->GetCornerIndex(v->m_ringEdgeVertices[i]), static_cast<int>((v->m_ringCorners[i] + 3) & 3));
        EXPECT_EQ(f->GetCornerIndex(v->m_ringDiagonalVertices[i]), static_cast<int>((v->m_ringCorners[i] + 2) & 3));
        // The last face is left out: an interior ring closes back to its first edge vertex and has
        // no entry at i + 1. GetCornerIndex is negative for a vertex that is not in the face.
        if (i + 1 < v->m_ringFaceCount)
        {
            EXPECT_GE(f->GetCornerIndex(v->m_ringEdgeVertices[i + 1]), 0);
        }
    }
    // Rebuilding keeps the same answer (the vectors are emptied, not appended to).
    v->BuildRing();
    EXPECT_EQ(v->m_ringEdgeVertices.size(), c.edgeVertices);
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexRing, ::testing::ValuesIn(kRingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VertexRing, BoundaryRingEndsWithTheVertexAndTheFarEndsOfItsBoundaryEdges)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    cSubDVertex* centre = v[1];
    centre->BuildRing();
    // Two faces give three spokes, in slots 0 to 2, and slot 3 holds the vertex itself. The
    // diagonals fill slots 0 and 1, followed by the far end of the last boundary edge and then
    // that of the first.
    ASSERT_EQ(centre->m_ringEdgeVertices.size(), 4u);
    EXPECT_EQ(centre->m_ringEdgeVertices[3], centre);
    ASSERT_TRUE(centre->m_firstBoundaryEdge && centre->m_lastBoundaryEdge);
    EXPECT_NE(centre->m_firstBoundaryEdge, centre->m_lastBoundaryEdge);
    EXPECT_TRUE(centre->m_firstBoundaryEdge->IsBoundary() && centre->m_lastBoundaryEdge->IsBoundary());
    EXPECT_EQ(centre->m_ringDiagonalVertices[2], centre->m_lastBoundaryEdge->GetOtherVertex(centre));
    EXPECT_EQ(centre->m_ringDiagonalVertices[3], centre->m_firstBoundaryEdge->GetOtherVertex(centre));
    // The flag tells which end of the first boundary edge this vertex is, so it has to agree with
    // the edge's own vertex order.
    EXPECT_EQ(centre->m_firstBoundaryEdgeStartsHere, centre->m_firstBoundaryEdge->m_vertex[0] == centre ? 1u : 0u);
}

// A fan whose faces disagree on orientation makes the walk leave the vertex: the ring is marked
// irregular instead of recording a corner that is not there.
TEST(VertexRing, InconsistentlyOrientedFanIsIrregularNotACrash)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    cSubDFace* last = s.GetFaces().GetTail() ? &s.GetFaces().GetTail()->element : nullptr;
    ASSERT_NE(last, nullptr);
    // The corners are copied out before the face is removed, because they are needed to add it
    // again afterwards.
    const std::array<cSubDVertex*, 4> c = last->GetCorners();
    last->Detach();
    s.GetFaces().Remove(last);
    // The same four corners in reverse order, still starting at c[0]. CheckCage accepts the mixed
    // orientation, so it is left to the ring to report it.
    ASSERT_NE(s.AddFace(c[0], c[3], c[2], c[1]), nullptr);
    EXPECT_EQ(CheckCage(s), "");
    v[4]->BuildRing();
    EXPECT_EQ(v[4]->m_ringIrregular, 1);
    // Even when the walk breaks off, the corners already recorded must be valid indices, since
    // they are used to address a face's four corners.
    for (std::uint32_t corner : v[4]->m_ringCorners)
        EXPECT_LT(corner, 4u);
    EXPECT_TRUE(v[4]->IsNonManifold());
}

TEST(VertexRing, OppositeEdgeContinuesStraightOnlyThroughRegularInteriorVertices)
{
    cTestSubDSurface grid;
    std::vector<cSubDVertex*> v = BuildGrid(grid, 2, 2);
    for (cSubDEdge* e : v[4]->m_edges)
    {
        cSubDEdge* opposite = v[4]->GetOppositeEdge(e);
        ASSERT_NE(opposite, nullptr);
        const tVector3f a = e->GetOtherVertex(v[4])->m_point.GetPosition();
        const tVector3f b = opposite->GetOtherVertex(v[4])->m_point.GetPosition();
        const tVector3f centre = v[4]->m_point.GetPosition();
        // The two neighbours lie at equal distances on opposite sides of the centre. An edge at a
        // right angle would also be a neighbour of the centre but would fail this.
        EXPECT_EQ(a - centre, centre - b);
    }
    // A boundary vertex has no straight continuation, and neither do interior vertices with three
    // or five edges, so callers must expect null.
    EXPECT_EQ(v[1]->GetOppositeEdge(v[1]->m_edges[0]), nullptr);
    cTestSubDSurface cube;
    cSubDVertex* three = BuildCube(cube)[0];
    EXPECT_EQ(three->GetOppositeEdge(three->m_edges[0]), nullptr);
    cTestSubDSurface fan;
    cSubDVertex* five = BuildFan(fan, 5, true)[0];
    EXPECT_EQ(five->GetOppositeEdge(five->m_edges[0]), nullptr);
}

TEST(VertexRing, AverageEdgeDirectionUsesOnlyInteriorEdges)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    // v[1] has one interior edge (to v[4], straight up) and two boundary edges.
    const tVector3f d = v[1]->GetAverageEdgeDirection();
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    // The direction runs from the neighbour to the vertex: (1, 0) - (1, 1) = (0, -1). A plain mean
    // that included the two boundary edges would give -1/3 in y.
    EXPECT_FLOAT_EQ(d.y, -1.0f);
    cTestSubDSurface lone;
    // With no interior edge to average, the answer is the zero vector, so a caller cannot count on
    // unit length.
    EXPECT_EQ(AddPoint(lone, 0, 0, 0)->GetAverageEdgeDirection(), tVector3f());
}
} // namespace
