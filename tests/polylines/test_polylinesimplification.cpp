/*
 * Checks polyline simplification, the two ways of computing vertex normals, and the distance and
 * parallelism tests between polylines. Inputs are written as double points and turned into
 * polylines by Polyline; Points turns simplified results back so that float and double vertices
 * are compared with the same expected lists. Simplification runs for both vertex types, the other
 * tests for float data only. Expected values come from small figures that can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "polylines/polylinenormals.h"
#include "polylines/polylineproximity.h"
#include "polylines/polylinesimplification.h"

namespace
{
constexpr double kPi = std::numbers::pi;

template <typename TVertex>
tPolyline<TVertex> Polyline(const std::vector<tVector3d>& points)
{
    tPolyline<TVertex> p;
    for (const tVector3d& q : points)
        p.vertices.emplace_back(q);
    return p;
}

// Widening to double is exact, and the points compared through it have small integer coordinates,
// so the tests can ask for equality.
template <typename TVertex>
std::vector<tVector3d> Points(const tPolyline<TVertex>& p)
{
    std::vector<tVector3d> out;
    for (const TVertex& v : p.vertices)
        out.emplace_back(v.GetPosition());
    return out;
}

// The points are collinear and one unit apart, so dropping some costs no height and only the chord
// limit can hold them back.
std::vector<tVector3d> Line(int n)
{
    std::vector<tVector3d> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(i, 0, 0);
    return points;
}

template <typename TVertex>
class Simplification : public testing::Test
{
};
using VertexTypes = testing::Types<tVertex<float>, tVertex<double>>;
TYPED_TEST_SUITE(Simplification, VertexTypes);

// With a chord limit of 1.5, skipping one point of Line(6) would need a chord of 2, so the six
// points stay. With a limit of 1000, Line(100) shrinks to its first vertex and its last two.
TYPED_TEST(Simplification, KeepsWhatTheGreedySearchReaches)
{
    // A closed square with a midpoint on each side. Three midpoints are dropped, but (0, 5, 0)
    // stays because it is the vertex before the last.
    const std::vector<tVector3d> square{{0, 0, 0},  {5, 0, 0},  {10, 0, 0}, {10, 5, 0}, {10, 10, 0},
                                        {5, 10, 0}, {0, 10, 0}, {0, 5, 0},  {0, 0, 0}};
    const struct
    {
        std::vector<tVector3d> points;
        double maxChord;
        std::vector<tVector3d> kept;
    } cases[] = {
        // The last vertex is never a chord end of the search, so the one before it stays.
        {Line(100), 1000.0, {{0, 0, 0}, {98, 0, 0}, {99, 0, 0}}},
        {Line(6), 1.5, Line(6)},
        {square, 1000.0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 5, 0}, {0, 0, 0}}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}},
         1000.0,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}},
        {Line(2), 1000.0, Line(2)},
        {Line(1), 1000.0, Line(1)},
    };
    for (const auto& c : cases)
    {
        auto p = Polyline<TypeParam>(c.points);
        p.index = 7;
        p.word = 3;
        p.vertices.front().index = 5;
        Simplify(p, 0.01, c.maxChord);
        EXPECT_EQ(Points(p), c.kept) << c.points.size();
        EXPECT_EQ(p.index, 7);
        // The polyline's index survives, while word and the vertex index are cleared even where no
        // vertex is dropped, as for Line(6). Below three vertices only the points and the
        // polyline's index are checked.
        if (c.points.size() >= 3)
        {
            EXPECT_EQ(p.word, 0);
            EXPECT_EQ(p.vertices.front().index, 0u);
        }
    }
}

TYPED_TEST(Simplification, KeepsBendsBeyondTheHeightTolerance)
{
    std::vector<tVector3d> zigzag;
    for (int i = 0; i < 21; ++i)
        zigzag.emplace_back(i, i % 2 ? 0.2 : 0.0, 0);
    // The bends are 0.2 high. A tolerance of 0.05 must keep the 21 points; 0.5 lets them go,
    // leaving at most the first vertex and the last two.
    for (const double tolerance : {0.05, 0.5})
    {
        auto p = Polyline<TypeParam>(zigzag);
        Simplify(p, tolerance, 1000.0);
        for (size_t i = 1; i + 1 < p.vertices.size(); ++i)
            ASSERT_GE(p.vertices[i].x, p.vertices[i - 1].x);
        if (tolerance < 0.1)
            EXPECT_EQ(p.vertices.size(), zigzag.size());
        else
            EXPECT_LE(p.vertices.size(), 3u);
    }
}

TEST(PolylineNormals, BendNormalsOfACircleAreRadial)
{
    std::vector<tVector3d> circle;
    for (int i = 0; i <= 24; ++i)
        circle.emplace_back(3 + 2 * std::cos(2 * kPi * i / 24), 2 * std::sin(2 * kPi * i / 24), 1);
    // The sine of 2 pi is not exactly 0 in floating point, so the end is copied from the start to
    // close the circle exactly.
    circle.back() = circle.front();
    auto p = Polyline<tVertex<float>>(circle);
    ComputeBendNormals(p);
    for (const tVertex<float>& v : p.vertices)
    {
        tVector3d radial = tVector3d(v.GetPosition()) - tVector3d(3, 0, 1);
        radial.Normalize();
        const tVector3d n(v.GetNormal());
        // The absolute value accepts normals pointing inwards or outwards; only the radial line
        // matters.
        EXPECT_NEAR(std::fabs(n.Dot(radial)), 1.0, 1e-5);
        EXPECT_NEAR(n.z, 0.0, 1e-6);
    }
    // Open: the ends keep their normals; two vertices share z x (p1 - p0).
    auto open = Polyline<tVertex<float>>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    open.vertices[0].SetNormal(tVector3f(0, 0, 1));
    ComputeBendNormals(open);
    EXPECT_EQ(open.vertices[0].GetNormal(), tVector3f(0, 0, 1));
    // At the peak (1, 1, 0) the normal points down, to the inner side of the bend.
    EXPECT_NEAR(open.vertices[1].ny, -1.0f, 1e-6f);
    auto two = Polyline<tVertex<float>>({{0, 0, 0}, {2, 0, 0}});
    ComputeBendNormals(two);
    EXPECT_EQ(two.vertices[0].GetNormal(), tVector3f(0, 1, 0));
    EXPECT_EQ(two.vertices[1].GetNormal(), tVector3f(0, 1, 0));
    // A single vertex has no tangent, so both functions must leave its normal alone.
    auto one = Polyline<tVertex<float>>({{1, 2, 3}});
    one.vertices[0].SetNormal(tVector3f(1, 0, 0));
    ComputeBendNormals(one);
    ComputeNormalsAroundAxis(one, tVector3f(0, 0, 1));
    EXPECT_EQ(one.vertices[0].GetNormal(), tVector3f(1, 0, 0));
}

TEST(PolylineNormals, NormalsAroundAnAxisAreAxisCrossTangent)
{
    auto p = Polyline<tVertex<float>>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    ComputeNormalsAroundAxis(p, tVector3f(0, 0, 1));
    EXPECT_EQ(p.vertices[0].GetNormal(), tVector3f(0, 1, 0));
    EXPECT_EQ(p.vertices[1].GetNormal(), tVector3f(0, 1, 0));
    // At the corner the tangent is the mean of +x and +y, (1, 1, 0) / sqrt(2). The z axis crossed
    // with it gives (-1, 1, 0) / sqrt(2).
    EXPECT_NEAR(p.vertices[2].nx, -std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(p.vertices[3].GetNormal(), tVector3f(-1, 0, 0));
}

TEST(PolylineProximity, ParallelPolylinesAndTheirDirection)
{
    const auto a = Polyline<tVertex<float>>({{0, 0, 0}, {10, 0, 0}});
    const auto b = Polyline<tVertex<float>>({{0, 0.5, 0}, {10, 0.5, 0}});
    const auto reversed = Polyline<tVertex<float>>({{10, 0.5, 0}, {0, 0.5, 0}});
    const auto far = Polyline<tVertex<float>>({{0, 3, 0}, {10, 3, 0}});
    const auto across = Polyline<tVertex<float>>({{5, -5, 0}, {5, 5, 0}});
    // Starts as true so that the first call has to write false for the check to pass.
    bool opposite = true;
    EXPECT_TRUE(PolylinesRunParallel(a, b, 1.0f, 0.1, opposite));
    EXPECT_FALSE(opposite);
    EXPECT_TRUE(PolylinesRunParallel(a, reversed, 1.0f, 0.1, opposite));
    EXPECT_TRUE(opposite);
    EXPECT_FALSE(PolylinesRunParallel(a, far, 1.0f, 0.1, opposite));
    // These two cross, so their distance is 0 and only the direction can rule them out.
    EXPECT_FALSE(PolylinesRunParallel(a, across, 1.0f, 0.1, opposite));
    EXPECT_FALSE(PolylinesRunParallel(a, Polyline<tVertex<float>>({{0, 0, 0}}), 1.0f, 0.1, opposite));
}

TEST(PolylineProximity, SegmentDistances)
{
    // In the last row the nearest point of p is its end (10, 0, 0). From q0 to it is (-2, 5, -1),
    // with squared length 30, and its dot product with q's direction (8, 10, 0) is 34. The squared
    // distance is 30 - 34 * 34 / 164 = 3764 / 164. In the fourth row the gap from (10, 0) to (13,
    // 4) is a 3-4-5 triangle.
    const struct
    {
        tVector3f p0, p1, q0, q1;
        double distance;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, -5, 2}, {5, 5, 2}, 2.0},              // skew, crossing above
        {{0, 0, 0}, {10, 0, 0}, {12, -5, 0}, {12, 5, 0}, 2.0},            // the end of one
        {{0, 0, 0}, {10, 0, 0}, {3, 1, 0}, {20, 1, 0}, 1.0},              // parallel, overlapping
        {{0, 0, 0}, {10, 0, 0}, {13, 4, 0}, {20, 4, 0}, 5.0},             // parallel, apart
        {{0, 0, 0}, {10, 0, 0}, {11, 1, 0}, {11, 1, 10}, std::sqrt(2.0)}, // skew, both clamped
        // The carrier lines meet beyond p's end: the nearest point of q to that end is not
        // where the lines come closest.
        {{0, 0, 0}, {10, 0, 0}, {12, -5, 1}, {20, 5, 1}, std::sqrt(3764.0 / 164.0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SegmentDistance3f(c.p0, c.p1, c.q0, c.q1), c.distance, 1e-5) << c.q0.x << " " << c.q0.y;
}
} // namespace
