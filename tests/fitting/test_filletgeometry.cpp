#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "fitting/sections/filletgeometry.h"

namespace
{
const double kRoot2 = std::sqrt(2.0);

void ExpectNear(const tVector3d& actual, const tVector3d& expected, double tolerance = 1e-9)
{
    EXPECT_LT((actual - expected).Length(), tolerance) << actual.x << " " << actual.y << " " << actual.z;
}

// Two lines meeting at a right angle in (2, 3), given through the corner as the corner tool does.
// A point delta inside the angle along the bisector is the middle of the fillet of radius
// delta / (sqrt 2 - 1); a point mirrored across either line is brought back first.
TEST(FilletGeometry, ArcThroughAPointInsideARightAngle)
{
    const tVector3d corner(2, 3, 5), da(1, 0, 0), db(0, 1, 0);
    const double delta = 0.5, r = delta / (kRoot2 - 1);
    const tVector3d inside(2 + delta / kRoot2, 3 + delta / kRoot2, 0);
    for (const tVector3d& t :
         {inside, tVector3d(inside.x, 3 - delta / kRoot2, 0), tVector3d(2 - delta / kRoot2, inside.y, 0)})
    {
        tVector3d p1, m, p2;
        std::uint8_t flag = 7;
        ASSERT_TRUE(FilletArcThroughPoint(corner, da, corner, db, t, p1, m, p2, -FLT_MAX, flag));
        EXPECT_EQ(flag, 1);
        ExpectNear(p1, tVector3d(2 + r, 3, 0));
        ExpectNear(p2, tVector3d(2, 3 + r, 0));
        ExpectNear(m, inside);
    }
}

TEST(FilletGeometry, ArcThroughAPointFailures)
{
    const tVector3d corner(0, 0, 0), da(1, 0, 0), db(0, 1, 0), t(0.3, 0.3, 0);
    tVector3d p1, m, p2;
    std::uint8_t flag = 0;
    // The radius (about 1.45) rounds down to 0 with a step of 2.
    EXPECT_FALSE(FilletArcThroughPoint(corner, da, corner, db, t, p1, m, p2, 2.0, flag));
    // With a step of 1 the radius rounds to 1.
    ASSERT_TRUE(FilletArcThroughPoint(corner, da, corner, db, t, p1, m, p2, 1.0, flag));
    ExpectNear(p1, tVector3d(1, 0, 0));
    // Parallel lines through one point have no circle between them.
    EXPECT_FALSE(FilletArcThroughPoint(corner, da, corner, da, t, p1, m, p2, -FLT_MAX, flag));
}

TEST(FilletGeometry, ArcThroughAPointBetweenSegmentEndsAndParallelLines)
{
    tVector3d p1, m, p2;
    std::uint8_t flag = 1;
    // Segment ends short of the corner: the corner lies ahead of both.
    ASSERT_TRUE(FilletArcThroughPoint(tVector3d(-10, 0, 0), tVector3d(1, 0, 0), tVector3d(0, -10, 0),
                                      tVector3d(0, 1, 0), tVector3d(-1, -1, 0), p1, m, p2, 0.0, flag));
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(p1.y, 0.0, 1e-9);
    EXPECT_NEAR(p2.x, 0.0, 1e-9);
    EXPECT_NEAR(p1.x, p2.y, 1e-9);
    // Parallel lines 4 apart: the half circle of radius 2 through T, centred midway.
    ASSERT_TRUE(FilletArcThroughPoint(tVector3d(0, 0, 0), tVector3d(1, 0, 0), tVector3d(0, 4, 0), tVector3d(1, 0, 0),
                                      tVector3d(10, 2, 0), p1, m, p2, 0.0, flag));
    ExpectNear(p1, tVector3d(8, 0, 0));
    ExpectNear(p2, tVector3d(8, 4, 0));
    ExpectNear(m, tVector3d(6, 2, 0));
}

TEST(FilletGeometry, ArcsByRadiusAndTangentLengthAndTheMirroredCorner)
{
    const tVector3d origin(0, 0, 0), da(1, 0, 0), db(0, 1, 0);
    tVector3d p1, m, p2, c;
    ASSERT_TRUE(FilletArcByRadius(origin, da, origin, db, 2.0, p1, m, p2, c));
    ExpectNear(p1, tVector3d(2, 0, 0));
    ExpectNear(p2, tVector3d(0, 2, 0));
    ExpectNear(c, tVector3d(2, 2, 0));
    EXPECT_NEAR((m - c).Length(), 2.0, 1e-9);

    ASSERT_TRUE(FilletArcByTangentLength(tVector3d(3, 0, 0), da, tVector3d(0, 5, 0), db, p1, m, p2, true));
    ExpectNear(p1, tVector3d(3, 0, 0));
    ExpectNear(p2, tVector3d(0, 3, 0));
    EXPECT_NEAR((m - tVector3d(3, 3, 0)).Length(), 3.0, 1e-9);
    EXPECT_NEAR(m.x, m.y, 1e-9);

    tVector3d mirrored;
    ASSERT_TRUE(MirrorPointAtCorner(tVector3d(3, 0, 0), da, origin, db, mirrored));
    ExpectNear(mirrored, tVector3d(-3 / kRoot2, -3 / kRoot2, 0));
    EXPECT_FALSE(MirrorPointAtCorner(tVector3d(3, 0, 0), tVector3d(FLT_MAX, 0, 0), origin, db, mirrored));
    EXPECT_FALSE(MirrorPointAtCorner(tVector3d(3, 0, 0), da, origin, da, mirrored));
    EXPECT_FALSE(FilletArcByRadius(origin, da, origin, da, 2.0, p1, m, p2, c));
    EXPECT_FALSE(FilletArcByTangentLength(origin, da, origin, da, p1, m, p2, true));
}
} // namespace
