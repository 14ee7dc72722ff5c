// The exact tests of the octree of inspection faces: triangle against unit cube, the signed
// point-to-triangle distance with its regions and edge bits.
#include <gtest/gtest.h>

#include <cfloat>

#include "appkernel/core/spatial/pointtotrianglecomparator.h"
#include "appkernel/core/spatial/triangleunitcube.h"

TEST(TriangleUnitCube, CasesOfTheTest)
{
    struct Case
    {
        const char* what;
        tVector3d a, b, c;
        bool expected;
    };
    // The cube spans -0.5 to 0.5, and touching counts as meeting. In the corner case the
    // coordinates of every vertex add up to 1.8, while no point of the cube exceeds 1.5, although
    // no single face plane has the whole triangle beyond it.
    const Case cases[] = {
        {"corner inside", {0.1, 0.1, 0.1}, {3, 0, 0}, {0, 3, 0}, true},
        {"all beyond +x", {0.6, -1, -1}, {0.7, 1, 0}, {0.9, 0, 1}, false},
        {"edge crosses the cube", {-2, 0, 0}, {2, 0, 0}, {0, 5, 5}, true},
        {"large triangle through the centre", {-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, true},
        {"beyond an edge bevel", {0.6, 0.6, -1}, {0.6, 0.6, 1}, {1.5, 0.4, 0}, false},
        {"beyond a corner bevel", {0.8, 0.8, 0.2}, {0.2, 0.8, 0.8}, {0.8, 0.2, 0.8}, false},
        {"touching a face", {0.5, -0.2, -0.2}, {1, 0.2, 0}, {1, -0.2, 0.3}, true},
        {"plane near a corner, missing", {0.55, 0.55, 0.55}, {2, 0, 0.6}, {0, 2, 0.6}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleIntersectsUnitCube(c.a, c.b, c.c), c.expected) << c.what;
}

TEST(PointToTriangleDistance, RegionsSignsAndEdgeBits)
{
    const tVector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), n(0, 0, 1);
    using C = PointToTriangleComparator;
    struct Case
    {
        tVector3f p;
        std::uint8_t region;
        tVector3d closest;
        std::uint8_t edgeBits;
    };
    // In these cases the region is the sum of 1 for AB, 2 for BC and 4 for CA over the edges the
    // point lies beyond: (3, -1) is beyond AB and BC, so region 3. The bits tell which edges the
    // closest point lies on, so the corner point (0, 0, 0) has region 0 but two bits.
    const Case cases[] = {
        {{0.25f, 0.25f, 2}, 0, {0.25, 0.25, 0}, 0},         {{0, 0, 0}, 0, {0, 0, 0}, C::EdgeAB | C::EdgeCA},
        {{0.5f, -1, 0}, 1, {0.5, 0, 0}, C::EdgeAB},         {{1, 1, -1}, 2, {0.5, 0.5, 0}, C::EdgeBC},
        {{3, -1, 0}, 3, {1, 0, 0}, C::EdgeAB | C::EdgeBC},  {{-1, 0.5f, 0}, 4, {0, 0.5, 0}, C::EdgeCA},
        {{-1, -1, 1}, 5, {0, 0, 0}, C::EdgeAB | C::EdgeCA}, {{-1, 3, 0}, 6, {0, 1, 0}, C::EdgeBC | C::EdgeCA},
    };
    for (const Case& k : cases)
    {
        // Values no case expects, so an output left unwritten is noticed.
        std::uint8_t region = 99, bits = 99;
        tVector3d q;
        const double d = C::Distance(k.p, a, b, c, n, FLT_MAX, region, q, &bits);
        EXPECT_EQ(region, k.region) << k.p.x << " " << k.p.y;
        EXPECT_EQ(bits, k.edgeBits) << k.p.x << " " << k.p.y;
        EXPECT_NEAR(q.x, k.closest.x, 1e-7);
        EXPECT_NEAR(q.y, k.closest.y, 1e-7);
        EXPECT_NEAR(std::fabs(d), (tVector3d(k.p) - k.closest).Length(), 1e-7);
        // The sign follows the side of the normal; a point in the plane counts as positive.
        EXPECT_EQ(d < 0, k.p.z < 0);
    }
    std::uint8_t region = 0;
    tVector3d untouched(7, 7, 7);
    // The plane is 5 away and the limit is 1, so FLT_MAX comes back and the closest point keeps
    // its old value. The edge bits may be left out.
    EXPECT_EQ(C::Distance({0.2f, 0.2f, 5}, a, b, c, n, 1.0, region, untouched), FLT_MAX);
    EXPECT_EQ(untouched.x, 7);
}
