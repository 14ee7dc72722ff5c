/*
 * Checks the cone fit against sampled cones with known apex, axis and half-angle. The free fit
 * runs over a table of noisy cones, then over exact, too few and degenerate points. Further tests
 * drive the stages on their own: the estimate from a given axis, the constrained fit with its held
 * values, and the simplex refinement with its convergence status. Held values and starting values
 * go in through the same arguments that carry the results out, so each block sets them before the
 * call. The last test works out residuals, length and start offset by hand from eleven points.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "fitting/cnewconefit.h"
#include "fitting/minimizesimplex.h"
#include "quadricsamples.h"

namespace
{
using S = tQuadricSamples;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = S::kDegree;
// Already of unit length: 0.1296 + 0.2304 + 0.64 = 1. The tests use it as a direction without
// normalising it.
const tVector3d kOblique = tVector3d(0.36, 0.48, 0.8);

// One cone to sample and recover. near and far are heights along the axis from the apex, not slant
// distances; the sector is in radians while the half-angle is in degrees.
struct stConeCase
{
    const char* name;
    tVector3d apex, axis;
    double halfAngleDegrees, near, far, sector, sigma;
    int count;
    // Tolerances: axis angle and half-angle (degrees), apex position, radius at mid height.
    double axisTol, angleTol, apexTol, radiusTol;
};

// Noise of 0.01 on every axis unless stated; seeded, so the errors are fixed, and each tolerance
// is three to ten times the error seen.
const stConeCase kConeCases[] = {
    {"AxisZ30", {1, 2, 3}, {0, 0, 1}, 30, 5, 15, 2 * kPi, 0.01, 2000, 0.02, 0.01, 0.01, 0.002},
    {"Oblique20", {5, -3, 8}, kOblique, 20, 5, 25, 2 * kPi, 0.01, 2000, 0.02, 0.01, 0.02, 0.002},
    // A small half-angle: the apex lies far beyond the points, fixed only by their slight taper.
    {"SmallHalfAngle5", {5, -3, 8}, kOblique, 5, 50, 100, 2 * kPi, 0.01, 2000, 0.01, 0.005, 0.1, 0.002},
    // 45 degrees makes the three diagonal magnitudes of the quadric (nearly) equal, so the axis
    // has to come from the principal directions.
    {"AxisZ45", {1, 2, 3}, {0, 0, 1}, 45, 5, 9, 2 * kPi, 0.02, 3000, 0.03, 0.03, 0.02, 0.002},
    // Above 45 degrees the quadric's smallest diagonal is not the axis.
    {"Oblique60", {5, -3, 8}, kOblique, 60, 2, 8, 2 * kPi, 0.01, 2000, 0.01, 0.015, 0.01, 0.002},
    {"Sector120", {5, -3, 8}, kOblique, 30, 5, 15, 2 * kPi / 3, 0.01, 2000, 0.15, 0.12, 0.05, 0.005},
};

class ConeFitCases : public ::testing::TestWithParam<stConeCase>
{
};

TEST_P(ConeFitCases, RecoversKnownCone)
{
    const stConeCase& c = GetParam();
    const double alphaTrue = c.halfAngleDegrees * kDeg;
    S samples(21);
    cNewConeFit fit(samples.Cone(c.apex, c.axis, alphaTrue, c.near, c.far, c.sector, c.count, c.sigma));
    tVector3d apex, axis;
    double alpha = 0.0;
    ASSERT_TRUE(fit.Fit(apex, axis, alpha));
    EXPECT_NEAR(axis.Length(), 1.0, 1e-12);
    EXPECT_GT(axis.Dot(c.axis), 0.0) << "the direction points from the apex into the cone";
    EXPECT_LT(S::LineAngle(axis, c.axis) / kDeg, c.axisTol);
    EXPECT_NEAR(alpha / kDeg, c.halfAngleDegrees, c.angleTol);
    EXPECT_LT((apex - c.apex).Length(), c.apexTol);
    // The surface itself: the radius halfway along the points.
    const double h = (c.near + c.far) / 2.0;
    // h counts from the true apex, so the fitted apex's shift along the axis is added before
    // taking the radius. For SmallHalfAngle5 h is 75 and the radius 75 * tan(5 degrees) = 6.56.
    // There, errors of apex and angle can cancel on the surface, which is why the radius is held
    // to 0.002 while the apex may be off by 0.1.
    EXPECT_NEAR(h * std::tan(alpha) + (c.apex - apex).Dot(axis) * std::tan(alpha), h * std::tan(alphaTrue),
                c.radiusTol);
    // The residual is measured across the axis, so the noise normal to the surface grows by
    // 1 / cos(alpha).
    EXPECT_NEAR(fit.GetRMS(apex, axis, alpha), c.sigma / std::cos(alphaTrue), 0.1 * c.sigma / std::cos(alphaTrue));
}

INSTANTIATE_TEST_SUITE_P(Cones, ConeFitCases, ::testing::ValuesIn(kConeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConeFit, ExactPointsAreRecoveredClosely)
{
    S samples(3);
    const tVector3d apexTrue(5, -3, 8);
    cNewConeFit fit(samples.Cone(apexTrue, kOblique, 25 * kDeg, 5, 15, 2 * kPi, 500, 0.0));
    tVector3d apex, axis;
    double alpha = 0.0;
    ASSERT_TRUE(fit.Fit(apex, axis, alpha));
    EXPECT_LT(S::LineAngle(axis, kOblique), 1e-7);
    EXPECT_NEAR(alpha, 25 * kDeg, 1e-7);
    EXPECT_LT((apex - apexTrue).Length(), 1e-6);
    EXPECT_LT(fit.GetRMS(apex, axis, alpha), 1e-7);
}

TEST(ConeFit, NeedsNinePoints)
{
    S samples(2);
    // A quadric has ten coefficients up to a common scale, so nine points are the fewest that can
    // determine one. Dropping a single point below must make both fits refuse.
    std::deque<tFitPoint> points = samples.Cone({0, 0, 0}, kOblique, 30 * kDeg, 2, 6, 2 * kPi, 9, 0.0);
    {
        cNewConeFit fit(points);
        tVector3d apex, axis;
        double alpha = 0.0;
        ASSERT_TRUE(fit.Fit(apex, axis, alpha));
        EXPECT_NEAR(alpha, 30 * kDeg, 1e-3);
    }
    points.pop_back();
    cNewConeFit fit(points);
    // Marks that must survive: a refused fit writes none of its outputs.
    tVector3d apex(FLT_MAX, FLT_MAX, FLT_MAX), axis = apex;
    double alpha = FLT_MAX;
    EXPECT_FALSE(fit.Fit(apex, axis, alpha));
    EXPECT_FALSE(fit.FitConstrained({false, false, true}, apex, axis, alpha));
    EXPECT_EQ(apex.x, FLT_MAX);
    EXPECT_EQ(axis.x, FLT_MAX);
    EXPECT_EQ(alpha, FLT_MAX);
}

TEST(ConeFit, DegeneratePointsFail)
{
    std::deque<tFitPoint> points;
    // All points lie on one line, which belongs to infinitely many cones.
    for (int i = 0; i < 50; ++i)
        points.push_back(S::Point(tVector3d(1, 1, 1) + tVector3d(1, 2, 3) * (0.1 * i)));
    cNewConeFit fit(points);
    tVector3d apex, axis;
    double alpha = -1.0;
    EXPECT_FALSE(fit.Fit(apex, axis, alpha));
    EXPECT_EQ(alpha, -1.0);

    S samples(4);
    std::deque<tFitPoint> spoiled = samples.Cone({0, 0, 0}, kOblique, 30 * kDeg, 2, 6, 2 * kPi, 100, 0.01);
    // One coordinate that is not a number must fail the whole fit instead of spreading into the
    // results.
    spoiled[5].position.x = std::nan("");
    cNewConeFit nan(spoiled);
    EXPECT_FALSE(nan.Fit(apex, axis, alpha));
    EXPECT_EQ(alpha, -1.0);
}

// Points all at one distance from an axis place no apex on it.
TEST(ConeFit, EstimateFromAxisRefusesCylinder)
{
    S samples(5);
    cNewConeFit fit(samples.Cylinder({0, 0, 0}, {0, 0, 1}, 3, 5, 2 * kPi, 100, 0.0));
    tVector3d apex, axis;
    double alpha = 0.0;
    EXPECT_FALSE(fit.EstimateFromAxis({0, 0, 1}, {0, 0, 1}, apex, axis, alpha));

    cNewConeFit cone(samples.Cone({0, 0, 0}, {0, 0, 1}, 30 * kDeg, 2, 6, 2 * kPi, 100, 0.0));
    // The given point is merely somewhere on the axis, 3 above the apex, and the given direction
    // is reversed; the estimate finds the apex and turns the axis itself. Its bounds are loose,
    // 0.05 radian and 0.3, as it is only a start for refinement.
    ASSERT_TRUE(cone.EstimateFromAxis({0, 0, 3}, {0, 0, -1}, apex, axis, alpha));
    EXPECT_GT(axis.z, 0.99999) << "from the narrow end into the cone";
    EXPECT_NEAR(alpha, 30 * kDeg, 0.05);
    EXPECT_LT(apex.Length(), 0.3);
}

// The flags hold, in order, the line the apex lies on, the direction and the half-angle.
TEST(ConeFit, ConstrainedFitHoldsGivenValues)
{
    S samples(8);
    const tVector3d apexTrue(5, -3, 8);
    const double alphaTrue = 25 * kDeg;
    const std::deque<tFitPoint> points = samples.Cone(apexTrue, kOblique, alphaTrue, 5, 15, 2 * kPi, 2000, 0.01);
    {
        SCOPED_TRACE("angle held");
        cNewConeFit fit(points);
        tVector3d apex, axis;
        // Slightly off the true 25 degrees, which is 0.4363 radian, so exact equality afterwards
        // shows that the value was held and not fitted.
        double alpha = 0.44;
        ASSERT_TRUE(fit.FitConstrained({false, false, true}, apex, axis, alpha));
        EXPECT_EQ(alpha, 0.44);
        EXPECT_LT(S::LineAngle(axis, kOblique) / kDeg, 0.05);
    }
    {
        SCOPED_TRACE("direction held opposite to the cone: reversed");
        cNewConeFit fit(points);
        // A held direction fixes the axis line, not its sense: the result is flipped to point from
        // the apex into the cone.
        tVector3d apex, axis = -kOblique;
        double alpha = 0.0;
        ASSERT_TRUE(fit.FitConstrained({false, true, false}, apex, axis, alpha));
        EXPECT_NEAR((axis - kOblique).Length(), 0.0, 1e-15);
        EXPECT_NEAR(alpha / kDeg, 25.0, 0.02);
        EXPECT_LT((apex - apexTrue).Length(), 0.02);
    }
    {
        SCOPED_TRACE("direction held off the estimate");
        cNewConeFit fit(points);
        // About 0.8 degree from the true axis. The angle must absorb that misfit, hence 0.5 degree
        // of tolerance instead of the 0.02 above.
        const tVector3d tilted = tVector3d(0.37, 0.47, 0.8) * (1.0 / tVector3d(0.37, 0.47, 0.8).Length());
        tVector3d apex, axis = -tilted;
        double alpha = 0.0;
        ASSERT_TRUE(fit.FitConstrained({false, true, false}, apex, axis, alpha));
        EXPECT_NEAR((axis - tilted).Length(), 0.0, 1e-15);
        EXPECT_NEAR(alpha / kDeg, 25.0, 0.5);
    }
    {
        SCOPED_TRACE("apex on a given line with the direction held");
        cNewConeFit fit(points);
        // The point is 7 up the axis from the apex and 0.05 to the side. It fixes only the line,
        // so the apex slides back along it by about 7 and keeps the sideways offset.
        const tVector3d given = apexTrue + kOblique * 7.0 + tVector3d(0.05, 0.0, 0.0);
        tVector3d apex = given, axis = kOblique;
        double alpha = 0.0;
        ASSERT_TRUE(fit.FitConstrained({true, true, false}, apex, axis, alpha));
        EXPECT_LT(S::DistanceFromLine(apex, given, kOblique), 1e-12);
        EXPECT_NEAR((apex - given).Dot(kOblique), -7.0, 0.2);
    }
    {
        SCOPED_TRACE("apex on a given line, direction free");
        cNewConeFit fit(points);
        const tVector3d given = apexTrue + kOblique * 7.0;
        tVector3d apex = given, axis;
        double alpha = 0.0;
        ASSERT_TRUE(fit.FitConstrained({true, false, false}, apex, axis, alpha));
        // The arguments are the other way round from the block above: with the direction free, the
        // fitted axis is the line and the given point has to lie on it.
        EXPECT_LT(S::DistanceFromLine(given, apex, axis), 1e-9);
        EXPECT_LT((apex - apexTrue).Length(), 0.05);
        EXPECT_NEAR(alpha / kDeg, 25.0, 0.05);
    }
    {
        SCOPED_TRACE("everything held, or an unusable held value");
        cNewConeFit fit(points);
        tVector3d apex = apexTrue, axis = kOblique;
        double alpha = alphaTrue;
        // With everything held there is nothing to fit, and the call reports failure rather than
        // success.
        EXPECT_FALSE(fit.FitConstrained({true, true, true}, apex, axis, alpha));
        // A half-angle of 90 degrees would flatten the cone into a plane. The zero vector further
        // down gives no direction to hold.
        alpha = kPi / 2;
        EXPECT_FALSE(fit.FitConstrained({false, false, true}, apex, axis, alpha));
        axis = tVector3d();
        EXPECT_FALSE(fit.FitConstrained({false, true, false}, apex, axis, alpha));
    }
    {
        SCOPED_TRACE("no flag is the free fit");
        // Each path gets its own fitter, so neither can influence the other. The results must be
        // equal to the last bit, which requires the same computation in both.
        cNewConeFit constrained(points), free(points);
        tVector3d a1, d1, a2, d2;
        double al1 = 0.0, al2 = 0.0;
        ASSERT_TRUE(constrained.FitConstrained({}, a1, d1, al1));
        ASSERT_TRUE(free.Fit(a2, d2, al2));
        EXPECT_EQ(a1, a2);
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(al1, al2);
    }
}

// A free angle never leaves [0, pi / 2] in the constrained refinement, even from a start beyond.
TEST(ConeFit, ConstrainedRefinementBoundsTheAngle)
{
    S samples(10);
    cNewConeFit fit(samples.Cone({0, 0, 0}, {0, 0, 1}, 80 * kDeg, 1, 2, 2 * kPi, 300, 0.01));
    tVector3d apex(0, 0, 0), axis(0, 0, 1);
    // 2.0 radians is about 115 degrees, beyond the upper bound of 90.
    double alpha = 2.0;
    ASSERT_TRUE(fit.RefineConstrained({false, true, false}, apex, axis, alpha, 200));
    EXPECT_LE(alpha, kPi / 2);
    EXPECT_GE(alpha, 0.0);
}

// Near-perfect points (a CAD surface in single precision) leave too few digits in the sum of
// squares for the minimiser's relative tolerance: the refinement still converges within its
// budget rather than running it down.
TEST(ConeFit, NearPerfectSimplexConvergesWithinBudget)
{
    for (const double sigma : {0.0, 1e-9, 1e-6})
    {
        S samples(12);
        cNewConeFit fit(samples.Cone({5, -3, 8}, kOblique, 25 * kDeg, 5, 15, 2 * kPi, 2000, sigma));
        // Starts near the truth, 0.01 off in x and z and 0.1 degree in the angle, so the budget is
        // tested on the final convergence.
        tVector3d apex(5.01, -3.0, 7.99), axis = kOblique;
        double alpha = 25.1 * kDeg;
        int status = -1;
        ASSERT_TRUE(fit.RefineSimplex(apex, axis, alpha, 2000, &status));
        // The status is checked apart from the return value, because it is what tells convergence
        // from an exhausted budget.
        EXPECT_EQ(status, SimplexConverged) << sigma;
        EXPECT_NEAR(alpha, 25 * kDeg, 1e-6);
    }
}

TEST(ConeFit, LengthAndStartOffset)
{
    std::deque<tFitPoint> points;
    const tVector3d apex(1, 2, 3);
    for (int i = 0; i <= 10; ++i)
        points.push_back(S::Point(S::OnAxis(apex, kOblique, 4.0 + i, i * 0.7, (4.0 + i) * 0.5)));
    cNewConeFit fit(points);
    // The heights run from 4 to 14, an extent of 10. Only half the margin is added, 10 * (1 + 0.2
    // / 2) = 11, and the start offset stays at 4 without any margin.
    EXPECT_NEAR(fit.GetLength(apex, kOblique, 0.2), 11.0, 1e-9);
    EXPECT_NEAR(fit.GetStartOffset(apex, kOblique), 4.0, 1e-9);
    // The residual family, with the no-value marks below their minimum counts.
    EXPECT_NEAR(fit.GetRMS(apex, kOblique * 2.0, std::atan(0.5)), 0.0, 1e-12);
    // The points have radius 0.5 * height and this cone 0.4 * height, so each residual is a tenth
    // of the height; the mean height is 9, which gives 0.9.
    EXPECT_NEAR(fit.GetMeanDeviation(apex, kOblique, std::atan(0.4)), 0.1 * 9.0, 1e-9);
    for (tFitPoint& p : fit.GetPoints())
        p.active = false;
    fit.GetPoints()[0].active = true;
    // Inactive points are not counted. One active point is too few for a standard deviation, while
    // the RMS and the mean deviation give up only when none is left.
    EXPECT_EQ(fit.GetStdDeviation(apex, kOblique, 0.5), FLT_MAX);
    fit.GetPoints()[0].active = false;
    EXPECT_EQ(fit.GetRMS(apex, kOblique, 0.5), FLT_MAX);
    EXPECT_EQ(fit.GetMeanDeviation(apex, kOblique, 0.5), FLT_MAX);
    EXPECT_EQ(fit.GetLength(apex, kOblique, 0.2), 0.0);
    // Starts at 7 to show that the count is written even without points. A sum of 0 alone would
    // look like a perfect fit, so the count has to be read with it.
    uint64_t count = 7;
    EXPECT_EQ(fit.GetSquaredResidualSum(apex, kOblique, 0.5, &count), 0.0);
    EXPECT_EQ(count, 0u);
}
} // namespace
