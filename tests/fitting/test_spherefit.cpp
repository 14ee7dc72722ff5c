/*
 * Checks the least-squares sphere fit and the sphere shape built on it against spheres known in
 * advance. Most tests draw points from a given centre and radius, run a fit and compare the result
 * with the same numbers; the rest feed degenerate input and look at what is returned or left
 * alone. In the longer tests the centre and radius variables are both input and output and carry
 * over from one step to the next, so the steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "appkernel/core/math/cplane.h"
#include "fitsamples.h"
#include "fitting/csphere.h"
#include "fitting/cspherefit.h"

namespace
{
struct tSphereCase
{
    const char* name;
    tVector3d centre;
    double radius;
    double capAngle; // half angle of the sampled cap about +z, radians (pi: the whole sphere)
    double noise;
    // Bounds both the centre's distance from the truth and the radius error, in length units;
    // FillSphere does not read it, so direct callers pass 0.
    double tolerance;
};

// The noise acts along the radius only, while the stored normal stays the exact outward direction.
void FillSphere(cSphereFit& fit, const tSphereCase& c, unsigned seed, int count)
{
    tFitSamples samples(seed);
    // An angle of pi gives -1, the whole sphere; 0.3 gives about 0.955, a cap only 4.5 high at
    // radius 100.
    const double zMin = std::cos(c.capAngle);
    for (int i = 0; i < count; ++i)
    {
        // Uniform on the cap: z uniform in [cos angle, 1].
        const double z = samples.Uniform(zMin, 1.0);
        const double phi = samples.Uniform(0.0, 2.0 * M_PI);
        // Rounding could take 1 - z * z just below zero near the pole, and the root would then be
        // NaN.
        const double s = std::sqrt(std::max(0.0, 1.0 - z * z));
        const tVector3d dir(s * std::cos(phi), s * std::sin(phi), z);
        const tVector3d p = c.centre + dir * (c.radius + samples.Noise(c.noise));
        fit.AddPoint(p.x, p.y, p.z, dir.x, dir.y, dir.z);
    }
}
} // namespace

class SphereFitRecovers : public ::testing::TestWithParam<tSphereCase>
{
};

TEST_P(SphereFitRecovers, KnownSphereFromNoisySamples)
{
    const tSphereCase& c = GetParam();
    for (int mode : {cSphereFit::ModeLeastSquares, cSphereFit::ModeLeastAbsolute})
    {
        // Each mode gets its own container, so the second cannot start from anything the first
        // left in the points.
        cSphereFit fit;
        FillSphere(fit, c, 31, 2000);
        tVector3d centre;
        double radius = 0.0;
        ASSERT_TRUE(fit.Fit(centre, radius, true, mode)) << "mode " << mode;
        EXPECT_LT((centre - c.centre).Length(), c.tolerance) << "mode " << mode;
        EXPECT_NEAR(radius, c.radius, c.tolerance) << "mode " << mode;
        // The radius term keeps the bound above zero for the noise-free cases: at radius 25 it
        // leaves 2.5e-8 for rounding.
        EXPECT_LT(fit.GetRMS(centre, radius), 1.2 * c.noise + 1e-9 * c.radius);
    }
}

// Tolerances follow how well the points fix the sphere, not just the noise: on the flat cap,
// centre height and radius can trade off against each other, so 0.01 of noise is allowed an error
// of 1.0.
INSTANTIATE_TEST_SUITE_P(Spheres, SphereFitRecovers,
                         ::testing::Values(tSphereCase{"ExactRadius10", {1, 2, 3}, 10.0, M_PI, 0.0, 1e-9},
                                           tSphereCase{"ExactFarAway", {5e3, -4e3, 2e3}, 25.0, M_PI, 0.0, 1e-7},
                                           tSphereCase{"NoisyWhole", {-3, 0, 7}, 50.0, M_PI, 0.05, 0.02},
                                           tSphereCase{"NoisyHemisphere", {0, 0, 0}, 5.0, M_PI / 2, 0.01, 0.01},
                                           tSphereCase{"FlatCap", {10, 10, 10}, 100.0, 0.3, 0.01, 1.0}),
                         [](const ::testing::TestParamInfo<tSphereCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(SphereFit, FourPointsAndFailures)
{
    tVector3d centre(9, 9, 9);
    double radius = 9.0;
    // A sphere has four unknowns, three for the centre and one for the radius, so three points
    // cannot fix it.
    cSphereFit three;
    three.AddPoint(1, 0, 0, 0, 0, 0);
    three.AddPoint(0, 1, 0, 0, 0, 0);
    three.AddPoint(0, 0, 1, 0, 0, 0);
    EXPECT_FALSE(three.Fit(centre, radius, true, 0));

    // Four points on the sphere of radius 2 about (1, 1, 1): the 3 x 3 solve is exact.
    cSphereFit four;
    four.AddPoint(3, 1, 1, 0, 0, 0);
    four.AddPoint(1, 3, 1, 0, 0, 0);
    four.AddPoint(1, 1, 3, 0, 0, 0);
    four.AddPoint(-1, 1, 1, 0, 0, 0);
    ASSERT_TRUE(four.FitAlgebraic(centre, radius));
    EXPECT_LT((centre - tVector3d(1.0, 1.0, 1.0)).Length(), 1e-12);
    EXPECT_NEAR(radius, 2.0, 1e-12);

    // The exact solve has overwritten both values; they are set again so that the checks after the
    // coplanar fits can show a stray write.
    centre.Set(9, 9, 9);
    radius = 9.0;
    // Enough points by count, but the corners of a square lie on one circle, and infinitely many
    // spheres pass through it.
    cSphereFit coplanar4;
    coplanar4.AddPoint(0, 0, 0, 0, 0, 0);
    coplanar4.AddPoint(1, 0, 0, 0, 0, 0);
    coplanar4.AddPoint(0, 1, 0, 0, 0, 0);
    coplanar4.AddPoint(1, 1, 0, 0, 0, 0);
    EXPECT_FALSE(coplanar4.Fit(centre, radius, true, 0));

    cSphereFit coplanar;
    tFitSamples samples(4);
    for (int i = 0; i < 100; ++i)
        coplanar.AddPoint(samples.Uniform(-1, 1), samples.Uniform(-1, 1), 2.0, 0, 0, 1);
    EXPECT_FALSE(coplanar.Fit(centre, radius, true, 0));
    EXPECT_EQ(centre, tVector3d(9.0, 9.0, 9.0));
    EXPECT_EQ(radius, 9.0);
}

TEST(SphereFit, RefineModesAndConstraints)
{
    cSphereFit fit;
    FillSphere(fit, {"", {1, 2, 3}, 10.0, M_PI, 0.01, 0}, 7, 500);
    // A copy, not a reference, so it still holds the old positions after the refinement.
    const auto before = fit.GetPoints();

    // Mode 2 skips the refinement: nothing moves.
    tVector3d centre(1.5, 2.5, 3.5);
    double radius = 9.0;
    EXPECT_TRUE(fit.Refine(centre, radius, 2));
    EXPECT_EQ(centre, tVector3d(1.5, 2.5, 3.5));
    EXPECT_EQ(radius, 9.0);
    ASSERT_TRUE(fit.Refine(centre, radius, 0));
    EXPECT_NEAR(radius, 10.0, 0.01);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_LT((fit.GetPoints()[i].position - before[i].position).Length(), 1e-13); // shifted back

    // Nothing free: the caller's values stay.
    const bool noneFree[4] = {false, false, false, false};
    // The first three flags free the centre and the last the radius. With none set the call still
    // reports success, and these values, far from the true sphere, would reveal any change.
    centre.Set(0, 0, 0);
    radius = 1.0;
    EXPECT_TRUE(fit.FitConstrained(centre, radius, noneFree));
    EXPECT_EQ(centre, Zero3d);
    EXPECT_EQ(radius, 1.0);

    // Radius held at 10, centre free.
    const bool centreFree[4] = {true, true, true, false};
    // The centre still starts from the origin, left there by the step before.
    radius = 10.0;
    ASSERT_TRUE(fit.FitConstrained(centre, radius, centreFree));
    EXPECT_EQ(radius, 10.0);
    EXPECT_LT((centre - tVector3d(1.0, 2.0, 3.0)).Length(), 0.01);

    // Centre held, radius free.
    const bool radiusFree[4] = {false, false, false, true};
    centre.Set(1, 2, 3);
    radius = 3.0;
    ASSERT_TRUE(fit.FitConstrained(centre, radius, radiusFree));
    // Compared exactly: a held value must come back unchanged, not merely close.
    EXPECT_EQ(centre, tVector3d(1.0, 2.0, 3.0));
    EXPECT_NEAR(radius, 10.0, 0.01);

    // Without points the error is the largest float, not 0, which would pass for a perfect fit.
    cSphereFit empty;
    EXPECT_EQ(empty.GetRMS(centre, radius), FLT_MAX);
    EXPECT_EQ(empty.GetStdError(centre, radius), FLT_MAX);
}

TEST(SphereFit, ExactPointsKeepTheAlgebraicSphere)
{
    cSphereFit fit;
    FillSphere(fit, {"", {-5, 6, 7}, 12.0, M_PI, 0.0, 0}, 8, 1000);
    tVector3d algebraic, centre;
    double algebraicRadius = 0.0, radius = 0.0;
    ASSERT_TRUE(fit.FitAlgebraic(algebraic, algebraicRadius));
    ASSERT_TRUE(fit.Fit(centre, radius, true, cSphereFit::ModeLeastSquares));
    EXPECT_LT((centre - algebraic).Length(), 1e-12);
    // The algebraic sphere already fits noise-free points to rounding, so the radius must be the
    // very same number; the centre is allowed 1e-12.
    EXPECT_EQ(radius, algebraicRadius);
}

// The sphere shape fits the caller's own deque in place and answers closest points on the result.
TEST(SphereShape, FitsTheCallersPointsAndProjects)
{
    tFitSamples samples(11);
    std::deque<tFitPoint> points;
    const tVector3d centre(1, 2, 3);
    for (int i = 0; i < 400; ++i)
    {
        tVector3d dir(samples.Uniform(-1, 1), samples.Uniform(-1, 1), samples.Uniform(-1, 1));
        // A very short vector gives a poor direction or none when normalized, so it is dropped and
        // the deque may hold fewer than 400 points.
        if (dir.Length() < 0.1)
            continue;
        dir.Normalize();
        tFitPoint p = tFitSamples::Point(centre + dir * (10.0 + samples.Noise(0.01)));
        // Every third sample starts inactive and all carry the value 7, so the later checks for
        // active and 0 pass only if the fit resets both.
        p.active = (i % 3) != 0;
        p.value = 7.0;
        points.push_back(p);
    }
    const std::deque<tFitPoint> before = points;

    cSphere sphere;
    double rms = -1;
    ASSERT_TRUE(sphere.Fit(points, &rms));
    EXPECT_NEAR((sphere.GetSphere().centre - centre).Length(), 0.0, 5e-3);
    EXPECT_NEAR(sphere.GetSphere().radius, 10.0, 5e-3);
    EXPECT_NEAR(rms, 0.01, 3e-3);
    ASSERT_EQ(points.size(), before.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        // In place up to the rounding of the refinement's shift to the centroid and back.
        EXPECT_NEAR((points[i].position - before[i].position).Length(), 0.0, 1e-13) << i;
        EXPECT_TRUE(points[i].active) << i;
        EXPECT_EQ(points[i].value, 0.0) << i;
    }

    // Replaces the fitted sphere with exact numbers, so that the distances below can be checked to
    // rounding.
    sphere.SetSphere(tSphere<double>({1, 2, 3}, 10.0));
    struct Case
    {
        float p[3];
        // Signed, the distance from the centre less the radius: (1, 7, 3) lies 5 from the centre,
        // giving 5 - 10 = -5.
        double distance;
        tVector3d closest;
    } cases[] = {
        {{1, 2, 23}, 10.0, {1, 2, 13}}, // outside
        {{1, 7, 3}, -5.0, {1, 12, 3}},  // inside
        {{11, 2, 3}, 0.0, {11, 2, 3}},  // on the sphere
        {{1, 2, 3}, -10.0, {11, 2, 3}}, // the centre: the +x point
    };
    for (const Case& c : cases)
    {
        double out[3];
        EXPECT_DOUBLE_EQ(sphere.GetClosestPoint(c.p, out), c.distance);
        EXPECT_NEAR((tVector3d(out[0], out[1], out[2]) - c.closest).LengthSquared(), 0.0, 1e-20);
    }

    std::deque<tFitPoint> three(points.begin(), points.begin() + 3);
    const tSphere<double> kept = sphere.GetSphere();
    EXPECT_FALSE(sphere.Fit(three, nullptr));
    EXPECT_EQ(sphere.GetSphere().radius, kept.radius) << "a failed fit keeps the record";

    // Asking through the base pointer must lead back to the same object, while another shape's id
    // yields null.
    EXPECT_EQ(QueryAs<cSphere>(static_cast<IBase*>(&sphere)), &sphere);
    EXPECT_NE(sphere.Query(IBase::ClassId), nullptr);
    EXPECT_EQ(sphere.Query(cPlane::ClassId), nullptr);
}
