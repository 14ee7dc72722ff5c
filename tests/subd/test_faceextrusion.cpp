#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

struct stCounts
{
    std::uint32_t vertices, edges, faces;
};

stCounts Count(const ST_CSubDSurface& s)
{
    return {s.GetVertices().GetCount(), s.GetEdges().GetCount(), s.GetFaces().GetCount()};
}
} // namespace

TEST(FaceExtrusion, OneFaceOfACube)
{
    cTestSubDSurface s;
    BuildCube(s);
    cSubDFace* f = &*s.GetFaces().begin();
    const std::array<cSubDVertex*, 4> c = f->GetCorners();
    f->SetState(Selected);
    const stCounts before = Count(s);
    std::vector<cSubDFace*> top;
    ASSERT_TRUE(s.ExtrudeFaces({}, top));
    EXPECT_EQ(CheckCage(s), "");
    const stCounts after = Count(s);
    EXPECT_EQ(after.vertices, before.vertices + 4);
    EXPECT_EQ(after.edges, before.edges + 8);
    EXPECT_EQ(after.faces, before.faces + 4);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_NE(top[0], nullptr);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NE(top[0]->GetCorner(k), c[k]);
        EXPECT_EQ(top[0]->GetCorner(k)->m_point.GetPosition(), c[k]->m_point.GetPosition());
    }
    EXPECT_TRUE(s.IsClosed());
}

TEST(FaceExtrusion, AdjacentFacesExtrudeAsOneRegion)
{
    // Two neighbouring faces of a closed cage and a 2 x 2 block of an open grid: the walls
    // between them go, their tops weld into one piece and the shared old edges are removed.
    struct stCase
    {
        int nx, ny;
        std::vector<int> faces; // indices in face-list order
        std::uint32_t topVertices, sideFaces;
    };
    for (const stCase& c : {stCase{3, 1, {0, 1}, 6, 6}, stCase{3, 3, {0, 1, 3, 4}, 9, 8}})
    {
        cTestSubDSurface s;
        BuildGrid(s, c.nx, c.ny);
        const std::vector<cSubDFace*> faces = s.GetFaces().Snapshot();
        for (int i : c.faces)
            faces[i]->SetState(Selected);
        const std::uint32_t before = s.GetFaces().GetCount();
        std::vector<cSubDFace*> top;
        ASSERT_TRUE(s.ExtrudeFaces({}, top));
        EXPECT_EQ(CheckCage(s), "");
        ASSERT_EQ(top.size(), c.faces.size());
        std::set<const cSubDVertex*> corners;
        for (const cSubDFace* t : top)
        {
            ASSERT_NE(t, nullptr);
            for (const cSubDVertex* v : t->GetCorners())
                corners.insert(v);
        }
        EXPECT_EQ(corners.size(), c.topVertices);
        EXPECT_EQ(s.GetFaces().GetCount(), before + c.sideFaces);
        // The top is one connected patch: every edge between two top faces is shared.
        std::uint32_t shared = 0;
        for (const cSubDEdge& e : s.GetEdges())
            if (e.m_face[0] && e.m_face[1] && std::count(top.begin(), top.end(), e.m_face[0]) &&
                std::count(top.begin(), top.end(), e.m_face[1]))
                ++shared;
        EXPECT_EQ(shared, c.faces.size() == 2 ? 1u : 4u);
    }
}

TEST(FaceExtrusion, OpenBoundaryAndNothingSelected)
{
    cTestSubDSurface s;
    BuildGrid(s, 1, 1);
    s.GetEdges().begin()->SetMark(1);
    std::vector<cSubDFace*> top;
    EXPECT_FALSE(s.ExtrudeFaces({}, top));
    EXPECT_TRUE(top.empty());
    EXPECT_FALSE(s.GetEdges().begin()->HasMark(1));
    EXPECT_EQ(s.GetFaces().GetCount(), 1u);

    // A face on the open boundary: its side faces stand on the old open edges, one face each.
    const std::vector<cSubDEdge*> open = s.GetEdges().Snapshot();
    s.GetFaces().begin()->SetState(Selected);
    ASSERT_TRUE(s.ExtrudeFaces({}, top));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), 5u);
    for (const cSubDEdge* e : open)
    {
        ASSERT_TRUE(s.GetEdges().Contains(e));
        EXPECT_EQ(e->GetFaceCount(), 1u);
        EXPECT_NE(e->m_face[0], top[0]);
    }
}

TEST(FaceExtrusion, MirroredFaceExtrudesThroughItsTwin)
{
    cTestSubDSurface s;
    BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    // The mirrored face at x = +1.
    cSubDFace* mirrored = nullptr;
    for (cSubDFace& f : s.GetFaces())
        if (f.IsMirrored() && f.GetCorner(0)->m_point.x == 1.0f && f.GetCorner(2)->m_point.x == 1.0f)
            mirrored = &f;
    ASSERT_NE(mirrored, nullptr);
    mirrored->SetState(Selected);
    std::vector<cSubDFace*> top;
    ASSERT_TRUE(s.ExtrudeFaces({}, top));
    EXPECT_EQ(CheckCage(s), "");
    // Ten faces become eighteen: each half extrudes its face at x = -1 or x = +1.
    EXPECT_EQ(s.GetFaces().GetCount(), 18u);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_FALSE(top[0]->IsMirrored());
    EXPECT_NE(top[0]->GetTwin(), nullptr);
    EXPECT_TRUE(s.IsClosed());
}

TEST(FaceExtrusion, InsetKeepsTheCagesCreases)
{
    // Two neighbouring faces of a 3 x 1 strip inset as one region: inner vertices halfway to the
    // face centres, the shared wall welded at its midpoint, and a crease elsewhere kept.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 1);
    cSubDEdge* crease = v[3]->FindEdgeTo(v[7]);
    crease->m_crease = 1;
    const std::vector<cSubDFace*> faces = s.GetFaces().Snapshot();
    faces[0]->SetState(Selected);
    faces[1]->SetState(Selected);
    std::vector<cSubDFace*> made;
    ASSERT_TRUE(s.InsetFaces(made));
    EXPECT_EQ(CheckCage(s), "");
    ASSERT_EQ(made.size(), 2u + 6u);
    EXPECT_EQ(s.GetFaces().GetCount(), 1u + 8u);
    EXPECT_TRUE(s.GetEdges().Contains(crease));
    EXPECT_TRUE(crease->IsCrease());
    std::set<std::pair<float, float>> inner;
    for (int i = 0; i < 2; ++i)
        for (const cSubDVertex* c : made[i]->GetCorners())
            inner.insert({c->m_point.x, c->m_point.y});
    // Corners (0,0) and (1,0) of face 0 go halfway to (0.5, 0.5); the two copies of (1,0) weld
    // at the midpoint of (0.75, 0.25) and (1.25, 0.25).
    const std::set<std::pair<float, float>> expected = {{0.25f, 0.25f}, {1.0f, 0.25f}, {1.75f, 0.25f},
                                                        {0.25f, 0.75f}, {1.0f, 0.75f}, {1.75f, 0.75f}};
    EXPECT_EQ(inner, expected);
}
