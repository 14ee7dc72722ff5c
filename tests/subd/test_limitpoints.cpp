/*
 * Compares computed limit points and the Bezier points around a vertex with closed-form masks for
 * smooth, crease, boundary and corner vertices. Each case builds a small cage, runs
 * BuildLimitAndCornerPoints or UpdateLimitPoint on a vertex and reads the limit from that vertex.
 * CornerBlock reads the points that BuildLimitAndCornerPoints writes into the nets of the ring
 * faces, so it has to come after that call.
 */
#include <vector>

#include <gtest/gtest.h>

#include "subd/patch/cornerview.h"
#include "subd/patch/patchnet.h"
#include "tests/subd/cagebuilders.h"

namespace
{
tVector3d Pos(const cSubDVertex* v) { return tVector3d(v->m_point.GetPosition()); }

// The corner block of ring face i of v: corner, along side c, along side c-1, diagonal.
void CornerBlock(const cSubDVertex& v, std::uint32_t i, tVector3d out[4])
{
    const unsigned ij[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k)
    {
        unsigned r = 0, c = 0;
        // CornerViewIndex maps the corner-relative pair to the net's own row and column, so the
        // expectations do not depend on which corner of the face the vertex occupies.
        CornerViewIndex(v.m_ringCorners[i], ij[k][0], ij[k][1], 3, r, c);
        out[k] = GetNetPoint(v.m_ringFaces[i]->m_bilinearPatch, r, c);
    }
}

void ExpectNear(const tVector3d& a, const tVector3d& b)
{
    EXPECT_LT((a - b).Length(), 1e-6) << a.x << "," << a.y << "," << a.z;
}

class ValenceLimitPoint : public testing::TestWithParam<int>
{
};

TEST_P(ValenceLimitPoint, IsTheWeightedAverageOfTheRing)
{
    const int n = GetParam();
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> fan = BuildFan(s, n, true);
    fan[0]->m_point.z = 1.0f;
    // The weights are n * n for the vertex, 4 per edge neighbour and 1 per face neighbour. For n =
    // 3 they add up to 9 + 12 + 3 = 24, which is the divisor 3 * 8.
    tVector3d sum = Pos(fan[0]) * double(n * n);
    for (int i = 1; i <= n; ++i)
        sum += Pos(fan[std::size_t(i)]) * 4.0 + Pos(fan[std::size_t(n + i)]);
    const tVector3d expected = sum * (1.0 / (n * (n + 5)));
    fan[0]->UpdateLimitPoint();
    ExpectNear(tVector3d(fan[0]->m_limitPoint.GetPosition()), expected);
    fan[0]->BuildLimitAndCornerPoints();
    ASSERT_EQ(fan[0]->m_limitCache.size(), 1u);
    EXPECT_EQ(fan[0]->m_limitCache[0], fan[0]->m_limitPoint.GetPosition());
    tVector3d block[4];
    CornerBlock(*fan[0], 0, block);
    ExpectNear(block[0], expected);
}

INSTANTIATE_TEST_SUITE_P(LimitPoints, ValenceLimitPoint, testing::Values(3, 5, 6));

TEST(LimitPoints, RegularUnitGridVertex)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    cSubDVertex& centre = *v[4];
    centre.BuildLimitAndCornerPoints();
    const tVector3d c = Pos(&centre);
    ExpectNear(tVector3d(centre.m_limitPoint.GetPosition()), c);
    ASSERT_EQ(centre.m_ringFaceCount, 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        tVector3d block[4];
        CornerBlock(centre, i, block);
        // Ring face i lies between ring edges i and i + 1, and the modulo closes the ring after
        // face 3. On a flat unit grid opposite neighbours cancel, so the limit stays at the vertex
        // and the edge points lie a third of the way out.
        const tVector3d toPrevious = Pos(centre.m_ringEdgeVertices[i]) - c;
        const tVector3d toNext = Pos(centre.m_ringEdgeVertices[(i + 1) % 4]) - c;
        ExpectNear(block[1], c + toNext * (1.0 / 3.0));
        ExpectNear(block[2], c + toPrevious * (1.0 / 3.0));
        ExpectNear(block[3], c + (toNext + toPrevious) * (1.0 / 3.0));
    }
}

TEST(LimitPoints, CreaseBoundaryAndCornerRules)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    for (cSubDVertex* x : v)
        x->m_point.z = float(x->m_id % 3) * 0.25f;
    cSubDVertex& centre = *v[4];
    // Two crease edges along x: the limit of the crease curve, and its edge points.
    s.FindEdge(v[3], v[4]) ? s.FindEdge(v[3], v[4])->SetCrease(true) : s.FindEdge(v[4], v[3])->SetCrease(true);
    // An edge is found under one order of its two vertices, so both orders are tried.
    s.FindEdge(v[4], v[5]) ? s.FindEdge(v[4], v[5])->SetCrease(true) : s.FindEdge(v[5], v[4])->SetCrease(true);
    centre.BuildLimitAndCornerPoints();
    const tVector3d c = Pos(&centre), a = Pos(v[3]), b = Pos(v[5]);
    ExpectNear(tVector3d(centre.m_limitPoint.GetPosition()), (c * 4.0 + a + b) * (1.0 / 6.0));
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        tVector3d block[4];
        CornerBlock(centre, i, block);
        for (int k : {1, 2})
        {
            const cSubDVertex* far = k == 1 ? centre.m_ringEdgeVertices[(i + 1) % 4] : centre.m_ringEdgeVertices[i];
            // The (2c + far) / 3 mask belongs to the two crease edges; the points towards the
            // other neighbours are not compared.
            if (far == v[3] || far == v[5])
                ExpectNear(block[k], (c * 2.0 + Pos(far)) * (1.0 / 3.0));
        }
    }
    // Every edge a crease: the corner-block stage keeps the cage position, the limit-point
    // update without the crease flag takes the crease rule.
    for (cSubDEdge* e : centre.m_edges)
        e->SetCrease(true);
    centre.BuildLimitAndCornerPoints();
    ExpectNear(tVector3d(centre.m_limitPoint.GetPosition()), c);
    centre.UpdateLimitPoint();
    // The neighbours are read from the first two entries of m_creaseEdges, since with four creases
    // at the vertex the rule has to settle on one pair.
    const tVector3d a0 = Pos(centre.m_creaseEdges[0]->GetOtherVertex(&centre));
    const tVector3d b0 = Pos(centre.m_creaseEdges[1]->GetOtherVertex(&centre));
    ExpectNear(tVector3d(centre.m_limitPoint.GetPosition()), (c * 4.0 + a0 + b0) * (1.0 / 6.0));

    // A cage corner with one face keeps its position; its block uses the boundary masks.
    cSubDVertex& corner = *v[0];
    corner.BuildLimitAndCornerPoints();
    const tVector3d p = Pos(&corner), e1 = Pos(v[1]), e3 = Pos(v[3]), d = Pos(v[4]);
    ExpectNear(tVector3d(corner.m_limitPoint.GetPosition()), p);
    tVector3d block[4];
    CornerBlock(corner, 0, block);
    ExpectNear(block[3], (p * 4.0 + e1 * 2.0 + e3 * 2.0 + d) * (1.0 / 9.0));
    // Which of the two edge points faces v[1] depends on the corner order, so their sum is
    // compared: (2p + e1) / 3 plus (2p + e3) / 3.
    ExpectNear(block[1] + block[2], (p * 4.0 + e1 + e3) * (1.0 / 3.0));
    // A boundary vertex with two faces: the limit of the cubic boundary curve.
    v[1]->BuildLimitAndCornerPoints();
    ExpectNear(tVector3d(v[1]->m_limitPoint.GetPosition()), (Pos(v[1]) * 4.0 + Pos(v[0]) + Pos(v[2])) * (1.0 / 6.0));
}
// A crease that meets the boundary pins the boundary vertex, as refinement does and as the
// Catmull-Clark limit with the crease has it.
TEST(LimitPoints, CreaseMeetingTheBoundaryKeepsTheVertex)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    v[1]->m_point.z = 0.6f;
    cSubDEdge* crease = s.FindEdge(v[1], v[4]) ? s.FindEdge(v[1], v[4]) : s.FindEdge(v[4], v[1]);
    ASSERT_NE(crease, nullptr);
    crease->SetCrease(true);
    v[1]->BuildLimitAndCornerPoints();
    EXPECT_NEAR(v[1]->m_limitPoint.z, 0.6f, 1e-6f);
    v[1]->UpdateLimitPoint();
    EXPECT_NEAR(v[1]->m_limitPoint.z, 0.6f, 1e-6f);
    // Without the crease the boundary curve's limit.
    crease->SetCrease(false);
    v[1]->BuildLimitAndCornerPoints();
    // With the neighbours at height 0 the curve rule gives 4 * 0.6 / 6 = 0.4, clearly apart from
    // the pinned 0.6.
    EXPECT_NEAR(v[1]->m_limitPoint.z, 0.4f, 1e-6f);
}

TEST(LimitPoints, AVertexThatLostItsEdgesTouchesNoFace)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    ASSERT_TRUE(s.Update(1, false, false, false));
    cSubDFace& f = *s.GetFaces().begin();
    // Read before the edges go, so that a write by one of the four stages below would show as a
    // difference. Without edges the limit point has to fall back to the cage position.
    const tVector3d before = GetNetPoint(f.m_bilinearPatch, 1, 1);
    v[0]->ClearEdges();
    v[0]->m_point.z = 4.0f;
    v[0]->BuildLimitAndCornerPoints();
    v[0]->BuildTangentRing();
    v[0]->BuildTwistPoints();
    v[0]->BlendDiagonalPoints();
    EXPECT_EQ(v[0]->m_limitPoint.z, 4.0f);
    EXPECT_EQ(GetNetPoint(f.m_bilinearPatch, 1, 1), before);
}
} // namespace
