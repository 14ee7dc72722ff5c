/*
 * Checks picking a vertex on a mesh at a view position, and finding the centre of mesh vertices
 * within an aperture. Small hand-built triangles give exact answers for depth order, culling, ties
 * and misses, while grids and spheres exercise shared edges, view transforms and worker counts.
 * Most pick tests go through one helper that starts from a fresh result on each call, so an
 * untouched result can be told from a hit.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "appkernel/core/system/parallelfor.h"
#include "meshfixtures.h"
#include "polylines/pickmeshvertex.h"

namespace
{
// Triangles given as three corners each; the view looks down the z axis (depth = z).
std::unique_ptr<cMesh> Triangles(const std::vector<std::array<tVector3f, 3>>& list)
{
    // Corners are not shared between triangles: triangle i owns vertices 3i to 3i + 2, in list
    // order, so tests can predict vertex indices.
    std::vector<tVector3f> points;
    std::vector<std::array<unsigned, 3>> triangles;
    for (const auto& t : list)
    {
        const unsigned base = static_cast<unsigned>(points.size());
        points.insert(points.end(), t.begin(), t.end());
        triangles.push_back({base, base + 1, base + 2});
    }
    return MakeMesh(points, triangles);
}

std::array<tVector3f, 3> Flat(float z, bool facingUp = true)
{
    // Swapping the last two corners reverses the winding, so the normal points along -z while the
    // covered area stays the same.
    if (facingUp)
        return {tVector3f(0, 0, z), tVector3f(1, 0, z), tVector3f(0, 1, z)};
    return {tVector3f(0, 0, z), tVector3f(0, 1, z), tVector3f(1, 0, z)};
}

// A miss leaves the caller's hit pointer as it was, so a pointer reused across calls still holds
// the earlier triangle.
tVertex<float> Pick(cMesh& mesh, float px, float py, bool culling, cMeshTriangle** hit = nullptr,
                    const tMatrix34d& view = tMatrix34d(), tVector3f offset = {})
{
    tVertex<float> result;
    return PickMeshVertex(result, mesh, px, py, view, offset, 2.0, 2.0, culling, hit);
}

TEST(MeshPicking, DeepestVisibleTriangleWins)
{
    // The greatest z sits at the middle index, so neither taking the first triangle nor the last
    // would pass.
    auto mesh = Triangles({Flat(0), Flat(1), Flat(-1)});
    cMeshTriangle* hit = nullptr;
    tVertex<float> v = Pick(*mesh, 0.25f, 0.25f, true, &hit);
    EXPECT_EQ(hit, mesh->GetTriangle(1));
    EXPECT_FLOAT_EQ(v.x, 0.25f);
    EXPECT_FLOAT_EQ(v.z, 1.0f);
    EXPECT_EQ(v.nz, 1.0f);
    // Vertex 3 is the first corner of triangle 1.
    EXPECT_EQ(v.index, 3u);
    EXPECT_FALSE(v.flags & tVertex<float>::FlagInvalid);

    SetTriangleEnabled(mesh->GetTriangle(1), false);
    Pick(*mesh, 0.25f, 0.25f, true, &hit);
    EXPECT_EQ(hit, mesh->GetTriangle(0));

    // Outside every triangle: no hit, the output left alone.
    v = Pick(*mesh, 2.0f, 2.0f, true, &hit);
    EXPECT_EQ(v.x, FLT_MAX);
    EXPECT_TRUE(v.flags & tVertex<float>::FlagInvalid);
    EXPECT_EQ(hit, mesh->GetTriangle(0));
}

TEST(MeshPicking, CullingSkipsTrianglesFacingAway)
{
    // The triangle facing away has the greater z, so it wins as soon as culling is off.
    auto mesh = Triangles({Flat(0), Flat(1, false)});
    cMeshTriangle* hit = nullptr;
    Pick(*mesh, 0.25f, 0.25f, true, &hit);
    EXPECT_EQ(hit, mesh->GetTriangle(0));
    Pick(*mesh, 0.25f, 0.25f, false, &hit);
    EXPECT_EQ(hit, mesh->GetTriangle(1));
}

TEST(MeshPicking, EdgeOnTrianglesAndEmptyMeshesHitNothing)
{
    // This triangle lies in the plane y = 0 and projects to a line; culling is off below, so it
    // cannot be the reason for the miss.
    auto edgeOn = Triangles({{tVector3f(0, 0, 0), tVector3f(1, 0, 0), tVector3f(0, 0, 1)}});
    EXPECT_EQ(Pick(*edgeOn, 0.25f, 0.0f, false).x, FLT_MAX);
    cMesh empty;
    // A marker address that is only compared, never dereferenced; it shows that a miss does not
    // write the pointer.
    cMeshTriangle* hit = reinterpret_cast<cMeshTriangle*>(0x10);
    const tVertex<float> v = Pick(empty, 0, 0, false, &hit);
    EXPECT_EQ(v.x, FLT_MAX);
    EXPECT_TRUE(v.flags & tVertex<float>::FlagInvalid);
    EXPECT_EQ(hit, reinterpret_cast<cMeshTriangle*>(0x10));
}

TEST(MeshPicking, EqualDepthsAndSharedEdgesGoToTheLowerIndex)
{
    auto mesh = Triangles({Flat(0), Flat(0), Flat(0)});
    cMeshTriangle* hit = nullptr;
    Pick(*mesh, 0.25f, 0.25f, true, &hit);
    EXPECT_EQ(hit, mesh->GetTriangle(0));
    // On the shared diagonal of a quad both triangles are hit; the lower index wins.
    auto grid = MakeGrid(1);
    Pick(*grid, 0.5f, 0.5f, true, &hit);
    EXPECT_EQ(hit, grid->GetTriangle(0));
}

TEST(MeshPicking, AMeshWhollyInsideTheViewIsPicked)
{
    auto mesh = Triangles({Flat(0)});
    tVertex<float> result;
    // Called directly because the helper fixes both extents at 2.0; this also covers a null hit
    // pointer.
    PickMeshVertex(result, *mesh, 0.25f, 0.25f, tMatrix34d(), tVector3f(), 1000.0, 1000.0, true, nullptr);
    EXPECT_FLOAT_EQ(result.x, 0.25f);
    EXPECT_FALSE(result.flags & tVertex<float>::FlagInvalid);
}

TEST(MeshPicking, PlacementAndViewPlacementAreApplied)
{
    auto mesh = Triangles({Flat(0)});
    tMatrix34d placement;
    placement.SetTranslation(0, 0, 5);
    mesh->SetPlacement(placement);
    EXPECT_FLOAT_EQ(Pick(*mesh, 0.25f, 0.25f, true).z, 5.0f);

    // Looking down -x at a sphere: view x = world y, view y = world z, depth = world x.
    auto sphere = MakeSphere(40, 60);
    tMatrix34d view;
    view.SetAxes(tVector3d(0, 0, 1), tVector3d(1, 0, 0), tVector3d(0, 1, 0));
    cMeshTriangle* hit = nullptr;
    // The offset runs along world x, which is depth in this view, so the picked y and z stay at
    // 0.1 and 0.2.
    const tVertex<float> v = Pick(*sphere, 0.1f, 0.2f, true, &hit, view, tVector3f(0.5f, 0.0f, 0.0f));
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(v.y, 0.1f, 1e-5);
    EXPECT_NEAR(v.z, 0.2f, 1e-5);
    // On the unit sphere x = sqrt(1 - 0.1² - 0.2²), about 0.975; the tolerance allows for flat
    // facets.
    EXPECT_NEAR(v.x, std::sqrt(1 - 0.05), 3e-3);
    EXPECT_GT(v.nx, 0.9f);
}

TEST(MeshPicking, OneWorkerAndAllWorkersAgree)
{
    auto sphere = MakeSphere(80, 120);
    for (const float px : {0.0f, 0.31f, -0.57f, 0.9f})
    {
        cMeshTriangle *many = nullptr, *one = nullptr;
        const tVertex<float> a = Pick(*sphere, px, 0.1f, false, &many);
        tVertex<float> b;
        {
            // The inner block ends the limit's lifetime right after the second pick.
            const cParallelWorkerLimit limit(1);
            b = Pick(*sphere, px, 0.1f, false, &one);
        }
        EXPECT_EQ(many, one);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.z, b.z);
        // With culling off both sides of the sphere are candidates, and the one with greater z
        // must win.
        EXPECT_GT(a.z, 0.0f);
    }
}

TEST(MeshPicking, PointIsTheCentreOfTheVerticesInTheAperture)
{
    auto grid = MakeGrid(4);
    tVector3f p;
    // The aperture spans 0.5 to 1.5 on both axes, so it holds the single vertex (1, 1).
    PickMeshPoint(p, *grid, tMatrix34d(), tVector3f(1, 1, 0), 0.5f, 0.5f, 2);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    PickMeshPoint(p, *grid, tMatrix34d(), tVector3f(1.2f, 1, 0), 1.0f, 1.0f, 2);
    // Vertices x in {1, 2} (0.2 .. 2.2 around the offset) and y in {0, 1, 2}.
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    // Rows hold five vertices, so index 6 is 1 * 5 + 1. Hiding it leaves the aperture empty.
    grid->GetVertex(6)->SetVisible(false); // (1, 1)
    PickMeshPoint(p, *grid, tMatrix34d(), tVector3f(1, 1, 0), 0.5f, 0.5f, 16);
    // An empty aperture overwrites the earlier point with x = FLT_MAX and zeros, so x is what
    // tells a miss.
    EXPECT_EQ(p.x, FLT_MAX);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}
} // namespace
