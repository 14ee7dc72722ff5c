#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "fitting/cnewcylinderfit.h"
#include "fitting/minimizesimplex.h"
#include "quadricsamples.h"

namespace
{
using S = tQuadricSamples;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = S::kDegree;
const tVector3d kOblique = tVector3d(0.36, 0.48, 0.8);

struct stCylinderCase
{
    const char* name;
    tVector3d point, axis;
    double radius, length, sector, sigma;
    int count;
    // Tolerances: axis angle (degrees), radius, distance of the fitted axis from the true one at
    // the fitted point, RMS against the noise normal to the surface.
    double angleTol, radiusTol, axisTol;
};

// Noise of 0.01 on every axis unless stated; seeded, so the errors are fixed, and each tolerance is
// three to ten times the error seen. On the partial turns the radius error is that of the
// least-squares cylinder of the noisy points itself (a refinement from the true cylinder ends at
// the same one), not a shortfall of the fit.
const stCylinderCase kCylinderCases[] = {
    {"AxisZ", {1, 2, 3}, {0, 0, 1}, 10, 20, 2 * kPi, 0.01, 2000, 0.02, 0.002, 0.005},
    {"Oblique", {5, -3, 8}, kOblique, 7, 30, 2 * kPi, 0.01, 2000, 0.02, 0.002, 0.005},
    {"QuarterTurn", {5, -3, 8}, kOblique, 7, 30, kPi / 2, 0.01, 2000, 0.01, 0.012, 0.012},
    // A 30 degree patch: the radius rests on the patch's slight curvature.
    {"Patch30Degrees", {5, -3, 8}, kOblique, 20, 15, kPi / 6, 0.01, 2000, 0.03, 0.1, 0.1},
    // Short against its radius: a ring one tenth of the radius high.
    {"ShortRing", {1, 2, 3}, {0.6, 0, 0.8}, 10, 1, 2 * kPi, 0.005, 2000, 0.12, 0.001, 0.002},
    // Long and thin: the quadric's squares of the axis stand far below the others.
    {"LongThin", {-40, 10, 0}, {0.8, 0.6, 0}, 1.5, 200, 2 * kPi, 0.01, 3000, 0.005, 0.002, 0.01},
    // Far from the origin, as scan coordinates often are.
    {"FarFromOrigin", {2500, -1800, 900}, kOblique, 12, 15, 2 * kPi, 0.02, 3000, 0.03, 0.003, 0.01},
};

class CylinderFitCases : public ::testing::TestWithParam<stCylinderCase>
{
};

// Every point is random in height and angle, so no two cases share a sampling pattern.
TEST_P(CylinderFitCases, RecoversKnownCylinder)
{
    const stCylinderCase& c = GetParam();
    S samples(11);
    cNewCylinderFit fit(samples.Cylinder(c.point, c.axis, c.radius, c.length, c.sector, c.count, c.sigma));
    tVector3d point, axis;
    double radius = 0.0;
    ASSERT_TRUE(fit.Fit(point, axis, radius));
    EXPECT_NEAR(axis.Length(), 1.0, 1e-12);
    EXPECT_LT(S::LineAngle(axis, c.axis) / kDeg, c.angleTol);
    EXPECT_NEAR(radius, c.radius, c.radiusTol);
    EXPECT_LT(S::DistanceFromLine(point, c.point, c.axis), c.axisTol);
    // Isotropic noise shows along the normal with its own sigma.
    EXPECT_NEAR(fit.GetRMS(point, axis, radius), c.sigma, 0.1 * c.sigma);
}

INSTANTIATE_TEST_SUITE_P(Cylinders, CylinderFitCases, ::testing::ValuesIn(kCylinderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Points on exact cylinders: an axis along a world axis (the quadric's diagonal gives it) and an
// oblique one (read from the mixed terms) come back to rounding level.
TEST(CylinderFit, ExactPointsAreRecoveredToRoundingLevel)
{
    for (const tVector3d& axisTrue : {tVector3d(0, 1, 0), kOblique})
    {
        S samples(3);
        const tVector3d pointTrue(4, -2, 7);
        cNewCylinderFit fit(samples.Cylinder(pointTrue, axisTrue, 6, 12, 2 * kPi, 400, 0.0));
        tVector3d point, axis;
        double radius = 0.0;
        ASSERT_TRUE(fit.Fit(point, axis, radius));
        EXPECT_LT(S::LineAngle(axis, axisTrue), 1e-8);
        EXPECT_NEAR(radius, 6.0, 1e-7);
        EXPECT_LT(S::DistanceFromLine(point, pointTrue, axisTrue), 1e-7);
        EXPECT_LT(fit.GetRMS(point, axis, radius), 1e-7);
    }
}

// The estimate alone already holds the axis: the quadric candidates, the principal directions
// and the free Levenberg-Marquardt refinement.
TEST(CylinderFit, EstimateFindsObliqueAxis)
{
    S samples(5);
    cNewCylinderFit fit(samples.Cylinder({5, -3, 8}, kOblique, 7, 30, 2 * kPi, 1000, 0.01));
    tVector3d point, axis;
    double radius = 0.0;
    ASSERT_TRUE(fit.EstimateInitial(point, axis, radius));
    EXPECT_LT(S::LineAngle(axis, kOblique) / kDeg, 0.05);
    EXPECT_NEAR(radius, 7.0, 0.005);
}

// Nine points suffice, eight do not; a failed fit leaves the outputs untouched.
TEST(CylinderFit, NeedsNinePoints)
{
    S samples(2);
    std::deque<tFitPoint> points = samples.Cylinder({0, 0, 0}, kOblique, 3, 5, 2 * kPi, 9, 0.0);
    {
        cNewCylinderFit fit(points);
        tVector3d point, axis;
        double radius = 0.0;
        ASSERT_TRUE(fit.Fit(point, axis, radius));
        EXPECT_NEAR(radius, 3.0, 1e-6);
    }
    points.pop_back();
    cNewCylinderFit fit(points);
    tVector3d point(FLT_MAX, FLT_MAX, FLT_MAX), axis = point;
    double radius = FLT_MAX;
    EXPECT_FALSE(fit.Fit(point, axis, radius));
    EXPECT_EQ(point.x, FLT_MAX);
    EXPECT_EQ(axis.x, FLT_MAX);
    EXPECT_EQ(radius, FLT_MAX);
    EXPECT_FALSE(fit.FitConstrained({false, false, true}, point, axis, radius));
}

// Points that describe no cylinder fail rather than return a shape that is not a number.
TEST(CylinderFit, DegeneratePointsFail)
{
    // All on one line, and all in one spot.
    for (const tVector3d step : {tVector3d(1, 2, 3), tVector3d(0, 0, 0)})
    {
        std::deque<tFitPoint> points;
        for (int i = 0; i < 50; ++i)
            points.push_back(S::Point(tVector3d(1, 1, 1) + step * (0.1 * i)));
        cNewCylinderFit fit(points);
        tVector3d point, axis;
        double radius = -1.0;
        EXPECT_FALSE(fit.Fit(point, axis, radius));
        EXPECT_EQ(radius, -1.0);
    }
    // A point that is not a number spoils every sum.
    S samples(4);
    std::deque<tFitPoint> points = samples.Cylinder({0, 0, 0}, kOblique, 3, 5, 2 * kPi, 100, 0.01);
    points[17].position.y = std::nan("");
    cNewCylinderFit fit(points);
    tVector3d point, axis;
    double radius = -1.0;
    EXPECT_FALSE(fit.Fit(point, axis, radius));
    EXPECT_EQ(radius, -1.0);
}

// The held values come back as given (a held direction normalised), the free ones are fitted.
TEST(CylinderFit, ConstrainedFitHoldsGivenValues)
{
    S samples(8);
    const tVector3d pointTrue(5, -3, 8);
    const std::deque<tFitPoint> points = samples.Cylinder(pointTrue, kOblique, 7, 30, 2 * kPi, 2000, 0.01);

    {
        SCOPED_TRACE("radius held");
        cNewCylinderFit fit(points);
        tVector3d point, axis;
        double radius = 7.05;
        ASSERT_TRUE(fit.FitConstrained({false, false, true}, point, axis, radius));
        EXPECT_EQ(radius, 7.05);
        EXPECT_LT(S::LineAngle(axis, kOblique) / kDeg, 0.05);
        // The best axis for a slightly larger radius still lies within the noise of the true one.
        EXPECT_LT(S::DistanceFromLine(point, pointTrue, kOblique), 0.02);
    }
    {
        SCOPED_TRACE("point held");
        cNewCylinderFit fit(points);
        const tVector3d given = pointTrue + kOblique * 4.0;
        tVector3d point = given, axis;
        double radius = 0.0;
        ASSERT_TRUE(fit.FitConstrained({false, true, false}, point, axis, radius));
        EXPECT_EQ(point, given);
        EXPECT_LT(S::LineAngle(axis, kOblique) / kDeg, 0.05);
        EXPECT_NEAR(radius, 7.0, 0.005);
    }
    {
        SCOPED_TRACE("direction held, not normalised");
        cNewCylinderFit fit(points);
        tVector3d point, axis = kOblique * -3.0;
        double radius = 0.0;
        ASSERT_TRUE(fit.FitConstrained({true, false, false}, point, axis, radius));
        EXPECT_NEAR((axis + kOblique).Length(), 0.0, 1e-15);
        EXPECT_NEAR(radius, 7.0, 0.005);
        EXPECT_LT(S::DistanceFromLine(point, pointTrue, kOblique), 0.01);
    }
    {
        SCOPED_TRACE("direction and radius held");
        cNewCylinderFit fit(points);
        tVector3d point, axis = kOblique;
        double radius = 7.0;
        ASSERT_TRUE(fit.FitConstrained({true, false, true}, point, axis, radius));
        EXPECT_EQ(radius, 7.0);
        EXPECT_LT(S::DistanceFromLine(point, pointTrue, kOblique), 0.01);
    }
    {
        SCOPED_TRACE("everything held, or an unusable held value");
        cNewCylinderFit fit(points);
        tVector3d point = pointTrue, axis = kOblique;
        double radius = 7.0;
        EXPECT_FALSE(fit.FitConstrained({true, true, true}, point, axis, radius));
        axis = tVector3d();
        EXPECT_FALSE(fit.FitConstrained({true, false, false}, point, axis, radius));
        radius = -2.0;
        EXPECT_FALSE(fit.FitConstrained({false, false, true}, point, axis, radius));
        EXPECT_EQ(radius, -2.0);
    }
    {
        SCOPED_TRACE("no flag is the free fit");
        cNewCylinderFit constrained(points), free(points);
        tVector3d p1, a1, p2, a2;
        double r1 = 0.0, r2 = 0.0;
        ASSERT_TRUE(constrained.FitConstrained({}, p1, a1, r1));
        ASSERT_TRUE(free.Fit(p2, a2, r2));
        EXPECT_EQ(p1, p2);
        EXPECT_EQ(a1, a2);
        EXPECT_EQ(r1, r2);
    }
}

// The unused spherical Levenberg-Marquardt form converges like the others from a rough start.
TEST(CylinderFit, SphericalRefinementConverges)
{
    S samples(6);
    const tVector3d pointTrue(5, -3, 8);
    cNewCylinderFit fit(samples.Cylinder(pointTrue, kOblique, 7, 30, 2 * kPi, 1000, 0.0));
    tVector3d point = pointTrue + tVector3d(0.3, -0.2, 0.1), axis = kOblique + tVector3d(0.02, -0.03, 0.01);
    double radius = 6.5;
    ASSERT_TRUE(fit.RefineSpherical(point, axis, radius, 100));
    EXPECT_LT(S::LineAngle(axis, kOblique), 1e-9);
    EXPECT_NEAR(radius, 7.0, 1e-8);
    EXPECT_LT(S::DistanceFromLine(point, pointTrue, kOblique), 1e-8);
}

// Near-perfect points (a CAD surface in single precision) leave too few digits in the sum of
// squares for the minimiser's relative tolerance: the refinement still converges within its
// budget rather than running it down.
TEST(CylinderFit, NearPerfectSimplexConvergesWithinBudget)
{
    for (const double sigma : {1e-9, 1e-6})
    {
        S samples(12);
        cNewCylinderFit fit(samples.Cylinder({5, -3, 8}, kOblique, 7, 30, kPi, 2000, sigma));
        tVector3d point = tVector3d(5.01, -3.0, 7.99), axis = kOblique;
        double radius = 7.01;
        int status = -1;
        ASSERT_TRUE(fit.RefineSimplex(point, axis, radius, 500, &status));
        EXPECT_EQ(status, SimplexConverged) << sigma;
        EXPECT_NEAR(radius, 7.0, 1e-5);
    }
}

// The extent along the axis: from the lowest to the highest projection, widened by the margin.
TEST(CylinderFit, PlaceAtExtentAndLength)
{
    S samples(9);
    const tVector3d base(1, 2, 3);
    std::deque<tFitPoint> points = samples.Cylinder(base, kOblique, 4, 10, 2 * kPi, 200, 0.0);
    // Pin the ends of the extent at heights 0 and 10.
    points.push_back(S::Point(S::OnAxis(base, kOblique, 0.0, 0.3, 4.0)));
    points.push_back(S::Point(S::OnAxis(base, kOblique, 10.0, 1.3, 4.0)));
    cNewCylinderFit fit(points);
    const tVector3d inside = base + kOblique * 5.0;
    EXPECT_NEAR(fit.GetLength(inside, kOblique, 0.2), 12.0, 1e-9);
    tVector3d point = inside;
    EXPECT_NEAR(fit.PlaceAtExtent(point, kOblique, 0.2), 12.0, 1e-9);
    EXPECT_NEAR((point - (base - kOblique * 1.0)).Length(), 0.0, 1e-9);

    // Every point at one height: no extent, the point goes to that height.
    std::deque<tFitPoint> ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back(S::Point(S::OnAxis(base, kOblique, 2.0, i * 0.5, 4.0)));
    cNewCylinderFit flat(ring);
    point = base;
    EXPECT_NEAR(flat.PlaceAtExtent(point, kOblique, 0.5), 0.0, 1e-12);
    EXPECT_NEAR((point - (base + kOblique * 2.0)).Length(), 0.0, 1e-12);
}

// The residual family over the active points, with the no-value marks below their minimum counts.
TEST(CylinderFit, ResidualStatistics)
{
    std::deque<tFitPoint> points;
    const double offsets[4] = {0.1, -0.1, 0.3, -0.3};
    for (int i = 0; i < 4; ++i)
        points.push_back(S::Point(S::OnAxis({0, 0, 0}, {0, 0, 1}, i, i * 1.7, 2.0 + offsets[i])));
    cNewCylinderFit fit(points);
    const tVector3d point(0, 0, 0), axis(0, 0, 5); // normalised by the statistics
    uint64_t count = 0;
    EXPECT_NEAR(fit.GetSquaredResidualSum(point, axis, 2.0, &count), 0.2, 1e-12);
    EXPECT_EQ(count, 4u);
    EXPECT_NEAR(fit.GetRMS(point, axis, 2.0), std::sqrt(0.05), 1e-12);
    EXPECT_NEAR(fit.GetStdDeviation(point, axis, 2.0), std::sqrt(0.2 / 3), 1e-12);
    EXPECT_NEAR(fit.GetStdError(point, axis, 2.0), std::sqrt(0.2 / 3) / 2, 1e-12);
    EXPECT_NEAR(fit.GetMeanDeviation(point, axis, 2.0), 0.2, 1e-12);

    for (int i = 1; i < 4; ++i)
        fit.GetPoints()[i].active = false;
    EXPECT_NEAR(fit.GetRMS(point, axis, 2.0), 0.1, 1e-12);
    EXPECT_EQ(fit.GetStdDeviation(point, axis, 2.0), FLT_MAX);
    EXPECT_EQ(fit.GetStdError(point, axis, 2.0), FLT_MAX);
    fit.GetPoints()[0].active = false;
    EXPECT_EQ(fit.GetRMS(point, axis, 2.0), FLT_MAX);
    EXPECT_EQ(fit.GetMeanDeviation(point, axis, 2.0), 0.0);
    EXPECT_EQ(fit.GetSquaredResidualSum(point, axis, 2.0, &count), 0.0);
    EXPECT_EQ(count, 0u);
}
} // namespace
