/*
 * Checks FitPlaneToPoints on both its outcomes: a plane with its RMS from four coplanar points,
 * and a refusal of two points that leaves the plane as it was.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <deque>

#include "fitting/fitplanetopoints.h"

namespace
{

std::deque<tFitPoint> Points(std::initializer_list<tVector3d> positions)
{
    std::deque<tFitPoint> points;
    // Points start inactive, so finding them active afterwards shows that the fit switched them on
    // in the caller's deque.
    for (const tVector3d& p : positions)
        points.push_back({p, tVector3d(), false, FLT_MAX});
    return points;
}

TEST(FitPlaneToPoints, CoplanarPointsGiveTheirPlaneWithZeroRms)
{
    auto points = Points({{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {0, 2, 3}});
    cPlane plane;
    double rms = -1;
    ASSERT_TRUE(FitPlaneToPoints(plane, points, &rms));
    EXPECT_NEAR(std::fabs(plane.normal.z), 1.0, 1e-12);
    // A point on the plane satisfies normal.p + d = 0, so z = 3 gives d = -3 * normal.z whichever
    // way the normal points.
    EXPECT_NEAR(plane.d, -3.0 * plane.normal.z, 1e-9);
    EXPECT_NEAR(rms, 0.0, 1e-9);
    EXPECT_NEAR(plane.SignedDistance(plane.origin), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(tVector3d(plane.xDirection).Dot(tVector3d(plane.normal))), 0.0, 1e-12);
    for (const tFitPoint& p : points)
        EXPECT_TRUE(p.active);
}

TEST(FitPlaneToPoints, TooFewPointsLeaveThePlaneAndReportNoRms)
{
    auto points = Points({{0, 0, 3}, {4, 0, 3}});
    cPlane plane;
    plane.Set(tVector3d(1, 2, 3), tVector3d(0, 1, 0), tVector3d(1, 0, 0), 5.0, 6.0);
    const tPlane<double> before = plane;
    double rms = 0;
    EXPECT_FALSE(FitPlaneToPoints(plane, points, &rms));
    // The RMS is written on failure too: FLT_MAX replaces the initial 0.
    EXPECT_EQ(rms, FLT_MAX);
    EXPECT_EQ(plane.d, before.d);
    EXPECT_EQ(plane.width, before.width);
    EXPECT_EQ(plane.normal.y, before.normal.y);
}

} // namespace
