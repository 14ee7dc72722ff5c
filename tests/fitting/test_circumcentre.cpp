// The circle through three points that the circle fit and the arc curves share.

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "fitting/circumcentre.h"

namespace
{
void ExpectNear(const tVector3d& actual, const tVector3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}
} // namespace

TEST(CircumCentre, RightTriangleAndCollinearPoints)
{
    tVector3d centre;
    ASSERT_TRUE(CircumCentre({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, centre));
    // The right angle is at the origin, so the centre is the midpoint of the hypotenuse, sqrt(2)
    // from each corner.
    ExpectNear(centre, {1, 1, 0});
    EXPECT_NEAR(CircleRadiusThroughPoints({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, centre), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(CircleRadiusSquaredThroughPoints({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, centre), 2.0, 1e-12);

    // Collinear points still write the centre: it becomes their mean, (0 + 1 + 3) / 3 = 4 / 3 on
    // each axis. Callers must test the result, or the radius for -FLT_MAX.
    EXPECT_FALSE(CircumCentre({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, centre));
    ExpectNear(centre, {4.0 / 3, 4.0 / 3, 4.0 / 3});
    EXPECT_EQ(CircleRadiusThroughPoints({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, centre), -FLT_MAX);
}
