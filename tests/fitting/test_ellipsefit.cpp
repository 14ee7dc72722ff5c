/*
 * Checks two ways of fitting an ellipse against known shapes. cEllipseFit collects 3D points and
 * fits them in the plane across a chosen coordinate axis, reporting failure by its return value
 * and marked outputs; FitEllipseDirect takes plain 2D pairs and reports failure by throwing. Both
 * are fed points sampled from a known centre, semi-axes and rotation, with optional noise, and the
 * result is compared with those numbers. Degenerate and hyperbolic input then pins how each one
 * fails or copes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "fitsamples.h"
#include "fitting/cellipsefit.h"
#include "fitting/fitellipsedirect.h"

namespace
{
// Points on the ellipse with semi-axes a, b rotated by angle about centre (in the plane z = zValue).
void FillEllipse(cEllipseFit& fit, double cx, double cy, double a, double b, double angle, double noise, double arc,
                 unsigned seed, int count, double zValue = 0.0)
{
    tFitSamples samples(seed);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < count; ++i)
    {
        const double t = samples.Uniform(0.0, arc);
        // Noise is added in the ellipse's own frame, before the rotation and shift of the next
        // line.
        const double x = a * std::cos(t) + samples.Noise(noise), y = b * std::sin(t) + samples.Noise(noise);
        fit.AddPoint(cx + c * x - s * y, cy + s * x + c * y, zValue, 0, 0, 1);
    }
}
} // namespace

TEST(EllipseFit, RecoversRotatedEllipses)
{
    struct tCase
    {
        double noise, arc, tolerance;
    };
    // Exact full turn, noisy full turn, and an exact half turn, which is allowed ten times the
    // error of the exact full one.
    for (const tCase& k : {tCase{0.0, 2 * M_PI, 1e-8}, tCase{0.005, 2 * M_PI, 0.02}, tCase{0.0, M_PI, 1e-7}})
    {
        SCOPED_TRACE(k.noise);
        cEllipseFit fit;
        FillEllipse(fit, 1.0, 2.0, 4.0, 2.0, M_PI / 6, k.noise, k.arc, 9, 500, 3.0);
        tVector3d centre, direction;
        double a = 0, b = 0;
        ASSERT_TRUE(fit.Fit(2, centre, direction, a, b));
        EXPECT_EQ(fit.GetAxis(), 2);
        EXPECT_NEAR(centre.x, 1.0, k.tolerance);
        EXPECT_NEAR(centre.y, 2.0, k.tolerance);
        // The points lie at z = 3, yet the centre comes back with 0: the coordinate along the
        // fitting axis is not fitted.
        EXPECT_EQ(centre.z, 0.0);
        EXPECT_NEAR(a, 4.0, k.tolerance);
        EXPECT_NEAR(b, 2.0, k.tolerance);
        // The axis direction has no preferred sign, so the absolute cosine is compared. The cosine
        // is flat near 1: a tolerance of 0.02 admits about 11 degrees.
        EXPECT_NEAR(std::fabs(direction.x * std::cos(M_PI / 6) + direction.y * std::sin(M_PI / 6)), 1.0, k.tolerance);
        EXPECT_LT(fit.GetRMS(2, centre, direction, a, b), 0.01 + 10 * k.noise);
    }
}

TEST(EllipseFit, CircleAndOtherAxes)
{
    cEllipseFit circle;
    FillEllipse(circle, 0.0, 0.0, 3.0, 3.0, 0.0, 0.0, 2 * M_PI, 2, 100);
    tVector3d centre, direction;
    double a = 0, b = 0;
    ASSERT_TRUE(circle.Fit(2, centre, direction, a, b));
    EXPECT_NEAR(a, 3.0, 1e-9);
    EXPECT_NEAR(b, 3.0, 1e-9);
    EXPECT_NEAR(direction.Length(), 1.0, 1e-12); // any direction of a circle

    // Axis 0: the plane of (y, z).
    cEllipseFit yz;
    tFitSamples samples(3);
    for (int i = 0; i < 200; ++i)
    {
        const double t = samples.Uniform(0, 2 * M_PI);
        yz.AddPoint(7.0, 5.0 * std::cos(t) - 1.0, 1.0 * std::sin(t) + 4.0, 1, 0, 0);
    }
    ASSERT_TRUE(yz.Fit(0, centre, direction, a, b));
    EXPECT_NEAR(centre.y, -1.0, 1e-8);
    EXPECT_NEAR(centre.z, 4.0, 1e-8);
    // Zero again along the fitting axis, although each point has x = 7.
    EXPECT_EQ(centre.x, 0.0);
    EXPECT_NEAR(a, 5.0, 1e-8);
    EXPECT_NEAR(b, 1.0, 1e-8);
    EXPECT_NEAR(std::fabs(direction.y), 1.0, 1e-8);
}

TEST(EllipseFit, FailuresLeaveTheMarkedOutputs)
{
    // Filled with 9 so that the checks below show the failed fit overwrote them.
    tVector3d centre(9, 9, 9), direction(9, 9, 9);
    double a = 9, b = 9;
    // Four points are one short of the five unknowns of an ellipse.
    cEllipseFit four;
    FillEllipse(four, 0, 0, 2, 1, 0, 0, 2 * M_PI, 1, 4);
    EXPECT_FALSE(four.Fit(2, centre, direction, a, b));
    EXPECT_EQ(a, -DBL_MAX);
    EXPECT_EQ(b, -DBL_MAX);
    EXPECT_EQ(centre, Zero3d);
    // The semi-axes are given by hand since a and b hold the failure mark. A NaN would fail this
    // comparison too.
    EXPECT_EQ(four.GetRMS(2, centre, direction, 1, 1) >= 0.0, true);

    // Points on a hyperbola x y = 1: no ellipse.
    cEllipseFit hyperbola;
    for (int i = 1; i <= 20; ++i)
        hyperbola.AddPoint(0.25 * i, 4.0 / i, 0, 0, 0, 1);
    EXPECT_FALSE(hyperbola.Fit(2, centre, direction, a, b));
    EXPECT_EQ(a, -DBL_MAX);

    // A conic with no real points, x^2 + y^2 + 1 = 0, is no ellipse either (not NaN axes).
    const double v[6] = {1 / std::sqrt(3.0), 0, 1 / std::sqrt(3.0), 0, 0, 1 / std::sqrt(3.0)};
    // M = I - v v^T with v of unit length, so M v = 0 and other directions orthogonal to v keep
    // eigenvalue 1: v is the one conic that M fits exactly.
    cDenseMatrix M(6);
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t j = 0; j < 6; ++j)
            M(i, j) = (i == j ? 1.0 : 0.0) - v[i] * v[j];
    double uc = 0, vc = 0, angle = 0, residual = 0;
    EXPECT_FALSE(cEllipseFit::SolveConic(M, uc, vc, angle, a, b, residual));

    // With no points the RMS is 0, not a failure mark.
    cEllipseFit none;
    EXPECT_EQ(none.GetRMS(2, Zero3d, {1, 0, 0}, 1, 1), 0.0);
}

namespace
{
std::vector<std::pair<double, double>> EllipsePoints(double cx, double cy, double a, double b, double degrees,
                                                     double noise, unsigned seed)
{
    tFitSamples samples(seed);
    const double r = degrees * M_PI / 180.0;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 200; ++i)
    {
        const double t = samples.Uniform(0, 2 * M_PI);
        const double x = a * std::cos(t) + samples.Noise(noise), y = b * std::sin(t) + samples.Noise(noise);
        points.emplace_back(cx + std::cos(r) * x - std::sin(r) * y, cy + std::sin(r) * x + std::cos(r) * y);
    }
    return points;
}

// Returns the message of the thrown error, or an empty string if the fit succeeds. An exception
// not derived from std::runtime_error passes through and fails the test.
std::string ErrorOf(const std::vector<std::pair<double, double>>& points)
{
    try
    {
        FitEllipseDirect(points);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST(FitEllipseDirect, RecoversEllipsesAtEveryAngle)
{
    for (double degrees : {0.0, 20.0, 89.0, 100.0, 150.0, 179.5})
        for (double noise : {0.0, 0.01})
        {
            SCOPED_TRACE(degrees);
            const EllipseParameters e = FitEllipseDirect(EllipsePoints(1.0, -2.0, 4.0, 2.0, degrees, noise, 3));
            const double tolerance = noise > 0 ? 0.05 : 1e-8;
            EXPECT_NEAR(e.cx, 1.0, tolerance);
            EXPECT_NEAR(e.cy, -2.0, tolerance);
            EXPECT_NEAR(e.a, 4.0, tolerance);
            EXPECT_NEAR(e.b, 2.0, tolerance);
            EXPECT_GE(e.angle, 0.0);
            EXPECT_LT(e.angle, 180.0);
            // Wraps the difference into -90 to 90, since an axis at 179.9 degrees is nearly one at
            // 0: 179.9 + 90 = 269.9, modulo 180 gives 89.9, less 90 gives -0.1.
            const double difference = std::fmod(std::fabs(e.angle - degrees) + 90.0, 180.0) - 90.0;
            EXPECT_NEAR(difference, 0.0, noise > 0 ? 1.0 : 1e-6);
        }
}

TEST(FitEllipseDirect, FailuresThrowTheirMessages)
{
    auto points = EllipsePoints(0, 0, 2, 1, 0, 0, 1);
    points.resize(4);
    EXPECT_EQ(ErrorOf(points), "Need at least 5 points for ellipse fitting.");
    std::vector<std::pair<double, double>> line;
    for (int i = 0; i < 10; ++i)
        line.emplace_back(i, 2.0 * i + 1.0);
    EXPECT_EQ(ErrorOf(line), "S22 is singular; points may be degenerate.");
    // The direct fit is ellipse-specific: even points of a hyperbola give an ellipse.
    std::vector<std::pair<double, double>> hyperbola;
    for (int i = 1; i <= 20; ++i)
        hyperbola.emplace_back(0.25 * i, 4.0 / i);
    // The same points make cEllipseFit::Fit return false; here only a positive minor axis and the
    // order a >= b are required.
    const EllipseParameters e = FitEllipseDirect(hyperbola);
    EXPECT_GT(e.b, 0.0);
    EXPECT_GE(e.a, e.b);
}

TEST(FitEllipseDirect, PrintsItsParameters)
{
    std::ostringstream text;
    // The initialiser order is cx, cy, a, b, angle. The text relies on default stream formatting,
    // which prints -2.0 as -2.
    text << EllipseParameters{1.5, -2, 4, 2, 30};
    EXPECT_EQ(text.str(), "Center    : (1.5, -2)\nSemi-axes : a=4  b=2\nAngle     : 30 deg (major axis CCW from +X)\n");
}
