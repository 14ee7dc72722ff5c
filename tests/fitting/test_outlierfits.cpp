// The outlier-rejecting and single-parameter variants of the fitters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "fitsamples.h"
#include "fitting/ccirclefit.h"
#include "fitting/clinefit.h"
#include "fitting/cplanefit.h"
#include "fitting/cspherefit.h"

TEST(PlaneFitOutliers, RejectionRecoversThePlane)
{
    // z = 2 with noise 0.01, plus 10 % of points scattered up to 5 above it.
    tFitSamples samples(12);
    cPlaneFit fit;
    for (int i = 0; i < 1000; ++i)
    {
        // Exactly 100 of the 1000 points are lifted, each by at least 50 times the noise and all
        // to one side. Their mean lift of 2.75 would raise a plain fit by about 0.275, far outside
        // the tolerance on d.
        const double lift = i % 10 == 0 ? samples.Uniform(0.5, 5.0) : samples.Noise(0.01);
        fit.AddPoint(samples.Uniform(-10, 10), samples.Uniform(-10, 10), 2.0 + lift, 0, 0, 1);
    }
    tVector3d n;
    double d = 0.0;
    ASSERT_TRUE(fit.FitRejectingOutliers(n, d));
    EXPECT_NEAR(n.z, 1.0, 1e-4);
    // The plane is n.p + d = 0, so z = 2 gives d = -2.
    EXPECT_NEAR(d, -2.0, 5e-3);
    // Rejected points leave the count here. The bounds ask for more than 50 rejections while over
    // half of the points stay.
    EXPECT_LT(fit.GetPointCount(), 950u);
    EXPECT_GT(fit.GetPointCount(), 500u);

    ASSERT_TRUE(fit.FitToTolerance(n, d, 0.02));
    EXPECT_NEAR(d, -2.0, 5e-3);
    EXPECT_LT(fit.GetRMS(n, d), 0.02);
}

TEST(PlaneFitOutliers, NormalForAGivenOffset)
{
    const tVector3d normal(2.0 / 3, -1.0 / 3, 2.0 / 3);
    tVector3d u, v;
    tFitSamples::Frame(normal, u, v);
    tFitSamples samples(13);
    // Here the plane is n.p = c, without the sign change of d. At c = 0 it passes through the
    // origin, where n = 0 would also satisfy the equations, so that case is tried separately.
    for (double c : {5.0, 0.0})
    {
        cPlaneFit fit;
        for (int i = 0; i < 200; ++i)
        {
            const tVector3d p = normal * c + u * samples.Uniform(-3, 3) + v * samples.Uniform(-3, 3);
            fit.AddPoint(p.x, p.y, p.z, 0, 0, 0);
        }
        tVector3d n;
        ASSERT_TRUE(fit.FitNormalForOffset(n, c));
        // The cross product ignores the sign of n, which the points cannot settle at c = 0.
        EXPECT_LT(CrossProduct(n, normal).Length(), 1e-9) << "c = " << c;
    }
    cPlaneFit two;
    two.AddPoint(1, 0, 0, 0, 0, 0);
    two.AddPoint(0, 1, 0, 0, 0, 0);
    tVector3d n;
    EXPECT_FALSE(two.FitNormalForOffset(n, 1.0));
}

TEST(SphereFitOutliers, RejectionAndSingleParameterFits)
{
    tFitSamples samples(14);
    const tVector3d centre(1, -2, 3);
    cSphereFit fit;
    for (int i = 0; i < 1000; ++i)
    {
        // A uniform z with a uniform angle spreads points evenly over the sphere; uniform
        // latitudes would crowd the poles.
        const double z = samples.Uniform(-1, 1), phi = samples.Uniform(0, 2 * M_PI), s = std::sqrt(1 - z * z);
        const double r = 10.0 + (i % 10 == 0 ? samples.Uniform(1.0, 4.0) : samples.Noise(0.01));
        const tVector3d p = centre + tVector3d(s * std::cos(phi), s * std::sin(phi), z) * r;
        fit.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    }
    tVector3d c;
    double radius = 0.0;
    ASSERT_TRUE(fit.FitRejectingOutliers(c, radius, 0.02, true));
    EXPECT_LT((c - centre).Length(), 0.01);
    EXPECT_NEAR(radius, 10.0, 0.01);

    double rms = 0.0;
    ASSERT_TRUE(fit.FitCentreForRadius(c, 10.0, true, rms));
    EXPECT_LT((c - centre).Length(), 0.2);
    // The outliers' mean square is 7 for offsets between 1 and 4, so a tenth of them gives about
    // sqrt(0.7) = 0.84 around the true centre.
    EXPECT_GT(rms, 0.1); // the outliers are still in
    ASSERT_TRUE(fit.FitWithRadiusRejectingOutliers(c, 10.0, 0.02));
    EXPECT_LT((c - centre).Length(), 0.01);

    ASSERT_TRUE(fit.FitRadiusForCentre(centre, radius));
    // The outliers lie 2.5 too far out on average, which moves the mean distance to 10.25. A
    // radius of 10 would fail, so this fit must count them again.
    EXPECT_NEAR(radius, 10.0 + 0.1 * 2.5, 0.1);
    cSphereFit empty;
    EXPECT_FALSE(empty.FitRadiusForCentre(centre, radius));
}

TEST(LineFitOutliers, RefineAndDeactivateFarPoints)
{
    cLineFit fit;
    for (int i = 0; i < 20; ++i)
        fit.AddPoint(i, 0.0, 0.0, 0, 0, 0);
    fit.AddPoint(5, 3.0, 0.0, 0, 0, 0);
    EXPECT_EQ(fit.DeactivateFarPoints({0, 0, 0}, {1, 0, 0}, 1.0), 1u);
    EXPECT_EQ(fit.GetPointCount(), 21u); // the count field stays
    EXPECT_FALSE(fit.GetPoints().back().active);
    // The start is slightly off the line and d is not of unit length; the refined d must be. Its
    // sign is free, and a may slide along the line, so a.x is not checked.
    tVector3d a(0.0, 0.1, 0.0), d(1.0, 0.05, 0.0);
    ASSERT_TRUE(fit.Refine(a, d, true));
    EXPECT_NEAR(a.y, 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(d.x), 1.0, 1e-9);
    EXPECT_EQ(a.z, 0.0);
}

TEST(CircleFitOutliers, ToleranceAndRobustFits)
{
    tFitSamples samples(15);
    cCircleFit fit;
    for (int i = 0; i < 300; ++i)
    {
        const double t = samples.Uniform(0, 2 * M_PI);
        // Every eighth index makes 38 outliers, on both sides of the circle this time.
        const double r = 5.0 + (i % 8 == 0 ? samples.Uniform(-3.0, 3.0) : samples.Noise(0.005));
        fit.AddPoint(1.0 + r * std::cos(t), 2.0 + r * std::sin(t), 0.0, 0, 0, 0);
    }
    tVector3d c;
    double radius = 0.0;
    ASSERT_TRUE(fit.FitToTolerance(2, c, radius, 0.01, true));
    EXPECT_LT((c - tVector3d(1.0, 2.0, 0.0)).Length(), 0.01);
    EXPECT_NEAR(radius, 5.0, 0.01);

    ASSERT_TRUE(fit.FitRobust(2, c, radius, 0.01, true));
    EXPECT_LT((c - tVector3d(1.0, 2.0, 0.0)).Length(), 0.01);
    EXPECT_NEAR(radius, 5.0, 0.01);
    EXPECT_LT(fit.GetRMSInAxisPlane(2, c, radius), 0.01);

    // Measured against the true circle. The limit is ten times the noise, so the rejected are
    // nearly all outliers, less the few that happen to fall within 0.05. Unlike the count after
    // the plane's rejection, this one stays at 300.
    const uint64_t rejected = fit.RejectOutsideTolerance(2, {1, 2, 0}, 5.0, 0.05);
    EXPECT_GT(rejected, 25u);
    EXPECT_LT(rejected, 45u);
    EXPECT_EQ(fit.GetPointCount(), 300u);

    const double mean = fit.GetMeanResidualInAxisPlane(2, {1, 2, 0}, 5.0);
    EXPECT_LT(mean, 0.01);
    // The values now hold signed residuals: the points inside the circle by more than 0.05 stay.
    uint64_t above = 0;
    for (const tFitPoint& p : fit.GetPoints())
        above += p.value > 0.05 ? 1 : 0;
    // The limit has one side only: a value of 0.06 goes, one of -2 stays. This call does update
    // the count.
    EXPECT_EQ(fit.ActivateByValue(0.05), above);
    EXPECT_EQ(fit.GetPointCount(), 300u - above);
    double smallest = 0, largest = 0;
    fit.GetResidualRange({0, 0, 1}, {1, 2, 0}, 5.0, smallest, largest);
    EXPECT_LT(smallest, -1.0);
    // The points beyond 0.05 outside were just switched off, so a largest residual above 1 shows
    // that the range covers inactive points too.
    EXPECT_GT(largest, 1.0);
    cCircleFit empty;
    empty.GetResidualRange({0, 0, 1}, {1, 2, 0}, 5.0, smallest, largest);
    // With no points the range stays inverted, smallest above largest, which a caller can test
    // for.
    EXPECT_EQ(smallest, FLT_MAX);
    EXPECT_EQ(largest, -FLT_MAX);
}
