#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "fitting/cylinderconefitting.h"
#include "quadricsamples.h"

namespace
{
using S = tQuadricSamples;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = S::kDegree;
const tVector3d kOblique = tVector3d(0.36, 0.48, 0.8);
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

// A cylinder of radius 7 about kOblique through (5, -3, 8), heights 0 to 30 with both ends
// pinned, so that its extent is known.
void FillCylinder(cFitContainer& container, double sigma, int count = 1500)
{
    S samples(31);
    const tVector3d base(5, -3, 8);
    for (const tFitPoint& p : samples.Cylinder(base, kOblique, 7, 30, 2 * kPi, count, sigma))
        container.AddPoint(p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y, p.normal.z);
    for (double h : {0.0, 30.0})
    {
        const tVector3d p = S::OnAxis(base, kOblique, h, h / 10.0, 7.0);
        container.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    }
}

// A cone of half-angle 25 degrees with apex (5, -3, 8) about kOblique, 5 to 15 from the apex.
void FillCone(cFitContainer& container, double sigma, int count = 1500)
{
    S samples(32);
    const tVector3d apex(5, -3, 8);
    for (const tFitPoint& p : samples.Cone(apex, kOblique, 25 * kDeg, 5, 15, 2 * kPi, count, sigma))
        container.AddPoint(p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y, p.normal.z);
    for (double h : {5.0, 15.0})
    {
        const tVector3d p = S::OnAxis(apex, kOblique, h, h / 10.0, h * std::tan(25 * kDeg));
        container.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    }
}

bool IsUntouched(const tCylinder<double>& c) { return c.radius == -1.0 && c.length == -1.0; }
bool IsUntouched(const tCone<double>& c) { return c.halfAngle == -1.0 && c.length == -1.0; }
template <typename T>
T Marked()
{
    T record;
    if constexpr (std::is_same_v<T, tCylinder<double>>)
        record.radius = -1.0;
    else
        record.halfAngle = -1.0;
    record.length = -1.0;
    return record;
}
} // namespace

// The record starts margin / 2 of the extent before the points and is (1 + margin) times as long.
TEST(FitCylinderToPoints, RecordSpansThePointsWithMargin)
{
    cFitContainer container;
    FillCylinder(container, 0.0);
    tCylinder<double> cylinder;
    double rms = -1.0;
    ASSERT_TRUE(FitCylinderToPoints(container, cylinder, rms, 0.2));
    const tVector3d axis = cylinder.direction.Dot(kOblique) > 0 ? kOblique : -kOblique;
    EXPECT_NEAR((cylinder.direction - axis).Length(), 0.0, 1e-8);
    EXPECT_NEAR(cylinder.radius, 7.0, 1e-7);
    EXPECT_NEAR(cylinder.length, 36.0, 1e-6);
    // The start of the extent is the height 0 end, or the height 30 end for the reversed axis.
    const tVector3d start = tVector3d(5, -3, 8) + kOblique * (axis == kOblique ? 0.0 : 30.0) - axis * 3.0;
    EXPECT_NEAR((cylinder.axisPoint - start).Length(), 0.0, 1e-6);
    EXPECT_LT(rms, 1e-7);
    // The caller's container is read only.
    EXPECT_EQ(container.GetSize(), 1502u);
}

TEST(FitCylinderWithHints, GivenValuesAreHeld)
{
    cFitContainer container;
    FillCylinder(container, 0.01);
    const tVector3d base(5, -3, 8);
    {
        SCOPED_TRACE("every hint: measured, not fitted, the given point kept");
        tCylinder<double> cylinder;
        double rms = -1.0;
        const tVector3d point = base + kOblique * 10.0;
        ASSERT_TRUE(FitCylinderWithHints(container, point, kOblique * 2.0, 7.1, cylinder, rms, 0.0));
        EXPECT_EQ(cylinder.axisPoint, point);
        EXPECT_NEAR((cylinder.direction - kOblique).Length(), 0.0, 1e-15);
        EXPECT_EQ(cylinder.radius, 7.1);
        EXPECT_NEAR(cylinder.length, 30.0, 0.05);
        EXPECT_NEAR(rms, 0.1, 0.005);
    }
    {
        SCOPED_TRACE("radius only");
        tCylinder<double> cylinder;
        double rms = -1.0;
        ASSERT_TRUE(FitCylinderWithHints(container, kUnset, kUnset, 6.9, cylinder, rms, 0.0));
        EXPECT_EQ(cylinder.radius, 6.9);
        EXPECT_LT(S::LineAngle(cylinder.direction, kOblique) / kDeg, 0.05);
        EXPECT_NEAR(rms, 0.1, 0.01);
    }
    {
        SCOPED_TRACE("axis only, a degree off the points' axis");
        tCylinder<double> cylinder;
        double rms = -1.0;
        tVector3d tilted = kOblique + tVector3d(0.015, -0.01, 0.0);
        tilted.Normalize();
        ASSERT_TRUE(FitCylinderWithHints(container, kUnset, tilted, FLT_MAX, cylinder, rms, 0.0));
        EXPECT_NEAR(std::fabs(cylinder.direction.Dot(tilted)), 1.0, 1e-15);
        EXPECT_NEAR(cylinder.radius, 7.0, 0.2);
    }
    {
        SCOPED_TRACE("point only: the axis passes through it");
        tCylinder<double> cylinder;
        double rms = -1.0;
        const tVector3d point = base + kOblique * 12.0 + tVector3d(0.02, 0, 0);
        ASSERT_TRUE(FitCylinderWithHints(container, point, kUnset, FLT_MAX, cylinder, rms, 0.1));
        EXPECT_LT(S::DistanceFromLine(point, cylinder.axisPoint, cylinder.direction), 1e-9);
        EXPECT_NEAR(cylinder.radius, 7.0, 0.01);
        EXPECT_NEAR(cylinder.length, 33.0, 0.1);
    }
    {
        SCOPED_TRACE("no hint: the free fit");
        tCylinder<double> hinted, free;
        double rmsHinted = -1.0, rmsFree = -2.0;
        ASSERT_TRUE(FitCylinderWithHints(container, kUnset, kUnset, FLT_MAX, hinted, rmsHinted, 0.1));
        ASSERT_TRUE(FitCylinderToPoints(container, free, rmsFree, 0.1));
        EXPECT_EQ(hinted.axisPoint, free.axisPoint);
        EXPECT_EQ(hinted.radius, free.radius);
        EXPECT_EQ(rmsHinted, rmsFree);
    }
}

TEST(FitCylinderWithHints, FailureLeavesOutputsUntouched)
{
    cFitContainer container;
    FillCylinder(container, 0.01);
    tCylinder<double> cylinder = Marked<tCylinder<double>>();
    double rms = -1.0;
    // Every hint given, but no axis.
    EXPECT_FALSE(FitCylinderWithHints(container, {1, 2, 3}, {0, 0, 0}, 7.0, cylinder, rms, 0.0));
    // Every hint given, but no radius, or a point given only in part.
    EXPECT_FALSE(FitCylinderWithHints(container, {1, 2, 3}, kOblique, -7.0, cylinder, rms, 0.0));
    EXPECT_FALSE(FitCylinderWithHints(container, {1, FLT_MAX, FLT_MAX}, kOblique, 7.0, cylinder, rms, 0.0));
    EXPECT_TRUE(IsUntouched(cylinder));
    EXPECT_EQ(rms, -1.0);

    // Too few points for any fit, and nothing to measure.
    cFitContainer few;
    for (int i = 0; i < 8; ++i)
        few.AddPoint(std::cos(i), std::sin(i), 0.3 * i, 0, 0, 0);
    EXPECT_FALSE(FitCylinderToPoints(few, cylinder, rms, 0.0));
    EXPECT_FALSE(FitCylinderWithHints(few, kUnset, kUnset, 1.0, cylinder, rms, 0.0));
    EXPECT_FALSE(FitCylinderWithHints(cFitContainer(), {0, 0, 0}, {0, 0, 1}, 1.0, cylinder, rms, 0.0));
    EXPECT_TRUE(IsUntouched(cylinder));
    EXPECT_EQ(rms, -1.0);

    // An unusable hint makes the constrained fit fail; the free fit answers instead.
    ASSERT_TRUE(FitCylinderWithHints(container, kUnset, kUnset, -1.0, cylinder, rms, 0.0));
    EXPECT_NEAR(cylinder.radius, 7.0, 0.005);
}

// The wrappers take hints as (point, axis, scalar) and the constrained fits hold them in their own
// orders: the cone's first flag is the apex line, its second the direction.
TEST(FitConeWithHints, HintsReachTheRightConstraints)
{
    cFitContainer container;
    FillCone(container, 0.01);
    const tVector3d apexTrue(5, -3, 8);
    {
        SCOPED_TRACE("axis only, a degree off the points' axis, and reversed");
        tVector3d tilted = kOblique + tVector3d(0.015, -0.01, 0.0);
        tilted.Normalize();
        tCone<double> cone;
        double rms = -1.0;
        ASSERT_TRUE(FitConeWithHints(container, kUnset, -tilted, FLT_MAX, cone, rms, 0.0));
        EXPECT_NEAR((cone.direction - tilted).Length(), 0.0, 1e-15);
        EXPECT_NEAR(cone.halfAngle / kDeg, 25.0, 1.0);
    }
    {
        SCOPED_TRACE("point only: the apex lies on the axis through it");
        const tVector3d point = apexTrue + kOblique * 9.0;
        tCone<double> cone;
        double rms = -1.0;
        ASSERT_TRUE(FitConeWithHints(container, point, kUnset, FLT_MAX, cone, rms, 0.0));
        EXPECT_LT(S::DistanceFromLine(point, cone.apex, cone.direction), 1e-9);
        EXPECT_LT((cone.apex - apexTrue).Length(), 0.05);
        EXPECT_NEAR(cone.halfAngle / kDeg, 25.0, 0.05);
    }
    {
        SCOPED_TRACE("angle only");
        tCone<double> cone;
        double rms = -1.0;
        ASSERT_TRUE(FitConeWithHints(container, kUnset, kUnset, 0.43, cone, rms, 0.0));
        EXPECT_EQ(cone.halfAngle, 0.43);
        EXPECT_LT(S::LineAngle(cone.direction, kOblique) / kDeg, 0.1);
    }
    {
        SCOPED_TRACE("every hint: measured with the point as the apex");
        tCone<double> cone;
        double rms = -1.0;
        ASSERT_TRUE(FitConeWithHints(container, apexTrue, kOblique * 3.0, 25 * kDeg, cone, rms, 0.5));
        EXPECT_EQ(cone.apex, apexTrue);
        EXPECT_NEAR((cone.direction - kOblique).Length(), 0.0, 1e-15);
        EXPECT_EQ(cone.halfAngle, 25 * kDeg);
        EXPECT_NEAR(cone.startOffset, 5.0, 0.05);
        EXPECT_NEAR(cone.length, 10.0 * 1.25, 0.1);
        EXPECT_NEAR(rms, 0.01 / std::cos(25 * kDeg), 0.002);
    }
}

TEST(FitConeToPoints, RecordHoldsExtentAndOffset)
{
    cFitContainer container;
    FillCone(container, 0.0);
    tCone<double> cone;
    double rms = -1.0;
    ASSERT_TRUE(FitConeToPoints(container, cone, rms, 0.2));
    EXPECT_LT((cone.apex - tVector3d(5, -3, 8)).Length(), 1e-6);
    EXPECT_NEAR((cone.direction - kOblique).Length(), 0.0, 1e-7);
    EXPECT_NEAR(cone.halfAngle, 25 * kDeg, 1e-7);
    EXPECT_NEAR(cone.startOffset, 5.0, 1e-6);
    EXPECT_NEAR(cone.length, 11.0, 1e-6);
    EXPECT_NEAR(cone.GetFarRadius(), 16.0 * std::tan(25 * kDeg), 1e-5);
    EXPECT_LT(rms, 1e-7);
}

TEST(FitConeWithHints, FailureLeavesOutputsUntouched)
{
    cFitContainer container;
    FillCone(container, 0.01);
    tCone<double> cone = Marked<tCone<double>>();
    double rms = -1.0;
    EXPECT_FALSE(FitConeWithHints(container, {5, -3, 8}, kOblique, kPi / 2, cone, rms, 0.0));
    EXPECT_FALSE(FitConeWithHints(container, {5, -3, 8}, {0, 0, 0}, 0.4, cone, rms, 0.0));
    cFitContainer few;
    for (int i = 0; i < 8; ++i)
        few.AddPoint(std::cos(i) * i, std::sin(i) * i, i, 0, 0, 0);
    EXPECT_FALSE(FitConeToPoints(few, cone, rms, 0.0));
    EXPECT_FALSE(FitConeWithHints(few, kUnset, kOblique, FLT_MAX, cone, rms, 0.0));
    EXPECT_TRUE(IsUntouched(cone));
    EXPECT_EQ(rms, -1.0);
}

// The boss, the through hole and the countersink of the bundled sample scan, sampled as its
// generator samples them: rings every 0.5 mm along rays from the feature's centre to the 0.5 mm
// points of its 40 mm tile's boundary, each vertex moved by Gaussian noise of 0.02 mm on every axis.
// Tolerances (three or more times the errors seen): axes within 0.01 degree (the short cone's
// 0.1), radii within 0.002 mm, the half-angle within 0.1 degree, axis positions within 0.004 mm
// (the apex 0.02 mm), lengths, ends and offsets within 0.15 to 0.2 mm: the extent runs between
// the extreme noisy points of the end rings, about three sigma beyond each end.
namespace
{
std::vector<tVector3d> TileRays()
{
    std::vector<tVector3d> rays;
    const double half = 20.0;
    auto add = [&](double x, double y) { rays.push_back(tVector3d(x, y, 0.0) * (1.0 / std::hypot(x, y))); };
    for (int k = 0; k < 80; ++k)
        add(-half + 0.5 * k, -half);
    for (int k = 0; k < 80; ++k)
        add(half, -half + 0.5 * k);
    for (int k = 0; k < 80; ++k)
        add(half - 0.5 * k, half);
    for (int k = 0; k < 80; ++k)
        add(-half, half - 0.5 * k);
    return rays;
}

// Rings of the given radii at the given heights about the vertical axis through (cx, cy).
void FillRings(cFitContainer& container, S& samples, double cx, double cy,
               const std::vector<std::pair<double, double>>& rings)
{
    for (const auto& [z, radius] : rings)
        for (const tVector3d& ray : TileRays())
        {
            const tVector3d p = samples.Jitter(tVector3d(cx, cy, z) + ray * radius, 0.02);
            container.AddPoint(p.x, p.y, p.z, ray.x, ray.y, ray.z);
        }
}
} // namespace

TEST(CylinderConeFitting, SampleScanFeatures)
{
    S samples(20261226);
    const tVector3d up(0, 0, 1);
    {
        SCOPED_TRACE("boss: radius 12 about (20, 20), z 30 to 45");
        std::vector<std::pair<double, double>> rings;
        for (int j = 0; j <= 30; ++j)
            rings.push_back({30.0 + 0.5 * j, 12.0});
        cFitContainer points;
        FillRings(points, samples, 20, 20, rings);
        tCylinder<double> boss;
        double rms = -1.0;
        ASSERT_TRUE(FitCylinderToPoints(points, boss, rms, 0.0));
        EXPECT_LT(S::LineAngle(boss.direction, up) / kDeg, 0.01);
        EXPECT_NEAR(boss.radius, 12.0, 0.002);
        EXPECT_LT(S::DistanceFromLine(boss.axisPoint, {20, 20, 0}, up), 0.004);
        EXPECT_NEAR(boss.length, 15.0, 0.2);
        EXPECT_NEAR(std::fmin(boss.axisPoint.z, boss.GetEndPoint().z), 30.0, 0.15);
        EXPECT_NEAR(rms, 0.02, 0.002);
    }
    {
        SCOPED_TRACE("hole: radius 5 about (100, 60), z 0 to 26");
        std::vector<std::pair<double, double>> rings;
        for (int j = 0; j <= 52; ++j)
            rings.push_back({26.0 - 0.5 * j, 5.0});
        cFitContainer points;
        FillRings(points, samples, 100, 60, rings);
        tCylinder<double> hole;
        double rms = -1.0;
        ASSERT_TRUE(FitCylinderToPoints(points, hole, rms, 0.0));
        EXPECT_LT(S::LineAngle(hole.direction, up) / kDeg, 0.01);
        EXPECT_NEAR(hole.radius, 5.0, 0.002);
        EXPECT_LT(S::DistanceFromLine(hole.axisPoint, {100, 60, 0}, up), 0.004);
        EXPECT_NEAR(hole.length, 26.0, 0.2);
        EXPECT_NEAR(rms, 0.02, 0.002);
    }
    {
        SCOPED_TRACE("countersink: 45 degrees, apex (100, 60, 21), 5 to 9 from the apex");
        std::vector<std::pair<double, double>> rings;
        for (int j = 0; j <= 8; ++j)
            rings.push_back({30.0 - 0.5 * j, 9.0 - 0.5 * j});
        cFitContainer points;
        FillRings(points, samples, 100, 60, rings);
        tCone<double> sink;
        double rms = -1.0;
        ASSERT_TRUE(FitConeToPoints(points, sink, rms, 0.0));
        EXPECT_GT(sink.direction.z, 0.0) << "from the apex up into the countersink";
        EXPECT_LT(S::LineAngle(sink.direction, up) / kDeg, 0.1);
        EXPECT_NEAR(sink.halfAngle / kDeg, 45.0, 0.1);
        EXPECT_LT((sink.apex - tVector3d(100, 60, 21)).Length(), 0.02);
        EXPECT_NEAR(sink.startOffset, 5.0, 0.2);
        EXPECT_NEAR(sink.length, 4.0, 0.2);
        EXPECT_NEAR(rms, 0.02 / std::cos(45 * kDeg), 0.003);
    }
}
