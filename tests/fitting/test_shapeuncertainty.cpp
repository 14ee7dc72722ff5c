// The standard errors a fitted shape's points leave it: over many scans of the same face under the
// same noise, the geometric fits scatter about the truth as the errors say, so that a refusal for
// too few points rests on what the points can give.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/geometricshapefits.h"
#include "fitting/shapedistances.h"
#include "fitting/shapeuncertainty.h"

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;

// A band of the cone about +z with its apex at the origin, from radius 8 over 10 mm of its surface
// and `arc` radians round it at 0.5 spacing, moved along the normal by Gaussian noise of `noise`;
// the points carry no normals, so the figures are the positions' alone.
void FillBand(cFitContainer& points, double halfAngle, double arc, double noise, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gaussian(0.0, noise);
    const tCone<double> truth(tVector3d(0, 0, 0), tVector3d(0, 0, 1), halfAngle, 0, 0);
    const double near = 8 / std::sin(halfAngle);
    const int columns = int(std::ceil(arc * 12 / 0.5)), rows = 20;
    for (int column = 0; column <= columns; ++column)
        for (int row = 0; row <= rows; ++row)
        {
            const double angle = arc * double(column) / columns, slant = near + 0.5 * row;
            const tVector3d p(slant * std::sin(halfAngle) * std::cos(angle),
                              slant * std::sin(halfAngle) * std::sin(angle), slant * std::cos(halfAngle));
            const tVector3d q = p + ConeNormalAt(truth, p) * gaussian(random);
            points.AddPoint(q.x, q.y, q.z, 0, 0, 0);
        }
}

TEST(ShapeUncertainty, AConesErrorsAreTheScatterOfItsFitsOverScansOfTheSameBand)
{
    // A quarter of a 45-degree cone at 0.1 mm of noise leaves its axis loose by about 0.6 degree
    // (more than a fit that fixes it may), a half of a 15-degree cone at 0.05 mm by less: over 30
    // scans the fits' RMS errors of axis and half angle lie within a third of the errors given.
    struct stCase
    {
        double degrees, arc, noise;
    };
    constexpr unsigned seeds = 30;
    for (const stCase c : {stCase{45, 0.5 * std::numbers::pi, 0.1}, stCase{15, std::numbers::pi, 0.05}})
    {
        SCOPED_TRACE(c.degrees);
        double axisSquares = 0, angleSquares = 0, axisError = 0, angleError = 0;
        for (unsigned seed = 1; seed <= seeds; ++seed)
        {
            cFitContainer points;
            FillBand(points, c.degrees * kDegree, c.arc, c.noise, seed);
            tCone<double> cone(tVector3d(0, 0, 0), tVector3d(0, 0, 1), c.degrees * kDegree, 0, 0);
            ASSERT_TRUE(RefineConeGeometrically(points, cone));
            const stShapeUncertainty u = UncertaintyOf(points, cone, 3 * c.noise);
            ASSERT_TRUE(u.determined);
            axisError += u.axis / seeds;
            angleError += u.size / seeds;
            const double tilt = std::acos(std::min(1.0, cone.direction.z));
            axisSquares += tilt * tilt / seeds;
            angleSquares += (cone.halfAngle - c.degrees * kDegree) * (cone.halfAngle - c.degrees * kDegree) / seeds;
        }
        EXPECT_NEAR(std::sqrt(axisSquares) / axisError, 1.0, 0.33);
        EXPECT_NEAR(std::sqrt(angleSquares) / angleError, 1.0, 0.33);
        if (c.degrees == 45)
        {
            EXPECT_GT(axisError, 0.5 * kDegree);
        }
    }
}

} // namespace
