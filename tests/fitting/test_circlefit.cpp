/*
 * Checks the circle fit against circles whose centre, normal and radius are known beforehand. A
 * sampler lays noisy points on an arc, and the parameterised test runs them through a fit in a
 * given plane, a free 3D fit and, for circles facing +z, a coordinate-plane fit. The other tests
 * use small hand-made point sets to pin down the results on failure, the refinement modes, held
 * parameters and the ends of an arc. A fitter keeps state between calls, such as its working axis
 * and its points' values, so separate scenarios mostly get a fitter of their own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "fitsamples.h"
#include "fitting/ccirclefit.h"

namespace
{
// The tolerance is a length: it bounds the errors of centre and radius directly, and the normal's
// error after division by the radius.
struct tCircleCase
{
    const char* name;
    tVector3d normal; // unit
    tVector3d centre;
    double radius;
    double arc; // covered angle, radians
    double noise;
    double tolerance;
};

// Points on the arc [0, arc] of the circle, counterclockwise about the normal.
void FillCircle(cCircleFit& fit, const tCircleCase& c, unsigned seed, int count)
{
    tFitSamples samples(seed);
    tVector3d u, v;
    tFitSamples::Frame(c.normal, u, v);
    for (int i = 0; i < count; ++i)
    {
        const double angle = samples.Uniform(0.0, c.arc);
        const double r = c.radius + samples.Noise(c.noise);
        // Radial noise and noise along the normal are drawn separately, so noisy points leave the
        // circle's plane too and the 3D fit has to average them into one.
        const tVector3d p =
            c.centre + u * (r * std::cos(angle)) + v * (r * std::sin(angle)) + c.normal * samples.Noise(c.noise);
        fit.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    }
}

const tVector3d kZ(0.0, 0.0, 1.0);
} // namespace

class CircleFitRecovers : public ::testing::TestWithParam<tCircleCase>
{
};

TEST_P(CircleFitRecovers, InItsPlaneAndInSpace)
{
    const tCircleCase& c = GetParam();
    // Plane offset in the form normal . p + d = 0. For TiltedHalf normal . centre is 0.6 * 5 + 0.8
    // * 5 = 7, so d is -7.
    const double d = -c.normal.Dot(c.centre);
    {
        cCircleFit fit;
        FillCircle(fit, c, 41, 1000);
        tVector3d centre;
        double radius = 0.0;
        ASSERT_TRUE(fit.FitInPlane(c.normal, d, centre, radius, cCircleFit::ModeLeastSquares));
        EXPECT_LT((centre - c.centre).Length(), c.tolerance);
        EXPECT_NEAR(radius, c.radius, c.tolerance);
        // The 1e-9 * radius term keeps the bound above zero for the exact cases, whose noise is 0.
        EXPECT_LT(fit.GetRMS(c.normal, centre, radius), 2.0 * c.noise + 1e-9 * c.radius);
    }
    {
        cCircleFit fit;
        FillCircle(fit, c, 42, 1000);
        tVector3d normal, centre;
        double radius = 0.0;
        ASSERT_TRUE(fit.Fit3D(normal, centre, radius, cCircleFit::ModeLeastSquares));
        // For unit normals this length is the sine of the angle between them and is the same for
        // opposite ones, so the fitted normal may point either way. ShortArc allows 10 * 0.2 / 50
        // = 0.04.
        EXPECT_LT(CrossProduct(normal, c.normal).Length(), 10 * c.tolerance / c.radius + 1e-9);
        EXPECT_LT((centre - c.centre).Length(), c.tolerance);
        EXPECT_NEAR(radius, c.radius, c.tolerance);
    }
    if (c.normal == kZ)
    {
        // The coordinate-plane fit puts the centre at z = 0.
        cCircleFit fit;
        FillCircle(fit, c, 43, 1000);
        tVector3d centre;
        double radius = 0.0;
        ASSERT_TRUE(fit.Fit(2, centre, radius));
        EXPECT_EQ(centre.z, 0.0);
        EXPECT_LT((centre - tVector3d(c.centre.x, c.centre.y, 0.0)).Length(), c.tolerance);
        EXPECT_NEAR(radius, c.radius, c.tolerance);
        EXPECT_LT(fit.GetRMSInAxisPlane(2, centre, radius), 2.0 * c.noise + 1e-9 * c.radius);
    }
}

// ShortArc has a tenth of NoisyFull's noise but twenty times its tolerance, because 30 degrees of
// arc fix the centre only weakly along the bisector. ExactFarAway is looser than ExactFull since
// its coordinates run to thousands against a radius of 12, which costs digits. The names become
// test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Circles, CircleFitRecovers,
    ::testing::Values(tCircleCase{"ExactFull", kZ, {1, 2, 5}, 3.0, 2 * M_PI, 0.0, 1e-9},
                      tCircleCase{"NoisyFull", kZ, {-10, 4, 0}, 25.0, 2 * M_PI, 0.02, 0.01},
                      tCircleCase{"ShortArc", kZ, {0, 0, 0}, 50.0, M_PI / 6, 0.002, 0.2},
                      tCircleCase{"TiltedHalf", {0.0, 0.6, 0.8}, {5, 5, 5}, 8.0, M_PI, 0.01, 0.02},
                      tCircleCase{"ExactFarAway", {2.0 / 3, 1.0 / 3, 2.0 / 3}, {4e3, -1e3, 2e3}, 12.0, 2.0, 0.0, 1e-6}),
    [](const ::testing::TestParamInfo<tCircleCase>& info) { return std::string(info.param.name); });

TEST(CircleFit, ThreePointsAndFailures)
{
    // The nines are marks that show which outputs a failing call writes.
    tVector3d centre(9, 9, 9);
    double radius = 9.0;
    cCircleFit three;
    three.AddPoint(3, 0, 7, 0, 0, 0);
    three.AddPoint(0, 3, 7, 0, 0, 0);
    three.AddPoint(-3, 0, 7, 0, 0, 0);
    ASSERT_TRUE(three.Fit(2, centre, radius));
    // The length includes z, so this also requires the centre at z = 0 although the points lie at
    // z = 7.
    EXPECT_LT(centre.Length(), 1e-12);
    EXPECT_NEAR(radius, 3.0, 1e-12);

    cCircleFit collinear;
    collinear.AddPoint(0, 0, 0, 0, 0, 0);
    collinear.AddPoint(1, 1, 0, 0, 0, 0);
    collinear.AddPoint(2, 2, 0, 0, 0, 0);
    centre.Set(9, 9, 9);
    EXPECT_FALSE(collinear.Fit(2, centre, radius));
    // A failed coordinate-plane fit overwrites the radius with -DBL_MAX but leaves the centre
    // alone.
    EXPECT_EQ(radius, -DBL_MAX);
    EXPECT_EQ(centre, tVector3d(9.0, 9.0, 9.0));
    tVector3d normal;
    // Marked again because the failed fit above changed it; the 3D fit, unlike that one, leaves
    // the radius as it was.
    radius = 9.0;
    EXPECT_FALSE(collinear.Fit3D(normal, centre, radius, 0));
    EXPECT_EQ(radius, 9.0);

    // Many collinear points: no circle (the plane of the 3D fit is undetermined too).
    cCircleFit line;
    for (int i = 0; i < 50; ++i)
        line.AddPoint(i, 2.0 * i, 0, 0, 0, 0);
    EXPECT_FALSE(line.Fit3D(normal, centre, radius, 0));
    EXPECT_FALSE(line.Fit(2, centre, radius));

    cCircleFit two;
    two.AddPoint(0, 0, 0, 0, 0, 0);
    two.AddPoint(1, 0, 0, 0, 0, 0);
    EXPECT_FALSE(two.Fit(2, centre, radius));
    // Both points are 0.5 from the centre, 0.5 short of radius 1, and these numbers are exact in
    // binary, so equality can be tested.
    EXPECT_EQ(two.GetRMSInAxisPlane(2, {0.5, 0.0, 0.0}, 1.0), 0.5);
    cCircleFit none;
    // Without points the deviations are FLT_MAX rather than 0, so an empty fitter cannot pass for
    // a perfect fit.
    EXPECT_EQ(none.GetRMS(kZ, centre, 1.0), FLT_MAX);
    EXPECT_EQ(none.GetStdDeviation(kZ, centre, 1.0), FLT_MAX);
}

TEST(CircleFit, RefinementDetails)
{
    // Four points on a circle in the plane z = 5: exact estimate, refinement keeps it, centre z 0.
    cCircleFit four;
    four.AddPoint(3, 1, 5, 0, 0, 0);
    four.AddPoint(1, 3, 5, 0, 0, 0);
    four.AddPoint(-1, 1, 5, 0, 0, 0);
    four.AddPoint(1, -1, 5, 0, 0, 0);
    tVector3d centre;
    double radius = 0.0;
    ASSERT_TRUE(four.Fit(2, centre, radius));
    EXPECT_LT((centre - tVector3d(1.0, 1.0, 0.0)).Length(), 1e-9);
    EXPECT_NEAR(radius, 2.0, 1e-9);
    EXPECT_EQ(four.GetWorkingAxis(), 2);

    // Mode 2 keeps the estimate.
    tVector3d c(1.5, 1.0, 0.0);
    // Deliberately wrong against the true centre (1, 1) and radius 2, so any refinement that ran
    // would move the values.
    double r = 1.5;
    EXPECT_TRUE(four.RefineInAxisPlane(2, c, r, 2));
    EXPECT_EQ(c, tVector3d(1.5, 1.0, 0.0));
    EXPECT_EQ(r, 1.5);
    EXPECT_TRUE(four.RefineInPlane(kZ, c, r, 7));
    EXPECT_EQ(r, 1.5);

    // The coordinate-plane radius has a floor of 0.0001.
    cCircleFit tiny;
    // Angles of 0 to 7 radians go round more than a full turn. The true radius, 5e-5, is half the
    // floor.
    for (int i = 0; i < 8; ++i)
        tiny.AddPoint(5e-5 * std::cos(i), 5e-5 * std::sin(i), 0, 0, 0, 0);
    ASSERT_TRUE(tiny.Fit(2, c, r));
    EXPECT_EQ(r, 0.0001);

    // The thinnest axis when no refinement set one.
    cCircleFit flatY;
    flatY.AddPoint(0, 0, 0, 0, 0, 0);
    flatY.AddPoint(5, 0.1, 3, 0, 0, 0);
    // The extents are 5, 0.1 and 3, so y, axis 1, is the thinnest.
    EXPECT_EQ(flatY.GetWorkingAxis(), 1);
}

TEST(CircleFit, ConstrainedRefinement)
{
    cCircleFit fit;
    FillCircle(fit, {"", kZ, {1, 2, 3}, 4.0, 2 * M_PI, 0.01, 0}, 5, 400);
    const unsigned char allFixed[7] = {1, 1, 1, 1, 1, 1, 1};
    tVector3d normal(0.0, 0.0, 2.0), centre(0, 0, 0);
    double radius = 1.0;
    // The flags stand for normal x, y, z, centre x, y, z and radius. With all of them held the
    // call still succeeds and scales the normal from length 2 to 1, but the poor radius stays.
    EXPECT_TRUE(fit.RefineBySimplex(normal, centre, radius, allFixed));
    EXPECT_EQ(normal, kZ);
    EXPECT_EQ(radius, 1.0);

    // Normal z fixed at 1 fixes x and y; radius held at 4; the centre is found.
    const unsigned char normalAndRadius[7] = {0, 0, 1, 0, 0, 0, 1};
    normal.Set(0.3, 0.3, 1.0);
    centre.Set(0.5, 2.5, 3.0);
    radius = 4.0;
    ASSERT_TRUE(fit.RefineBySimplex(normal, centre, radius, normalAndRadius));
    EXPECT_EQ(normal, kZ);
    EXPECT_EQ(radius, 4.0);
    EXPECT_LT(std::hypot(centre.x - 1.0, centre.y - 2.0), 0.01);
    // Every point's value holds its residual to the last circle evaluated.
    EXPECT_LT(std::fabs(fit.GetPoints()[0].value), 0.1);

    // With the normal x fixed at 1, y and z count as fixed.
    const unsigned char xFixed[7] = {1, 0, 0, 1, 1, 1, 1};
    normal.Set(1.0, 0.5, 0.5);
    // The centre and radius carried over from the step above are held too, so nothing is left
    // free, and the call succeeds as with allFixed.
    ASSERT_TRUE(fit.RefineBySimplex(normal, centre, radius, xFixed));
    EXPECT_EQ(normal, tVector3d(1.0, 0.0, 0.0));
}

TEST(CircleFit, ArcPoints)
{
    // A half circle from angle 0 to pi about +z (counterclockwise).
    cCircleFit fit;
    for (int i = 0; i <= 18; ++i)
    {
        // Steps of 10 degrees put points exactly at both ends and, at i = 9, at the middle (2, 4,
        // 0).
        const double a = M_PI * i / 18.0;
        fit.AddPoint(2.0 + 5.0 * std::cos(a), -1.0 + 5.0 * std::sin(a), 0.0, 0, 0, 0);
    }
    const tVector3d centre(2.0, -1.0, 0.0);
    tVector3d start, middle, end;
    fit.ComputeArcPoints(kZ, centre, 5.0, start, middle, end);
    EXPECT_LT((start - tVector3d(7.0, -1.0, 0.0)).Length(), 1e-5);
    EXPECT_LT((end - tVector3d(-3.0, -1.0, 0.0)).Length(), 1e-5);
    EXPECT_LT((middle - tVector3d(2.0, 4.0, 0.0)).Length(), 1e-9);

    // Makes the second computation start from all 19 points, whatever the first one did to their
    // active flags.
    fit.ActivateAllPoints();
    fit.ComputeArcPointsInAxisPlane(2, centre, 5.0, start, middle, end);
    EXPECT_LT((start - tVector3d(7.0, -1.0, 0.0)).Length(), 1e-5);
    EXPECT_LT((end - tVector3d(-3.0, -1.0, 0.0)).Length(), 1e-5);
    EXPECT_LT((middle - tVector3d(2.0, 4.0, 0.0)).Length(), 1e-9);
}
