/*
 * Fits cLineFit to sampled and hand-placed points and compares the line with the one they came
 * from. A fitted line is a point and a unit direction in canonical form, the point being the foot
 * of the perpendicular from the origin, so two descriptions of one line can be compared directly.
 * The measuring methods take a line as arguments and need no earlier Fit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "fitsamples.h"
#include "fitting/clinefit.h"

namespace
{
struct tLineCase
{
    const char* name;
    tVector3d point;
    tVector3d direction; // unit
    double halfLength, noise;
    double angleTolerance, positionTolerance;
};
} // namespace

class LineFitRecovers : public ::testing::TestWithParam<tLineCase>
{
};

TEST_P(LineFitRecovers, KnownLineFromNoisySamples)
{
    const tLineCase& c = GetParam();
    tFitSamples samples(23);
    tVector3d u, v;
    tFitSamples::Frame(c.direction, u, v);
    cLineFit fit;
    for (int i = 0; i < 1000; ++i)
    {
        const tVector3d p = c.point + c.direction * samples.Uniform(-c.halfLength, c.halfLength) +
                            u * samples.Noise(c.noise) + v * samples.Noise(c.noise);
        fit.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    }
    tVector3d a, d;
    ASSERT_TRUE(fit.Fit(a, d));
    EXPECT_NEAR(d.Length(), 1.0, 1e-12);
    // For unit vectors the cross product's length is the sine of the angle between them, and it
    // ignores a reversed direction.
    EXPECT_LT(CrossProduct(d, c.direction).Length(), c.angleTolerance);
    // Canonical: a is the foot of the perpendicular from the origin.
    EXPECT_LT(std::fabs(a.Dot(d)), 1e-9 * std::max(1.0, a.Length()));
    // The case's point may lie anywhere on the line, so it is moved to the canonical foot before
    // the two positions are compared.
    tVector3d expected = c.point, direction = c.direction;
    cLineFit::Canonicalise(expected, direction);
    EXPECT_LT((a - expected).Length(), c.positionTolerance);
    // Noise in two directions across the line gives an RMS near sqrt(2) = 1.41 times the noise,
    // just under the factor 1.5. The 1e-9 serves the noiseless cases.
    EXPECT_LT(fit.GetRMS(a, d), 1.5 * c.noise + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineFitRecovers,
    ::testing::Values(tLineCase{"ExactAlongXY", {0.0, 0.0, 5.0}, {M_SQRT1_2, M_SQRT1_2, 0.0}, 10, 0.0, 1e-12, 1e-9},
                      tLineCase{"ExactFarAway", {1e3, -2e3, 5e2}, {0.0, 0.6, 0.8}, 50, 0.0, 1e-10, 1e-6},
                      tLineCase{"Noisy3D", {1.0, 2.0, 3.0}, {2.0 / 3, -1.0 / 3, 2.0 / 3}, 20, 0.05, 5e-3, 0.05},
                      tLineCase{"ShortNoisy", {-4.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, 1, 0.001, 5e-3, 5e-3}),
    [](const ::testing::TestParamInfo<tLineCase>& info) { return std::string(info.param.name); });

TEST(LineFit, FewPointsAndCanonicalForm)
{
    tVector3d a(9, 9, 9), d(9, 9, 9);
    cLineFit one;
    one.AddPoint(1, 2, 3, 0, 0, 0);
    EXPECT_FALSE(one.Fit(a, d));
    // A failed fit leaves the outputs alone.
    EXPECT_EQ(a, tVector3d(9.0, 9.0, 9.0));

    cLineFit two;
    two.AddPoint(1, 1, 0, 0, 0, 0);
    two.AddPoint(3, 1, 0, 0, 0, 0);
    ASSERT_TRUE(two.Fit(a, d));
    EXPECT_EQ(d, tVector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(a, tVector3d(0.0, 1.0, 0.0));

    tVector3d p(5, 5, 5), zero;
    cLineFit::Canonicalise(p, zero);
    // A zero direction is replaced by the x axis, and the point then loses its x part: (5, 5, 5)
    // becomes (0, 5, 5).
    EXPECT_EQ(zero, tVector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(p, tVector3d(0.0, 5.0, 5.0));
}

TEST(LineFit, PlanarSectionPointsStayInTheirPlane)
{
    tFitSamples samples(3);
    cLineFit fit;
    for (int i = 0; i < 300; ++i)
    {
        const double t = samples.Uniform(-5, 5);
        fit.AddPoint(2 + 0.8 * t + samples.Noise(0.01), -1 + 0.6 * t + samples.Noise(0.01), 0.0, 0, 0, 1);
    }
    tVector3d a, d;
    ASSERT_TRUE(fit.Fit(a, d));
    EXPECT_TRUE(fit.IsPlanar());
    // Exact comparison is meant: with all points at z = 0 the planar fit must bring no rounding
    // into z.
    EXPECT_EQ(a.z, 0.0);
    EXPECT_EQ(d.z, 0.0);
    EXPECT_LT(CrossProduct(d, tVector3d(0.8, 0.6, 0.0)).Length(), 5e-3);

    // Off the plane z = 0: the full refinement.
    cLineFit raised;
    // These points share a plane too, but at z = 5, and IsPlanar holds only for z = 0.
    for (int i = 0; i < 50; ++i)
        raised.AddPoint(i, i, 5.0, 0, 0, 0);
    ASSERT_TRUE(raised.Fit(a, d));
    EXPECT_FALSE(raised.IsPlanar());
    EXPECT_NEAR(a.z, 5.0, 1e-9);
}

TEST(LineFit, ExtentsAndMeasures)
{
    cLineFit fit;
    fit.AddPoint(-2, 1, 0, 0, 0, 0);
    fit.AddPoint(7, 1, 0, 0, 0, 0);
    fit.AddPoint(3, 1, 0, 0, 0, 0);
    tVector3d start, end;
    // The points project to -2, 7 and 3 along x, so the extent is 7 - (-2) = 9 although the
    // extremes are not first and last.
    EXPECT_DOUBLE_EQ(fit.GetExtents({0, 1, 0}, {1, 0, 0}, start, end), 9.0);
    EXPECT_EQ(start, tVector3d(-2.0, 1.0, 0.0));
    EXPECT_EQ(end, tVector3d(7.0, 1.0, 0.0));
    EXPECT_DOUBLE_EQ(fit.GetMeanDistance({0, 0, 0}, {1, 0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(fit.GetRMS({0, 0, 0}, {1, 0, 0}), 1.0);
    // The squared distances sum to 3 and are divided by n - 1 = 2, where the RMS divides by n = 3.
    EXPECT_DOUBLE_EQ(fit.GetStdDeviation({0, 0, 0}, {1, 0, 0}), std::sqrt(1.5));

    cLineFit single;
    single.AddPoint(1, 1, 1, 0, 0, 0);
    // One point leaves n - 1 = 0, so there is no deviation to give and FLT_MAX stands for it.
    EXPECT_EQ(single.GetStdDeviation({0, 0, 0}, {1, 0, 0}), FLT_MAX);
    EXPECT_EQ(single.GetStdError({0, 0, 0}, {1, 0, 0}), FLT_MAX);
    cLineFit none;
    EXPECT_EQ(none.GetMeanDistance({0, 0, 0}, {1, 0, 0}), FLT_MAX);
    EXPECT_EQ(none.GetRMS({0, 0, 0}, {1, 0, 0}), FLT_MAX);
    // The product is a double, so twice FLT_MAX does not overflow.
    EXPECT_EQ(none.GetExtents({0, 0, 0}, {1, 0, 0}, start, end), 2.0 * FLT_MAX);
}
