/*
 * Checks what shapes share when they work on meshes: picking a point on the display meshes,
 * walking a coloured region triangle by triangle, gathering its vertices for a fit, and the
 * interactive section plane. The walker hands out triangles through Start and then Next until
 * null, and the gathering must give each vertex once even where regions meet. The section plane
 * refuses changes until Activate has been called.
 */
#include <gtest/gtest.h>

#include <set>

#include "fitting/cfitcontainer.h"
#include "primitives/shapes/cregionwalker.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "primitives/shapes/zdsphere.h"
#include "shapetesting.h"

using shapetest::ExpectNear;

namespace
{
// One triangle over the square [0, 2] x [0, 2] at height z, its first corner's index word 7 + z.
std::unique_ptr<cMesh> TriangleAt(float z, bool hidden = false)
{
    // The height goes into the index word so that a hit tells which mesh it came from: the
    // triangle at z = 3 carries 10.
    auto mesh = std::make_unique<cMesh>();
    mesh->AddVertex(0.0f, 0.0f, z, false, 1e-5f)->index = 7 + unsigned(z);
    mesh->AddVertex(2.0f, 0.0f, z, false, 1e-5f);
    mesh->AddVertex(0.0f, 2.0f, z, false, 1e-5f);
    mesh->AddTriangle(0u, 1u, 2u)->normal = tVector3f(0, 0, 1);
    SetTriangleEnabled(mesh->GetTriangle(0), !hidden);
    return mesh;
}

TEST(Surface, PickWithoutDisplayMeshesFindsNothing)
{
    ZD_Sphere sphere;
    EXPECT_EQ(sphere.EnsureDisplay(), nullptr);
    const tVertex<float> hit = sphere.PickPoint(tMatrix34d(), tVector3f(), 0.5f, 0.5f);
    // A miss is reported as a vertex with x = FLT_MAX, not as an error, so callers must ask
    // IsInvalid first.
    EXPECT_EQ(hit.x, FLT_MAX);
    EXPECT_TRUE(hit.IsInvalid());
}

TEST(Surface, PickTakesTheFrontMostVisibleTriangle)
{
    ZD_Sphere sphere;
    sphere.AddDisplayMesh(TriangleAt(1.0f));
    sphere.AddDisplayMesh(TriangleAt(3.0f));
    sphere.AddDisplayMesh(TriangleAt(5.0f, true));
    // Under the identity view a larger z is nearer. The triangle at 5 would win but is hidden, so
    // the one at 3 is hit. The later pick at (1.5, 1.5) misses because x + y = 3 lies beyond the
    // slanted edge x + y = 2.
    const tVertex<float> hit = sphere.PickPoint(tMatrix34d(), tVector3f(0, 0, 0), 0.5f, 0.25f);
    EXPECT_FALSE(hit.IsInvalid());
    EXPECT_EQ(hit.GetPosition(), tVector3f(0.5f, 0.25f, 3.0f));
    EXPECT_EQ(hit.GetNormal(), tVector3f(0, 0, 1));
    EXPECT_EQ(hit.index, 10u);
    // Outside every triangle.
    EXPECT_TRUE(sphere.PickPoint(tMatrix34d(), tVector3f(), 1.5f, 1.5f).IsInvalid());
    // Any change drops the display meshes.
    sphere.Set({0, 0, 0}, 1.0);
    EXPECT_TRUE(sphere.GetDisplayMeshes().empty());
}

TEST(Surface, PointInTriangle)
{
    double u = 0, v = 0;
    EXPECT_TRUE(IsPointInTriangle2D(0.25, 0.5, 0, 0, 1, 0, 0, 1, u, v, 0.0));
    EXPECT_DOUBLE_EQ(u, 0.25);
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_TRUE(IsPointInTriangle2D(0.5, 0.5, 0, 0, 1, 0, 0, 1, u, v, 0.0)); // on the edge
    EXPECT_FALSE(IsPointInTriangle2D(0.6, 0.5, 0, 0, 1, 0, 0, 1, u, v, 0.0));
    // The corners lie on one line, so there is no area to divide by; the answer is false even
    // though the point is itself a corner.
    EXPECT_FALSE(IsPointInTriangle2D(0.0, 0.0, 0, 0, 1, 1, 2, 2, u, v, 0.1)); // degenerate
}

// A 4 x 3 grid: column 0 uncoloured, columns 1-2 colour 8, column 3 colour 9.
class RegionWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 24 triangles in all; colour 8 covers 2 columns x 3 rows x 2 = 12 of them.
        shapetest::BuildGridMesh(
            m_Mesh, 4, 3, [](unsigned i, unsigned j) { return tVector3d(i, j, 0); },
            [](unsigned i, unsigned) { return i == 0   ? cMeshTriangle::NoRegion
                                              : i == 3 ? 9u
                                                       : 8u; });
    }
    // Triangle index of cell (i, j), first half.
    static std::uint32_t Cell(unsigned i, unsigned j) { return 2 * (j * 4 + i); }
    cMesh m_Mesh;
};

TEST_F(RegionWalk, VisitsEachTriangleOfTheColourOnce)
{
    // Only the seed gets a label before the walk; the other eleven triangles have to receive it
    // from the walker.
    m_Mesh.GetTriangle(Cell(1, 0))->SetRegionLabel(3);
    cRegionWalker walker(m_Mesh);
    // A multiset keeps repeated visits, which a plain set would hide.
    std::multiset<cMeshTriangle*> seen;
    for (cMeshTriangle* t = walker.Start(m_Mesh.GetTriangle(Cell(1, 0))); t; t = walker.Next())
        seen.insert(t);
    EXPECT_EQ(seen.size(), 12u);
    for (cMeshTriangle* t : seen)
    {
        EXPECT_EQ(seen.count(t), 1u);
        EXPECT_EQ(t->GetRegion(), 8u);
        EXPECT_EQ(t->GetRegionLabel(), 3); // the seed's label over the region
        // Once the walk has run to its null end, no triangle it visited may still be marked.
        EXPECT_FALSE(t->IsMarked());
    }
}

TEST_F(RegionWalk, AnUncolouredSeedWalksNothing)
{
    cRegionWalker walker(m_Mesh);
    EXPECT_EQ(walker.Start(m_Mesh.GetTriangle(Cell(0, 1))), nullptr);
    // After a refused Start the walker must be empty, so Next gives null as well.
    EXPECT_EQ(walker.Next(), nullptr);
    EXPECT_EQ(walker.Start(nullptr), nullptr);
}

TEST_F(RegionWalk, GatheringAddsEachVertexOnce)
{
    cFitContainer fit;
    // Two seeds of colour 8 and one of colour 9: columns 1..4 of vertices, 4 rows each.
    EXPECT_EQ(GatherSeedRegionPoints(m_Mesh, {Cell(1, 0), Cell(2, 2), Cell(3, 1), 999}, fit), 16u);
    // Colour 8 touches 12 vertices and colour 9 touches 8; the 4 on their common border count
    // once, leaving 16. The second seed of colour 8 adds nothing, and 999 is beyond the 24
    // triangles and is skipped.
    EXPECT_EQ(fit.GetPointCount(), 16u);
}

TEST(SectionPlane, NewPlaneIsInactiveAndRefusesChanges)
{
    ST_CInteractiveSectionPlane plane;
    EXPECT_FALSE(plane.IsActive());
    EXPECT_FALSE(plane.MoveTo({1, 2, 3}));
    EXPECT_FALSE(plane.SetNormal({1, 0, 0}));
    EXPECT_FALSE(plane.SetXDirection({0, 1, 0}));
    // The refused calls above must leave the initial values untouched.
    ExpectNear(plane.GetThroughPoint(), {0, 0, 0});
    ExpectNear(plane.GetPlane().normal, {0, 0, 1});
    ExpectNear(plane.GetPlane().xDirection, {1, 0, 0});
    EXPECT_EQ(plane.GetPlane().width, 30.0);
    EXPECT_EQ(plane.GetSize(), 1.0);
}

TEST(SectionPlane, ActivateMoveAndReorient)
{
    ST_CInteractiveSectionPlane plane;
    // The size is used for both half extents, replacing the initial 30.
    ASSERT_TRUE(plane.Activate({1, 2, 3}, 5.0));
    ExpectNear(plane.GetPlane().origin, {1, 2, 3});
    EXPECT_EQ(plane.GetPlane().width, 5.0);
    EXPECT_EQ(plane.GetPlane().height, 5.0);
    ExpectNear(plane.GetPlane().normal, {0, 0, 1});
    ASSERT_TRUE(plane.MoveTo({4, 5, 6}));
    ExpectNear(plane.GetHandleBase(), {4, 5, 6});
    ExpectNear(plane.GetPlane().origin, {4, 5, 6});

    struct stCase
    {
        tVector3d normal, x;
    };
    // When no X direction is passed, the expected one is the first world axis at right angles to
    // the normal: for {0.6, 0.8, 0} neither X nor Y qualifies, so it is Z.
    const stCase cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0.6, 0.8, 0}, {0, 0, 1}}};
    for (const stCase& c : cases)
    {
        ASSERT_TRUE(plane.SetNormal(c.normal));
        ExpectNear(plane.GetPlane().xDirection, c.x);
    }
    const tVector3d x(0, 0.6, 0.8);
    // An X direction that already lies in the plane is taken as given, ahead of the automatic
    // choice.
    ASSERT_TRUE(plane.SetNormal({1, 0, 0}, &x));
    ExpectNear(plane.GetPlane().xDirection, x);
    // The input need not have unit length; (0, 1, 1) is stored divided by the square root of 2.
    ASSERT_TRUE(plane.SetXDirection({0, 1, 1}));
    ExpectNear(plane.GetPlane().xDirection, tVector3d(0, 1, 1) * (1.0 / std::sqrt(2.0)));
}

TEST(SectionPlane, SetNormalKeepsTheThroughPointOnThePlane)
{
    ST_CInteractiveSectionPlane plane;
    plane.Activate({0, 0, 0}, 2.0);
    plane.MoveTo({1, 1, 1});
    // The handle base can be set apart from the plane: (9, 9, 9) is not on z = 1. The rule checked
    // next concerns the through point alone.
    plane.SetHandleBase({9, 9, 9});
    ASSERT_TRUE(plane.SetNormal({0, 0, 1}));
    EXPECT_NEAR(plane.GetPlane().SignedDistance(plane.GetThroughPoint()), 0.0, 1e-12);
    ST_CInteractiveSectionPlane copy = plane;
    // A copy has to carry the separately set handle base too, not rebuild it from the plane's
    // origin.
    ExpectNear(copy.GetHandleBase(), {9, 9, 9});
    ExpectNear(copy.GetPlane().origin, plane.GetPlane().origin);
}
} // namespace
