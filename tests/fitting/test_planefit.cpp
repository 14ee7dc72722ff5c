#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "fitsamples.h"
#include "fitting/cplanefit.h"
#include "fitting/fitplanebyeigenvector.h"

namespace
{
struct tPlaneCase
{
    const char* name;
    tVector3d normal; // unit; the samples' normals point this way
    tVector3d origin;
    double extentU, extentV, noise;
    double angleTolerance, offsetTolerance;
};

void FillPlane(cPlaneFit& fit, const tPlaneCase& c, unsigned seed, int count)
{
    tFitSamples samples(seed);
    tVector3d u, v;
    tFitSamples::Frame(c.normal, u, v);
    for (int i = 0; i < count; ++i)
    {
        const tVector3d p = c.origin + u * samples.Uniform(-c.extentU, c.extentU) +
                            v * samples.Uniform(-c.extentV, c.extentV) + c.normal * samples.Noise(c.noise);
        fit.AddPoint(p.x, p.y, p.z, c.normal.x, c.normal.y, c.normal.z);
    }
}
} // namespace

class PlaneFitRecovers : public ::testing::TestWithParam<tPlaneCase>
{
};

TEST_P(PlaneFitRecovers, KnownPlaneFromNoisySamples)
{
    const tPlaneCase& c = GetParam();
    cPlaneFit fit;
    FillPlane(fit, c, 17, 2000);
    tVector3d n;
    double d = 0.0;
    ASSERT_TRUE(fit.FitPlane(n, d));
    EXPECT_NEAR(n.Length(), 1.0, 1e-12);
    EXPECT_GT(n.Dot(c.normal), 0.0); // oriented with the point normals
    EXPECT_LT(CrossProduct(n, c.normal).Length(), c.angleTolerance);
    EXPECT_NEAR(d, -c.normal.Dot(c.origin), c.offsetTolerance);
    const double rms = fit.GetRMS(n, d);
    EXPECT_LT(rms, 1.2 * c.noise + 1e-9);
    if (c.noise > 0)
    {
        EXPECT_GT(rms, 0.8 * c.noise);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Planes, PlaneFitRecovers,
    ::testing::Values(tPlaneCase{"ExactZ5", {0, 0, 1}, {0, 0, 5}, 10, 10, 0.0, 1e-12, 1e-9},
                      tPlaneCase{"ExactFarFromOrigin", {0.6, 0.0, 0.8}, {1e4, -2e4, 3e3}, 50, 20, 0.0, 1e-10, 1e-6},
                      tPlaneCase{"NoisyTilted", {1.0 / 3, 2.0 / 3, -2.0 / 3}, {10, 20, 30}, 30, 30, 0.05, 2e-3, 0.05},
                      tPlaneCase{"NoisyThroughOrigin", {0, 1, 0}, {0, 0, 0}, 5, 5, 0.01, 2e-3, 0.01},
                      tPlaneCase{"NarrowStrip", {0, 0, -1}, {3, 4, 5}, 100, 0.5, 0.001, 1e-2, 0.01}),
    [](const ::testing::TestParamInfo<tPlaneCase>& info) { return std::string(info.param.name); });

TEST(PlaneFit, DegenerateInputsFail)
{
    tVector3d n(7, 7, 7);
    double d = 7.0;
    cPlaneFit two;
    two.AddPoint(0, 0, 0, 0, 0, 1);
    two.AddPoint(1, 0, 0, 0, 0, 1);
    EXPECT_FALSE(two.FitPlane(n, d));

    cPlaneFit collinear3;
    for (int i = 0; i < 3; ++i)
        collinear3.AddPoint(i, 2.0 * i, 1.0, 0, 0, 1);
    EXPECT_FALSE(collinear3.FitPlane(n, d));

    // Many collinear points leave the plane undetermined: no arbitrary plane through the line.
    cPlaneFit collinear;
    tFitSamples samples(2);
    for (int i = 0; i < 100; ++i)
    {
        const double t = samples.Uniform(-5, 5);
        collinear.AddPoint(1 + t, 2 - 2 * t, 3 + 0.5 * t, 0, 0, 1);
    }
    EXPECT_FALSE(collinear.FitPlane(n, d));

    cPlaneFit same;
    for (int i = 0; i < 10; ++i)
        same.AddPoint(1, 1, 1, 0, 0, 1);
    EXPECT_FALSE(same.FitPlane(n, d));
    EXPECT_EQ(n, tVector3d(7.0, 7.0, 7.0));
    EXPECT_EQ(d, 7.0);

    // Nearly collinear, but with a real width: a plane containing the line.
    cPlaneFit narrow;
    for (int i = 0; i < 200; ++i)
    {
        const double t = samples.Uniform(-5, 5), w = samples.Uniform(-0.01, 0.01);
        narrow.AddPoint(t, w, 2.0, 0, 0, 1);
    }
    ASSERT_TRUE(narrow.FitPlane(n, d));
    EXPECT_NEAR(n.z, 1.0, 1e-6);
    EXPECT_NEAR(d, -2.0, 1e-6);
}

TEST(PlaneFit, OffsetAndConstrainedFits)
{
    cPlaneFit fit;
    tPlaneCase c{"", {0, 0, 1}, {0, 0, 5}, 10, 10, 0.01, 0, 0};
    FillPlane(fit, c, 4, 500);
    double d = 0.0;
    ASSERT_TRUE(fit.FitOffset({0, 0, 1}, d));
    EXPECT_NEAR(d, -5.0, 2e-3);
    cPlaneFit none;
    EXPECT_FALSE(none.FitOffset({0, 0, 1}, d));

    // Nothing free: the normal is only conditioned, d stays.
    const bool noneFree[4] = {false, false, false, false};
    tVector3d n(0.0, 0.0, 2.0);
    d = 1.25;
    EXPECT_TRUE(fit.FitConstrained(n, d, noneFree));
    EXPECT_EQ(n, tVector3d(0.0, 0.0, 1.0));
    EXPECT_EQ(d, 1.25);

    // z fixed at 1 fixes x and y too: only the offset is fitted.
    const bool zFixed[4] = {true, true, false, true};
    n.Set(0.3, -0.2, 1.0);
    d = 0.0;
    ASSERT_TRUE(fit.FitConstrained(n, d, zFixed));
    EXPECT_EQ(n, tVector3d(0.0, 0.0, 1.0));
    EXPECT_NEAR(d, -5.0, 2e-3);

    // A tilted plane fitted with the offset held at its true value.
    cPlaneFit tilted;
    const tVector3d normal(0.0, 0.6, 0.8);
    FillPlane(tilted, tPlaneCase{"", normal, {1, 2, 3}, 10, 10, 0.01, 0, 0}, 5, 500);
    const bool offsetFixed[4] = {true, true, true, false};
    n.Set(0.1, 0.5, 0.9);
    d = -normal.Dot({1, 2, 3});
    ASSERT_TRUE(tilted.FitConstrained(n, d, offsetFixed));
    EXPECT_LT(CrossProduct(n, normal).Length(), 2e-3);
    EXPECT_EQ(d, -normal.Dot({1, 2, 3}));
}

TEST(PlaneFit, BoundingRectangles)
{
    // A 4 x 2 rectangle (corners included) in a tilted plane, its long side along a.
    const tVector3d n(0.0, 0.6, 0.8);
    const tVector3d a(1.0, 0.0, 0.0);
    const tVector3d b = CrossProduct(n, a);
    const tVector3d centre(5, -1, 2);
    const double d = -n.Dot(centre);
    // A regular grid, so that the principal axes are the rectangle's own.
    cPlaneFit fit;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 20; ++j)
        {
            const tVector3d p = centre + a * (-2.0 + 0.1 * i) + b * (-1.0 + 0.1 * j);
            fit.AddPoint(p.x, p.y, p.z, n.x, n.y, n.z);
        }
    tVector3d c, u, v;
    double hw = 0, hh = 0;
    // u runs across the direction of largest spread (n x (B x n) with B the middle axis).
    ASSERT_TRUE(fit.Fit(n, d, c, u, hw, v, hh, 0.0));
    EXPECT_NEAR(hw, 1.0, 1e-9);
    EXPECT_NEAR(hh, 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(u.Dot(b)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(v.Dot(a)), 1.0, 1e-9);
    EXPECT_NEAR((c - centre).Length(), 0.0, 1e-9);
    // Both half extents grow by margin / 2 times the larger one.
    ASSERT_TRUE(fit.Fit(n, d, c, u, hw, v, hh, 0.2));
    EXPECT_NEAR(hw, 1.2, 1e-9);
    EXPECT_NEAR(hh, 2.2, 1e-9);

    // Along a reference direction: v becomes b (made perpendicular to n), u = v x n.
    tVector3d ref = b + n * 0.5;
    ASSERT_TRUE(fit.FitAlongDirection(n, d, c, u, hw, ref, hh, 0.0));
    EXPECT_NEAR(ref.Dot(b), 1.0, 1e-12);
    EXPECT_NEAR(hh, 1.0, 1e-9);
    EXPECT_NEAR(hw, 2.0, 1e-9);

    tVector3d zero;
    EXPECT_FALSE(fit.FitAlongDirection(n, d, c, u, hw, zero, hh, 0.0));
    cPlaneFit empty;
    EXPECT_FALSE(empty.Fit(n, d, c, u, hw, v, hh, 0.0));
}

TEST(PlaneFit, MeasuresWithoutActivePoints)
{
    cPlaneFit fit;
    EXPECT_EQ(fit.GetRMS({0, 0, 1}, 0.0), FLT_MAX);
    fit.AddPoint(0, 0, 3, 0, 0, 1);
    EXPECT_EQ(fit.GetRMS({0, 0, 1}, 0.0), 3.0);
    EXPECT_EQ(fit.GetStdDeviation({0, 0, 1}, 0.0), FLT_MAX);
    EXPECT_EQ(fit.GetStdError({0, 0, 1}, 0.0), FLT_MAX);
    fit.AddPoint(0, 0, -3, 0, 0, 1);
    EXPECT_DOUBLE_EQ(fit.GetStdDeviation({0, 0, 1}, 0.0), std::sqrt(18.0));
    EXPECT_DOUBLE_EQ(fit.GetStdError({0, 0, 1}, 0.0), std::sqrt(18.0) / std::sqrt(2.0));
    fit.GetPoints()[0].active = false;
    fit.GetPoints()[1].active = false;
    EXPECT_EQ(fit.GetRMS({0, 0, 1}, 0.0), FLT_MAX);
}

TEST(PlaneFit, ExactPointsKeepTheDirectPlane)
{
    // Points exactly on a plane: the start is exact to rounding, so the refinement is skipped
    // rather than run to its budget chasing rounding noise.
    cPlaneFit fit;
    FillPlane(fit, tPlaneCase{"", {0.0, 0.6, 0.8}, {100, 200, 300}, 50, 50, 0.0, 0, 0}, 6, 1000);
    tVector3d direct, n;
    double directD = 0.0, d = 0.0;
    fit.ActivateAllPoints();
    ASSERT_TRUE(FitPlaneByEigenvector(fit, direct, directD));
    ASSERT_TRUE(fit.FitPlane(n, d));
    EXPECT_EQ(n, direct);
    EXPECT_EQ(d, directD);
}
