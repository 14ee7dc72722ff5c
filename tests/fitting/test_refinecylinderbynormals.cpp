// The refinement of a cylinder by its points' normals: a narrow strip under a scan's noise, where
// the positions alone trade the radius against the axis's offset, and the cases it must leave
// alone.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/cylinderconefitting.h"
#include "fitting/refinecylinderbynormals.h"

namespace
{

constexpr double kRadius = 12.0;
constexpr double kMargin = 0.1;

// Points of the upright cylinder of kRadius about the z axis over `arc` radians about +y, 15 high
// at 0.5 spacing, into `points`, moved by Gaussian noise of `noise` along every axis, their normals turned by
// Gaussian angles of `normalNoise` radians.
void FillStrip(cFitContainer& points, double arc, double noise, double normalNoise, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gaussian(0.0, 1.0);
    const int columns = int(std::ceil(arc * kRadius / 0.5));
    for (int column = 0; column <= columns; ++column)
        for (int row = 0; row <= 30; ++row)
        {
            const double angle = std::numbers::pi / 2 + arc * (double(column) / columns - 0.5);
            tVector3d normal(std::cos(angle), std::sin(angle), 0.0);
            const tVector3d position = normal * kRadius + tVector3d(0, 0, 0.5 * row);
            const tVector3d moved = position + tVector3d(gaussian(random), gaussian(random), gaussian(random)) * noise;
            normal = normal + tVector3d(gaussian(random), gaussian(random), gaussian(random)) * normalNoise;
            normal.Normalize();
            points.AddPoint(moved.x, moved.y, moved.z, normal.x, normal.y, normal.z);
        }
}

TEST(RefineCylinderByNormals, ANarrowStripUnderScanNoiseGetsItsRadiusFromItsNormals)
{
    // Strips of 20 degrees: over 40 seeds the positions' radius is off by about 0.18 (RMS); the
    // normals take that down as far as their own scatter allows.
    struct stCase
    {
        double normalNoise;
        double mostRefinedError;
    };
    for (const stCase& c : {stCase{0.015, 0.1}, stCase{0.04, 0.16}})
    {
        double positionsSquares = 0.0, refinedSquares = 0.0;
        constexpr int seeds = 40;
        for (unsigned seed = 1; seed <= seeds; ++seed)
        {
            cFitContainer points;
            FillStrip(points, 20.0 * std::numbers::pi / 180.0, 0.02, c.normalNoise, seed);
            tCylinder<double> cylinder;
            double rms = 0.0;
            ASSERT_TRUE(FitCylinderToPoints(points, cylinder, rms, kMargin));
            positionsSquares += std::pow(cylinder.radius - kRadius, 2);
            ASSERT_TRUE(RefineCylinderByNormals(points, cylinder, rms, kMargin)) << "seed " << seed;
            refinedSquares += std::pow(cylinder.radius - kRadius, 2);
            EXPECT_NEAR(std::fabs(cylinder.direction.z), 1.0, 1e-4) << "seed " << seed;
            // Placed at the points' extent along the axis, lengthened by the margin.
            EXPECT_NEAR(cylinder.length, 15.0 * (1 + kMargin), 0.2) << "seed " << seed;
            EXPECT_NEAR(std::fabs(cylinder.axisPoint.z - 7.5), 7.5 * (1 + kMargin), 0.2) << "seed " << seed;
            // The radial scatter is the noise along one axis.
            EXPECT_NEAR(rms, 0.02, 0.003) << "seed " << seed;
        }
        const double positionsError = std::sqrt(positionsSquares / seeds);
        const double refinedError = std::sqrt(refinedSquares / seeds);
        EXPECT_GT(positionsError, 0.15) << c.normalNoise;
        EXPECT_LT(refinedError, c.mostRefinedError) << c.normalNoise;
    }
}

TEST(RefineCylinderByNormals, LeavesACylinderThePositionsFixAndOneWithoutNormals)
{
    struct stCase
    {
        const char* name;
        double arc;
        double normalNoise;
        bool withNormals;
    };
    for (const stCase& c :
         {stCase{"a half cylinder", std::numbers::pi, 0.04, true}, stCase{"a strip without normals", 0.35, 0.0, false}})
    {
        cFitContainer points;
        FillStrip(points, c.arc, 0.02, c.normalNoise, 7);
        if (!c.withNormals)
            for (tFitPoint& point : points.GetPoints())
                point.normal = tVector3d(0, 0, 0);
        tCylinder<double> cylinder;
        double rms = 0.0;
        ASSERT_TRUE(FitCylinderToPoints(points, cylinder, rms, kMargin)) << c.name;
        const tCylinder<double> fitted = cylinder;
        const double fittedRms = rms;
        EXPECT_FALSE(RefineCylinderByNormals(points, cylinder, rms, kMargin)) << c.name;
        EXPECT_EQ(cylinder.radius, fitted.radius) << c.name;
        EXPECT_EQ(cylinder.axisPoint.x, fitted.axisPoint.x) << c.name;
        EXPECT_EQ(rms, fittedRms) << c.name;
    }
}

} // namespace
