#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

TEST(BoundaryExtrusion, EdgesSharingAnEndShareTheirNewVertex)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    std::vector<cSubDEdge*> edges = {v[0]->FindEdgeTo(v[1]), v[1]->FindEdgeTo(v[2]), v[1]->FindEdgeTo(v[4])};
    std::vector<cSubDEdge*> result;
    s.ExtrudeEdges(edges, result, false, false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetVertices().GetCount(), 6u + 3u);
    EXPECT_EQ(s.GetFaces().GetCount(), 4u);
    ASSERT_EQ(result.size(), 3u);
    // The interior edge comes back as it is, after the two new outer edges in list order.
    EXPECT_EQ(result[2], edges[2]);
    const cSubDVertex* shared = nullptr;
    for (const cSubDVertex* end : result[0]->m_vertex)
        if (result[1]->m_vertex[0] == end || result[1]->m_vertex[1] == end)
            shared = end;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_point.GetPosition(), v[1]->m_point.GetPosition());
    EXPECT_EQ(v[1]->FindEdgeTo(shared)->GetFaceCount(), 2u);
    for (const cSubDEdge* e : result)
        for (const cSubDVertex* end : e->m_vertex)
            EXPECT_FALSE(end->HasDirection());
}

TEST(BoundaryExtrusion, SlideDirections)
{
    // The bottom edges of a 2 x 1 grid: without radial every direction points straight out of
    // the cage; with it, away from the centre (1, 0, 0) of the edges' ends.
    for (bool radial : {false, true})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
        std::vector<cSubDEdge*> edges = {v[0]->FindEdgeTo(v[1]), v[1]->FindEdgeTo(v[2])};
        std::vector<cSubDEdge*> result;
        s.ExtrudeEdges(edges, result, true, radial);
        ASSERT_EQ(result.size(), 2u);
        for (const cSubDVertex& n : s.GetVertices())
        {
            if (n.GetEdgeCount() == 0 || std::find(v.begin(), v.end(), &n) != v.end())
                continue;
            ASSERT_TRUE(n.HasDirection());
            EXPECT_EQ(n.m_directionFlag, 1);
            EXPECT_EQ(n.m_directionValue, 1.0f);
            const tVector3f expected = radial ? tVector3f(n.m_point.x > 1.0f   ? 1.0f
                                                          : n.m_point.x < 1.0f ? -1.0f
                                                                               : 0.0f,
                                                          0.0f, 0.0f)
                                              : tVector3f(0.0f, -1.0f, 0.0f);
            EXPECT_EQ(n.m_direction, expected) << n.m_point.x;
        }
    }
}

TEST(BoundaryExtrusion, MirroredEdgeAndEdgeOnThePlane)
{
    // A square beside the plane x = 0 with its side on the plane: extruding a mirrored open edge
    // works on its twin and answers the mirrored outer edge; the side on the plane is interior to
    // the whole cage and is not extruded across the plane.
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    for (cSubDVertex* p : v)
        p->m_point.x -= 1.0f;
    v[1]->SetOnSymmetryPlane();
    v[3]->SetOnSymmetryPlane();
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_EQ(s.GetFaces().GetCount(), 2u);

    std::vector<cSubDEdge*> onPlane = {v[1]->FindEdgeTo(v[3])};
    std::vector<cSubDEdge*> result;
    s.ExtrudeEdges(onPlane, result, false, false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);
    EXPECT_TRUE(result.empty());

    std::vector<cSubDEdge*> mirrored = {v[0]->FindEdgeTo(v[1])->GetTwin()->AsEdge()};
    ASSERT_TRUE(mirrored[0]->IsMirrored());
    s.ExtrudeEdges(mirrored, result, false, false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 4u);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0]->IsMirrored());
    EXPECT_FALSE(mirrored[0]->IsMirrored());
}

TEST(BoundaryExtrusion, CornerFaceClosesANotch)
{
    // An L of three quads: its inner corner has four edges, two of them open.
    cTestSubDSurface l;
    std::vector<cSubDVertex*> v;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            v.push_back(AddPoint(l, float(i), float(j), 0.0f));
    AddFace(l, v, 0, 1, 4, 3);
    AddFace(l, v, 1, 2, 5, 4);
    AddFace(l, v, 3, 4, 7, 6);
    l.RemoveOrphans();
    cSubDVertex* threeEdges = v[1];
    EXPECT_EQ(l.AddCornerFace(threeEdges), nullptr);
    cSubDVertex* inner = v[4];
    inner->SetOnSymmetryPlane();
    EXPECT_EQ(l.AddCornerFace(inner), nullptr);
    inner->ClearOnSymmetryPlane();
    cSubDVertex* n = l.AddCornerFace(inner);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(CheckCage(l), "");
    EXPECT_EQ(l.GetFaces().GetCount(), 4u);
    EXPECT_EQ(n->m_point.GetPosition(), inner->m_point.GetPosition());
    EXPECT_FALSE(inner->IsBoundaryVertex());
    EXPECT_EQ(n->GetEdgeCount(), 2u);
}

TEST(BoundaryExtrusion, CornerFaceOnTheMirroredHalf)
{
    // The L beside the plane x = 0: the notch of its mirror image closes through the twin, and the
    // caller gets back the mirrored vertex and the mirrored new vertex.
    cTestSubDSurface l;
    std::vector<cSubDVertex*> v;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            v.push_back(AddPoint(l, float(i) - 5.0f, float(j), 0.0f));
    AddFace(l, v, 0, 1, 4, 3);
    AddFace(l, v, 1, 2, 5, 4);
    AddFace(l, v, 3, 4, 7, 6);
    l.RemoveOrphans();
    l.SetSymmetryPlane(PlaneX0());
    l.RebuildMirroredHalf();
    cSubDVertex* mirroredInner = v[4]->GetTwin()->AsVertex();
    cSubDVertex* inner = mirroredInner;
    cSubDVertex* n = l.AddCornerFace(inner);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(CheckCage(l), "");
    EXPECT_EQ(l.GetFaces().GetCount(), 8u);
    EXPECT_TRUE(inner->IsMirrored());
    EXPECT_TRUE(n->IsMirrored());
    EXPECT_FALSE(inner->IsBoundaryVertex());
    EXPECT_FALSE(v[4]->IsBoundaryVertex());
}
