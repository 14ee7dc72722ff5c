// The geometric least-squares sphere, cylinder and cone, and the scan noise read from triangles.
// Each shape is sampled on part of its surface (a cap, an arc, a band, as a brush takes them) with
// noise along the normal, and refined from a start off by a few per cent and degrees: it comes
// back to the truth within what the noise leaves, where a residual along a cone's radius leaves a
// shallow cone narrower.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cnewconefit.h"
#include "fitting/geometricshapefits.h"
#include "fitting/shapedistances.h"

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

double AngleBetween(const tVector3d& a, const tVector3d& b)
{
    return std::acos(std::min(1.0, std::fabs(a.Dot(b)) / a.Length() / b.Length()));
}

// rows x columns points of surface(s, t), s and t in [0, 1], moved along normal(p) by the noise.
void Sample(cFitContainer& points, unsigned rows, unsigned columns, double noise,
            const std::function<tVector3d(double, double)>& surface,
            const std::function<tVector3d(const tVector3d&)>& normal)
{
    std::mt19937 random(5);
    std::normal_distribution<double> along(0.0, noise);
    for (unsigned j = 0; j < rows; ++j)
        for (unsigned i = 0; i < columns; ++i)
        {
            const tVector3d p = surface(double(i) / (columns - 1), double(j) / (rows - 1));
            const tVector3d q = p + normal(p) * along(random);
            points.AddPoint(q.x, q.y, q.z, 0, 0, 0);
        }
}

TEST(GeometricShapeFits, EachKindComesBackToTheTruthFromAStartOffIt)
{
    const tVector3d up(0, 0, 1), tilted = tVector3d(0.05, -0.03, 1) * (1 / tVector3d(0.05, -0.03, 1).Length());
    for (const double noise : {0.0, 0.05})
    {
        SCOPED_TRACE(noise);
        {
            // A cap 60 degrees about the pole of a sphere of 25 mm about (3, -2, 1).
            const tSphere<double> truth(tVector3d(3, -2, 1), 25);
            cFitContainer points;
            Sample(
                points, 30, 60, noise,
                [&](double s, double t) {
                    const double polar = 60 * kDegree * t, a = 2 * kPi * s;
                    return truth.centre +
                           tVector3d(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar)) *
                               truth.radius;
                },
                [&](const tVector3d& p) { return SphereNormalAt(truth, p); });
            tSphere<double> sphere(truth.centre + tVector3d(0.5, 0.3, -0.4), 26);
            ASSERT_TRUE(RefineSphereGeometrically(points, sphere));
            EXPECT_NEAR(sphere.radius, 25, 0.02);
            EXPECT_NEAR((sphere.centre - truth.centre).Length(), 0, 0.03);
        }
        {
            // A quarter arc of a cylinder of 20 mm about the z axis, 10 mm high.
            tCylinder<double> truth;
            truth.Set(tVector3d(0, 0, 0), up, 20, 10);
            cFitContainer points;
            Sample(
                points, 20, 60, noise,
                [&](double s, double t) {
                    return tVector3d(20 * std::cos(0.5 * kPi * s), 20 * std::sin(0.5 * kPi * s), 10 * t);
                },
                [&](const tVector3d& p) { return CylinderNormalAt(truth, p); });
            tCylinder<double> cylinder;
            cylinder.Set(tVector3d(0.4, -0.3, 0), tilted, 20.6, 10);
            ASSERT_TRUE(RefineCylinderGeometrically(points, cylinder));
            EXPECT_NEAR(cylinder.radius, 20, 0.02);
            EXPECT_LT(AngleBetween(cylinder.direction, up), 0.1 * kDegree);
            EXPECT_NEAR(DistanceToCylinder(cylinder, tVector3d(20, 0, 5)), 0, 0.01);
        }
        {
            // A full band of a cone of 78 degrees, apex at the origin, from radius 8 to 25 mm.
            const double angle = 78 * kDegree;
            const tCone<double> truth(tVector3d(0, 0, 0), up, angle, 0, 0);
            cFitContainer points;
            Sample(
                points, 30, 120, noise,
                [&](double s, double t) {
                    const double r = 8 + 17 * t, a = 2 * kPi * s;
                    return tVector3d(r * std::cos(a), r * std::sin(a), r / std::tan(angle));
                },
                [&](const tVector3d& p) { return ConeNormalAt(truth, p); });
            tCone<double> cone(tVector3d(0.2, 0.1, -0.3), tilted, angle - 1 * kDegree, 0, 0);
            ASSERT_TRUE(RefineConeGeometrically(points, cone));
            EXPECT_NEAR(cone.halfAngle / kDegree, 78, 0.02);
            EXPECT_LT(AngleBetween(cone.direction, up), 0.02 * kDegree);
            EXPECT_NEAR((cone.apex - truth.apex).Length(), 0, 0.05);
            // Its RMS distance is the noise's, and no start gives a closer cone.
            const stOrthogonalFigures figures = OrthogonalFiguresOf(points, cone, 3 * noise);
            EXPECT_LE(figures.rms, OrthogonalFiguresOf(points, truth, 0).rms + 1e-9);
            if (noise > 0)
            {
                EXPECT_NEAR(figures.rms, noise, 0.1 * noise);
                EXPECT_NEAR(figures.robust, noise, 0.1 * noise);
                EXPECT_GT(figures.shareWithin, 0.99);
            }
        }
    }
}

TEST(GeometricShapeFits, AFitThatCannotGiveAProperShapeLeavesItAsItWas)
{
    cFitContainer none;
    tSphere<double> sphere(tVector3d(1, 2, 3), 4);
    EXPECT_FALSE(RefineSphereGeometrically(none, sphere));
    EXPECT_EQ(sphere.radius, 4);
    tCone<double> flat(tVector3d(0, 0, 0), tVector3d(0, 0, 1), kPi / 2, 0, 0);
    cFitContainer points;
    points.AddPoint(1, 0, 0, 0, 0, 0);
    EXPECT_FALSE(RefineConeGeometrically(points, flat));
    EXPECT_EQ(flat.halfAngle, kPi / 2);
}

} // namespace
