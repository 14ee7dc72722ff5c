// The refinement of a cone by its points' distances from its surface: a dab's arc of a countersink
// under a scan's noise, where a fit by the distance along the radius narrows the cone and tilts
// its axis, and the cases it must refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/refineconebynormals.h"

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kHalfAngle = 45 * kDegree;
constexpr double kMargin = 0.1;

// Points of the 45-degree cone about +z with its apex at the origin over `arc` radians about +x,
// from 7 to 12.7 along the surface at 0.3 spacing, moved by Gaussian noise of `noise` along
// every axis; their normals are the surface's.
void FillArc(cFitContainer& points, double arc, double noise, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gaussian(0.0, 1.0);
    const int columns = int(std::ceil(arc * 7.0 / 0.3));
    for (int column = 0; column <= columns; ++column)
        for (int row = 0; row <= 19; ++row)
        {
            const double angle = arc * (double(column) / columns - 0.5), slant = 7.0 + 0.3 * row;
            const tVector3d radial(std::cos(angle), std::sin(angle), 0.0);
            const tVector3d position =
                radial * (slant * std::sin(kHalfAngle)) + tVector3d(0, 0, slant * std::cos(kHalfAngle));
            const tVector3d normal = radial * std::cos(kHalfAngle) - tVector3d(0, 0, std::sin(kHalfAngle));
            const tVector3d moved = position + tVector3d(gaussian(random), gaussian(random), gaussian(random)) * noise;
            points.AddPoint(moved.x, moved.y, moved.z, normal.x, normal.y, normal.z);
        }
}

double Tilt(const tCone<double>& cone) { return std::acos(std::min(1.0, std::fabs(cone.direction.z))); }

TEST(RefineConeByPositions, ADabsArcUnderScanNoiseKeepsItsHalfAngleAndAxis)
{
    // Arcs of 60 degrees, from a cone 3 degrees narrower and tilted 3 degrees across the arc (as a
    // fit by the distance along the radius leaves them): over 20 seeds the distances from the
    // surface take both back to within the noise (about 0.7 degree RMS), the half angle no
    // narrower on average.
    constexpr int seeds = 20;
    const tVector3d tilted(std::sin(3 * kDegree), 0, std::cos(3 * kDegree));
    double angleSum = 0, angleSquares = 0, tiltSquares = 0;
    for (unsigned seed = 1; seed <= seeds; ++seed)
    {
        cFitContainer points;
        FillArc(points, 60 * kDegree, 0.02, seed);
        tCone<double> cone(tVector3d(0.3, 0, -0.5), tilted, 42 * kDegree, 0, 0);
        double rms = 0;
        ASSERT_TRUE(RefineConeByPositions(points, cone, rms, 1.0, kMargin));
        angleSum += cone.halfAngle / seeds;
        angleSquares += (cone.halfAngle - kHalfAngle) * (cone.halfAngle - kHalfAngle) / seeds;
        tiltSquares += Tilt(cone) * Tilt(cone) / seeds;
        EXPECT_GT(cone.length, 0);
        EXPECT_LT(rms, 0.05);
    }
    EXPECT_NEAR(angleSum, kHalfAngle, 0.3 * kDegree);
    EXPECT_LT(std::sqrt(angleSquares), 1.0 * kDegree);
    EXPECT_LT(std::sqrt(tiltSquares), 1.0 * kDegree);
}

TEST(RefineConeByPositions, TooFewPointsNearTheConeLeaveItUnchanged)
{
    cFitContainer points;
    FillArc(points, 40 * kDegree, 0.02, 1);
    tCone<double> cone(tVector3d(0, 0, 5), tVector3d(0, 0, 1), kHalfAngle, 0, 0);
    double rms = 7;
    EXPECT_FALSE(RefineConeByPositions(points, cone, rms, 0.01, kMargin));
    EXPECT_EQ(cone.apex.z, 5);
    EXPECT_EQ(rms, 7);
}

} // namespace
