// The predicates kept with the point evaluator: ray against triangle, triangle against box, and
// the inside test of a closed mesh.
#include <gtest/gtest.h>

#include <cfloat>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/meshinsidetest.h"
#include "tests/support/meshbuilders.h"

TEST(IntersectRayTriangle, HitsEdgesAndCornersButNotNearlyParallelRays)
{
    const tVector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), n(0, 0, 1);
    struct Case
    {
        tVector3d o, r;
        bool hit;
        double parameter;
    };
    const Case cases[] = {
        {{0.2, 0.2, 1}, {0, 0, -1}, true, 1},            // inside
        {{0.5, 0.5, -2}, {0, 0, 1}, true, 2},            // on the hypotenuse
        {{1, 0, 3}, {0, 0, -1}, true, 3},                // on a corner
        {{0.2, 0.2, 1}, {0, 0, 1}, true, -1},            // behind the origin: answered, negative
        {{0.6, 0.6, 1}, {0, 0, -1}, false, 1},           // beyond the hypotenuse
        {{0.2, 0.2, 1}, {1, 0, -0.009}, false, FLT_MAX}, // within 0.57 degrees of the plane
    };
    for (const Case& k : cases)
    {
        tVector3d hit;
        double u = 0;
        EXPECT_EQ(IntersectRayTriangle(k.o, k.r, a, b, c, n, hit, u), k.hit) << k.o.x << " " << k.o.y;
        EXPECT_NEAR(u, k.parameter, 1e-12);
    }
}

TEST(TriangleBoxOverlap, SeparatingAxes)
{
    const tAlignedBBox<double> box(tVector3d(0, 0, 0), tVector3d(1, 1, 1));
    struct Case
    {
        tVector3f a, b, c;
        bool overlap;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {3, 0, 0}, {0, 3, 0}, true},                       // a corner inside
        {{1, -1, -1}, {1, 2, 0}, {1, 0, 2}, true},                              // touching the face x = 1
        {{1.1f, 0, 0}, {3, 0, 0}, {2, 1, 0}, false},                            // beside the box on x
        {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}, true},                   // covers the box, no corner inside
        {{2.2f, 0, 0.5f}, {0, 2.2f, 0.5f}, {2, 2, 0.5f}, false},                // beyond the corner, on an edge axis
        {{2.2f, 2.2f, -1.1f}, {2.2f, -1.1f, 2.2f}, {-1.1f, 2.2f, 2.2f}, false}, // plane past the far corner
        {{2, 2, -1}, {2, -1, 2}, {-1, 2, 2}, true},                             // plane through the far corner
    };
    for (const Case& k : cases)
        EXPECT_EQ(TriangleBoxOverlap(box, k.a, k.b, k.c), k.overlap) << k.a.x << " " << k.a.y << " " << k.a.z;
}

TEST(IsPointOutsideMesh, ClosedSphere)
{
    cMesh sphere;
    meshtest::BuildSphere(sphere, 12, 24); // vertices on the +x axis: rays along x pass through them
    sphere.FinishMesh(false);
    struct Case
    {
        tVector3d p;
        bool outside;
    };
    const Case cases[] = {
        {{0, 0, 0}, false}, {{0.5, 0, 0}, false}, {{0, 0, 0.9}, false},   {{0.99, 0.2, 0}, true},
        {{5, 5, 5}, true},  {{0, 0, 1.2}, true},  {{-0.99, 0, 0}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(IsPointOutsideMesh(sphere, k.p, 0.001), k.outside) << k.p.x << " " << k.p.y << " " << k.p.z;
}
