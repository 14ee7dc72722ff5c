#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/sections/rectanglefitting.h"

namespace
{
constexpr double kPi = std::numbers::pi;

// Section points in the plane z = 3, placed in a frame turned by angle (degrees) about z around
// (20, -10).
struct stSection
{
    explicit stSection(double turn, double jitter = 0.0) : angle(turn), noise(jitter) {}

    double angle;
    double noise;
    tDoublePolyline points;
    std::mt19937 random{42};

    void Add(double x, double y)
    {
        std::normal_distribution<double> jitter(0.0, noise > 0 ? noise : 1.0);
        if (noise > 0)
        {
            x += jitter(random);
            y += jitter(random);
        }
        const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
        points.vertices.emplace_back(20 + c * x - s * y, -10 + s * x + c * y, 3.0);
    }
    void AddSegment(double x0, double y0, double x1, double y1, int n)
    {
        for (int i = 0; i < n; ++i)
            Add(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
    }
    void AddArc(double cx, double cy, double r, double from, double to, int n)
    {
        for (int i = 0; i <= n; ++i)
        {
            const double a = from + (to - from) * i / n;
            Add(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    void AddRectangle(double hx, double hy, int n)
    {
        AddSegment(-hx, -hy, hx, -hy, n);
        AddSegment(hx, -hy, hx, hy, n);
        AddSegment(hx, hy, -hx, hy, n);
        AddSegment(-hx, hy, -hx, -hy, n);
    }
};

void ExpectSizes(double a, double b, double expectedA, double expectedB, double tolerance)
{
    // The fits may answer the two half extents in either order of their axes.
    if (std::fabs(a - expectedA) > tolerance)
        std::swap(a, b);
    EXPECT_NEAR(a, expectedA, tolerance);
    EXPECT_NEAR(b, expectedB, tolerance);
}

TEST(RectangleFitting, FindsTheRectangleThroughNoisySidePoints)
{
    // The last case samples each exact side densely: the hull takes every side whole.
    const struct
    {
        double angle, noise, tolerance;
        int perSide;
    } cases[] = {{0.0, 0.0, 1.0, 40}, {30.0, 0.0, 1.0, 40}, {-52.0, 0.02, 1.0, 40}, {12.0, 0.0, 1.0, 2500}};
    for (const auto& c : cases)
    {
        stSection s{c.angle, c.noise};
        s.AddRectangle(5, 2, c.perSide);
        tVector3d centre, direction;
        double hx = 0, hy = 0;
        ASSERT_TRUE(FitRectangleToPoints(s.points, c.tolerance, centre, direction, hx, hy)) << c.angle;
        ExpectSizes(hx, hy, 5.0, 2.0, 0.01 + 2 * c.noise);
        EXPECT_NEAR(centre.x, 20.0, 0.01);
        EXPECT_NEAR(centre.y, -10.0, 0.01);
        EXPECT_NEAR(centre.z, 3.0, 1e-9);
        EXPECT_NEAR(direction.Length(), 1.0, 1e-9);
        // The local x axis lies along one of the rectangle's sides.
        const double a = std::atan2(direction.y, direction.x) * 180 / kPi - c.angle;
        EXPECT_NEAR(std::remainder(a, 90.0), 0.0, 0.2) << c.angle;
    }
}

TEST(RectangleFitting, SnapsNearlyAxisParallelBoxesWithinTheTolerance)
{
    for (const double tolerance : {1.0, 0.0})
    {
        stSection s{0.5};
        s.AddRectangle(5, 2, 20);
        tVector3d centre, direction;
        double hx = 0, hy = 0;
        ASSERT_TRUE(FitRectangleToPoints(s.points, tolerance, centre, direction, hx, hy));
        const double turn = std::remainder(std::atan2(direction.y, direction.x) * 180 / kPi, 90.0);
        EXPECT_NEAR(std::fabs(turn), tolerance > 0 ? 0.0 : 0.5, 1e-6) << tolerance;
    }
}

TEST(RectangleFitting, FailsOnTooFewPointsAndCountsRepeatsOnce)
{
    tDoublePolyline two;
    two.vertices = {tVertex<double>(0, 0, 0), tVertex<double>(1, 0, 0)};
    tDoublePolyline repeated = two;
    repeated.vertices.emplace_back(0.0005, 0.0, 0.0);
    tVector3d centre(7, 7, 7), direction;
    double hx = -1, hy = -1;
    std::vector<tVertex<double>> zoned;
    for (const tDoublePolyline* p : {&two, &repeated})
        EXPECT_FALSE(FitRectangleToPoints(*p, 1.0, centre, direction, hx, hy));
    EXPECT_FALSE(FitSlotToPoints(two, 1.0, centre, direction, hx, hy, zoned));
    EXPECT_FALSE(FitHexagonToPoints(two, 1.0, centre, direction, hx, hy));
    EXPECT_EQ(centre, tVector3d(7, 7, 7));
    EXPECT_EQ(hx, -1);
    // The slot and hexagon fits count every repetition: three points, collinear or not, give a hull.
    EXPECT_TRUE(FitHexagonToPoints(repeated, 1.0, centre, direction, hx, hy));
}

TEST(RectangleFitting, CollinearPointsGiveAZeroWidthBox)
{
    tDoublePolyline line;
    for (int i = 0; i < 5; ++i)
        line.vertices.emplace_back(i * 2.0, 1.0, 0.0);
    tVector3d centre, direction;
    double hx = -1, hy = -1;
    ASSERT_TRUE(FitHexagonToPoints(line, 1.0, centre, direction, hx, hy));
    ExpectSizes(hx, hy, 4.0, 0.0, 1e-9);
}

// A slot 6 wide and 20 long (caps included), straight sides and semicircular caps, lying with its
// long axis at the given angle: the fit answers the half width across and the half length along.
TEST(SlotFitting, FitsWidthLengthAndZones)
{
    for (const double angle : {0.0, 90.0, 37.0})
    {
        stSection s{angle, 0.01};
        // Long axis along local x of the section, so the fit must turn it onto its own y.
        s.AddSegment(-7, 3, 7, 3, 40);
        s.AddSegment(7, -3, -7, -3, 40);
        s.AddArc(7, 0, 3, -kPi / 2, kPi / 2, 20);
        s.AddArc(-7, 0, 3, kPi / 2, 3 * kPi / 2, 20);
        tVector3d centre, direction;
        double halfWidth = 0, halfLength = 0;
        std::vector<tVertex<double>> zoned;
        ASSERT_TRUE(FitSlotToPoints(s.points, 1.0, centre, direction, halfWidth, halfLength, zoned)) << angle;
        EXPECT_NEAR(halfWidth, 3.0, 0.03) << angle;
        EXPECT_NEAR(halfLength, 10.0, 0.03) << angle;
        EXPECT_NEAR(centre.x, 20.0, 0.03);
        EXPECT_NEAR(centre.y, -10.0, 0.03);
        // The direction runs across the slot.
        const double a = angle * kPi / 180;
        EXPECT_NEAR(std::fabs(direction.x * std::cos(a) + direction.y * std::sin(a)), 0.0, 0.02) << angle;
        ASSERT_EQ(zoned.size(), s.points.vertices.size());
        int straight = 0;
        for (const tVertex<double>& v : zoned)
            straight += (v.flags & SlotStraightZoneFlag) ? 1 : 0;
        // The caps begin one radius from the ends, where the straight sides end: the side points
        // (all but the two at the cap seams) are straight, the arc points are not.
        EXPECT_NEAR(straight, 2 * 39, 2) << angle;
    }
}

// A regular hexagon of circumradius 8: its box is 16 corner to corner and 8 sqrt 3 flat to flat.
TEST(HexagonFitting, AnswersTheBoxOfTheHexagon)
{
    stSection s{15.0};
    for (int k = 0; k < 6; ++k)
    {
        const double a0 = k * kPi / 3, a1 = (k + 1) * kPi / 3;
        s.AddSegment(8 * std::cos(a0), 8 * std::sin(a0), 8 * std::cos(a1), 8 * std::sin(a1), 10);
    }
    tVector3d centre, direction;
    double hx = 0, hy = 0;
    ASSERT_TRUE(FitHexagonToPoints(s.points, 1.0, centre, direction, hx, hy));
    ExpectSizes(hx, hy, 8.0, 4.0 * std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(centre.x, 20.0, 1e-6);
    EXPECT_NEAR(centre.y, -10.0, 1e-6);
}
} // namespace
