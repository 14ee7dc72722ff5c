#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
using tCornerKey = std::array<std::tuple<float, float, float>, 4>;

// A description of the cage that ignores list order and addresses: each face's corner positions
// from its smallest corner on (orientation kept), with its mirrored flag, sorted.
std::vector<std::pair<tCornerKey, int>> Describe(const ST_CSubDSurface& s)
{
    std::vector<std::pair<tCornerKey, int>> faces;
    for (const cSubDFace& f : s.GetFaces())
    {
        tCornerKey key;
        const std::array<cSubDVertex*, 4> c = f.GetCorners();
        for (int k = 0; k < 4; ++k)
            key[k] = {c[k]->m_point.x, c[k]->m_point.y, c[k]->m_point.z};
        std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
        faces.emplace_back(key, f.m_mirrored);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

void ExpectMirroredHalfSound(const ST_CSubDSurface& s)
{
    EXPECT_EQ(CheckCage(s), "");
    for (const cSubDVertex& v : s.GetVertices())
    {
        const cSubDVertex* twin = v.GetTwin() ? v.GetTwin()->AsVertex() : nullptr;
        ASSERT_NE(twin, nullptr);
        if (v.IsOnSymmetryPlane())
        {
            EXPECT_EQ(twin, &v);
            EXPECT_EQ(v.m_mirrored, 0);
            continue;
        }
        EXPECT_NE(v.m_mirrored, twin->m_mirrored);
        EXPECT_FLOAT_EQ(twin->m_point.x, -v.m_point.x);
        EXPECT_FLOAT_EQ(twin->m_point.y, v.m_point.y);
    }
    for (const cSubDFace& f : s.GetFaces())
    {
        const cSubDFace* g = f.GetTwin() ? f.GetTwin()->AsFace() : nullptr;
        ASSERT_NE(g, nullptr);
        EXPECT_NE(f.m_mirrored, g->m_mirrored);
    }
}

TEST(MirrorSymmetry, ReflectionMatchesThePlaneEquation)
{
    cTestSubDSurface s;
    cPlane plane;
    plane.Set(tVector3d(0.0, 1.0, 2.0), tVector3d(0.0, 0.6, 0.8), tVector3d(1.0, 0.0, 0.0), 1.0, 1.0);
    s.SetSymmetryPlane(plane);
    ASSERT_TRUE(s.HasSymmetryPlane());
    const tVector3d n = plane.normal;
    for (const tVector3d p : {tVector3d(0, 0, 0), tVector3d(1, -2, 3), tVector3d(-5, 4, 0.5)})
    {
        const tVector3d expected = p - n * (2.0 * (n.Dot(p) + plane.d));
        const tVector3d got = s.GetMirrorTransform().TransformPoint(p);
        EXPECT_NEAR(got.x, expected.x, 1e-12);
        EXPECT_NEAR(got.y, expected.y, 1e-12);
        EXPECT_NEAR(got.z, expected.z, 1e-12);
    }
    // A plane without a unit normal keeps the old reflection and counts as no plane.
    const tMatrix34d before = s.GetMirrorTransform();
    cPlane bad = plane;
    bad.normal = tVector3d(0.0, 2.0, 0.0);
    s.SetSymmetryPlane(bad);
    EXPECT_FALSE(s.HasSymmetryPlane());
    EXPECT_EQ(std::vector<double>(before.e, before.e + 12),
              std::vector<double>(s.GetMirrorTransform().e, s.GetMirrorTransform().e + 12));
}

TEST(MirrorSymmetry, HalfCubeOnThePlaneRebuildsAClosedCubeTwiceAlike)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildHalfCube(s);
    v[0]->m_weight = 5.0;
    s.SetSymmetryPlane(PlaneX0());
    EXPECT_FALSE(s.RebuildMirroredHalf());
    EXPECT_EQ(s.GetVertices().GetCount(), 12u);
    EXPECT_EQ(s.GetEdges().GetCount(), 20u);
    EXPECT_EQ(s.GetFaces().GetCount(), 10u);
    EXPECT_TRUE(s.IsClosed());
    ExpectMirroredHalfSound(s);
    EXPECT_EQ(v[0]->GetTwin()->AsVertex()->m_weight, 1.0);
    // The edges along the plane are shared by a face and its image and are their own twins.
    cSubDEdge* onPlane = s.FindEdge(v[1], v[3]) ? s.FindEdge(v[1], v[3]) : s.FindEdge(v[3], v[1]);
    ASSERT_NE(onPlane, nullptr);
    EXPECT_EQ(onPlane->GetTwin(), onPlane);
    EXPECT_EQ(onPlane->m_mirrored, 0);

    const auto first = Describe(s);
    s.RebuildMirroredHalf();
    EXPECT_EQ(Describe(s), first);
    ExpectMirroredHalfSound(s);
    EXPECT_EQ(s.GetVertices().GetCount(), 12u);
    EXPECT_FALSE(s.RemoveOrphans());
}

TEST(MirrorSymmetry, FaceWhollyOnThePlaneGetsItsImageOverTheSameVertices)
{
    cTestSubDSurface s;
    cSubDVertex* c[4] = {AddPoint(s, 0, 0, 0), AddPoint(s, 0, 1, 0), AddPoint(s, 0, 1, 1), AddPoint(s, 0, 0, 1)};
    for (cSubDVertex* v : c)
        v->SetOnSymmetryPlane();
    s.AddFace(c[0], c[1], c[2], c[3]);
    s.SetSymmetryPlane(PlaneX0());
    for (int pass = 0; pass < 2; ++pass)
    {
        s.RebuildMirroredHalf();
        EXPECT_EQ(s.GetVertices().GetCount(), 4u);
        ASSERT_EQ(s.GetFaces().GetCount(), 2u);
        for (const cSubDEdge& e : s.GetEdges())
            EXPECT_EQ(e.GetFaceCount(), 2u);
        ExpectMirroredHalfSound(s);
    }
}

// Two primary faces already share an edge on the plane, so neither image can be added: nothing
// the twin links name is deleted, and the unused image vertices go with their links.
TEST(MirrorSymmetry, RefusedImageFacesLeaveNoDanglingTwins)
{
    cTestSubDSurface s;
    cSubDVertex* a = AddPoint(s, 0, 0, 0);
    cSubDVertex* b = AddPoint(s, 0, 1, 0);
    a->SetOnSymmetryPlane();
    b->SetOnSymmetryPlane();
    s.AddFace(a, b, AddPoint(s, -1, 1, 1), AddPoint(s, -1, 0, 1));
    s.AddFace(b, a, AddPoint(s, -1, 0, -1), AddPoint(s, -1, 1, -1));
    cSubDFace* free =
        s.AddFace(AddPoint(s, -3, 0, 0), AddPoint(s, -3, 1, 0), AddPoint(s, -4, 1, 0), AddPoint(s, -4, 0, 0));
    s.SetSymmetryPlane(PlaneX0());
    for (int pass = 0; pass < 2; ++pass)
    {
        s.RebuildMirroredHalf();
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), 4u);
        EXPECT_EQ(s.GetVertices().GetCount(), 14u);
        EXPECT_NE(free->GetTwin(), nullptr);
        for (const cSubDVertex& v : s.GetVertices())
        {
            if (!v.IsOnSymmetryPlane() && !v.GetTwin())
            {
                EXPECT_EQ(v.m_mirrored, 0);
            }
        }
    }
    EXPECT_FALSE(s.RemoveOrphans());
}

// While a loader's vertex table is open, a vertex the rebuild deletes leaves a null entry rather
// than a pointer to a node that the next vertex reuses.
TEST(MirrorSymmetry, LoadTableNeverNamesARemovedVertex)
{
    cTestSubDSurface s;
    s.BeginNewVertices();
    BuildHalfCube(s);
    AddPoint(s, -5, 0, 0);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_EQ(s.GetNewVertexCount(), 13u);
    EXPECT_EQ(s.GetNewVertex(8), nullptr);
    for (std::uint32_t i = 0; i < s.GetNewVertexCount(); ++i)
    {
        if (i != 8)
        {
            EXPECT_TRUE(s.GetVertices().Contains(s.GetNewVertex(i))) << i;
        }
    }
    ExpectMirroredHalfSound(s);
}

TEST(MirrorSymmetry, WithoutAPlaneRebuildOnlyDropsMirroredElements)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildCube(s);
    v[7]->m_mirrored = 1;
    s.RebuildMirroredHalf();
    EXPECT_EQ(s.GetFaces().GetCount(), 3u);
    EXPECT_EQ(s.GetVertices().GetCount(), 7u);
    EXPECT_FALSE(s.GetVertices().Contains(v[7]));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_FALSE(s.IsClosed());
    // Every boundary vertex left has three edges, so none is flagged as an irregular boundary.
    for (const cSubDVertex& u : s.GetVertices())
        EXPECT_FALSE(u.IsBoundaryExtraordinary());
}

TEST(MirrorSymmetry, RemoveSymmetryKeepsOrDropsTheMirroredHalf)
{
    for (const bool keep : {true, false})
    {
        cTestSubDSurface s;
        BuildHalfCube(s);
        s.SetSymmetryPlane(PlaneX0());
        s.RebuildMirroredHalf();
        s.RemoveSymmetry(keep);
        EXPECT_FALSE(s.HasSymmetryPlane());
        EXPECT_EQ(s.GetFaces().GetCount(), keep ? 10u : 5u);
        EXPECT_EQ(s.GetVertices().GetCount(), keep ? 12u : 8u);
        EXPECT_EQ(CheckCage(s), "");
        for (const cSubDVertex& v : s.GetVertices())
        {
            EXPECT_EQ(v.GetTwin(), nullptr);
            EXPECT_EQ(v.m_mirrored, 0);
            EXPECT_FALSE(v.IsOnSymmetryPlane());
        }
        for (const cSubDFace& f : s.GetFaces())
            EXPECT_EQ(f.GetTwin(), nullptr);
        // No element counts as mirrored any more, so a rebuild without a plane keeps everything.
        s.RebuildMirroredHalf();
        EXPECT_EQ(s.GetFaces().GetCount(), keep ? 10u : 5u);
    }
}

TEST(MirrorSymmetry, PlaceOnSymmetryPlaneMovesSelectedBoundaryEdgesOntoThePlane)
{
    cTestSubDSurface s;
    cSubDVertex* near = AddPoint(s, -0.5f, 0, 0);
    cSubDVertex* onPlane = AddPoint(s, 1e-8f, 1, 0);
    cSubDVertex* far0 = AddPoint(s, -2, 1, 0);
    cSubDVertex* far1 = AddPoint(s, -2, 0, 0);
    s.AddFace(near, onPlane, far0, far1);
    s.SetSymmetryPlane(PlaneX0());
    s.FindEdge(near, onPlane)->SetState(ST_ISubDElement::StateSelected);
    s.FindEdge(far0, far1)->SetState(ST_ISubDElement::StateSecondSelection);
    s.PlaceOnSymmetryPlane();
    EXPECT_FLOAT_EQ(near->m_point.x, 0.0f);
    EXPECT_EQ(onPlane->m_point.x, 1e-8f);
    EXPECT_TRUE(near->IsOnSymmetryPlane() && onPlane->IsOnSymmetryPlane());
    EXPECT_TRUE(far0->IsOnSymmetryPlane());
    EXPECT_FALSE(s.FindEdge(near, onPlane)->HasState(3));
    ExpectMirroredHalfSound(s);
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);
    EXPECT_EQ(s.GetVertices().GetCount(), 4u);
    // Now every edge has two faces or a mirrored end: a second call finds nothing to place.
    s.FindEdge(near, onPlane)->SetState(ST_ISubDElement::StateSelected);
    s.PlaceOnSymmetryPlane();
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);
}
} // namespace
