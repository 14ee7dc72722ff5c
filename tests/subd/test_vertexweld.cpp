#include <gtest/gtest.h>

#include <numbers>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// Three quads around a centre covering three quarters of a turn: the spokes E_0 and E_3 are
// boundary vertices whose boundary edges both lead to the centre.
std::vector<cSubDVertex*> BuildOpenFan(ST_CSubDSurface& s, float x = 0.0f)
{
    std::vector<cSubDVertex*> v = BuildFan(s, 3, false, nullptr, 0.0f, 1.5f * std::numbers::pi_v<float>);
    for (cSubDVertex* p : v)
        p->m_point.x += x;
    return v;
}
} // namespace

TEST(VertexWeld, TwoBoundaryEdgesToOneVertexBecomeOneInteriorEdge)
{
    struct stCase
    {
        std::int32_t mode;
        int at; // 0: keep's place, 1: remove's, 2: the midpoint
    };
    for (const stCase c : {stCase{0, 0}, stCase{1, 1}, stCase{2, 2}, stCase{7, 2}, stCase{-1, 2}})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildOpenFan(s);
        AddPoint(s, 9.0f, 9.0f, 9.0f); // isolated: swept by the weld
        const tVector3f a = v[1]->m_point.GetPosition(), b = v[4]->m_point.GetPosition();
        const std::uint32_t vertices = s.GetVertices().GetCount(), edges = s.GetEdges().GetCount();
        cSubDVertex* keep = v[1];
        cSubDVertex* remove = v[4];
        ASSERT_TRUE(s.WeldVertices(keep, remove, c.mode));
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetVertices().GetCount(), vertices - 2);
        EXPECT_EQ(s.GetEdges().GetCount(), edges - 1);
        EXPECT_EQ(keep, v[1]);
        // The centre is now interior with valence 3.
        EXPECT_FALSE(v[0]->IsBoundaryVertex());
        EXPECT_EQ(v[0]->GetEdgeCount(), 3u);
        EXPECT_FALSE(keep->HasLimitCache());
        const tVector3f expected = c.at == 0 ? a : c.at == 1 ? b : tVector3f((a + b) * 0.5);
        EXPECT_EQ(keep->m_point.GetPosition(), expected) << "mode " << c.mode;
    }
}

TEST(VertexWeld, RefusedWeldsLeaveTheCageAlone)
{
    // Neighbours, one vertex twice, an edgeless vertex, and two vertices whose shared neighbour
    // would end up joined to the kept vertex by two edges (the interior edges v1-v4 and v3-v4).
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    cSubDVertex* lone = AddPoint(s, 5.0f, 5.0f, 0.0f);
    const std::uint32_t vertices = s.GetVertices().GetCount(), edges = s.GetEdges().GetCount();
    const std::pair<cSubDVertex*, cSubDVertex*> refused[] = {
        {v[0], v[1]}, {v[4], v[4]}, {v[0], lone}, {lone, v[0]}, {v[1], v[3]}};
    for (auto [a, b] : refused)
    {
        cSubDVertex* keep = a;
        cSubDVertex* remove = b;
        EXPECT_FALSE(s.WeldVertices(keep, remove, 2));
        EXPECT_EQ(s.GetVertices().GetCount(), vertices);
        EXPECT_EQ(s.GetEdges().GetCount(), edges);
        EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    }
}

TEST(VertexWeld, DiagonalCornersOfOneFaceStayApart)
{
    // Welded, the face would hold one corner twice, folded onto two edges.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    cSubDVertex* keep = v[0];
    cSubDVertex* remove = v[3];
    EXPECT_FALSE(s.WeldVertices(keep, remove, 2));
    EXPECT_EQ(s.GetVertices().GetCount(), 4u);
    EXPECT_EQ(s.GetEdges().GetCount(), 4u);
    EXPECT_EQ(s.GetFaces().GetCount(), 1u);
    EXPECT_EQ(CheckCage(s), "");
}

TEST(VertexWeld, MirroredVerticesWeldThroughTheirTwins)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildOpenFan(s, -5.0f);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    cSubDVertex* keep = v[1]->GetTwin()->AsVertex();
    cSubDVertex* remove = v[4]->GetTwin()->AsVertex();
    cSubDVertex* primary = v[1];
    EXPECT_FALSE(s.WeldVertices(primary, remove, 0));
    ASSERT_TRUE(s.WeldVertices(keep, remove, 0));
    EXPECT_EQ(keep, v[1]);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    for (const cSubDVertex& p : s.GetVertices())
        EXPECT_TRUE(p.GetEdgeCount() == 3u || p.GetEdgeCount() == 2u);
    const cSubDVertex* mirroredCentre = v[0]->GetTwin()->AsVertex();
    EXPECT_FALSE(mirroredCentre->IsBoundaryVertex());
    EXPECT_TRUE(mirroredCentre->IsMirrored());
}

TEST(VertexWeld, FacelessEdgeOfTheRemovedVertexGoes)
{
    // A faceless edge, as a delete leaves it before the orphan sweep, from the removed vertex to
    // a vertex the kept one already has an open edge to.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    ASSERT_NE(s.AddEdge(v[2], v[3]), nullptr);
    cSubDVertex* keep = v[0];
    cSubDVertex* remove = v[2];
    ASSERT_TRUE(s.WeldVertices(keep, remove, 0));
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    EXPECT_EQ(s.GetVertices().GetCount(), 5u);
    EXPECT_EQ(v[0]->GetEdgeCount(), 3u);
}
