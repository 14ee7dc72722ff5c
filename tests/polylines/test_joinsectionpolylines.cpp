/*
 * Checks how polylines are merged at their ends into longer ones. Each table case goes through
 * Build, which turns plain point lists into a collection, then JoinSectionPolylines, which changes
 * that collection in place, then Read, which turns it back into point lists for an exact
 * comparison. Two further tests cover the search for the longest polyline with its active marks,
 * and a longer curve cut into shuffled, partly reversed pieces.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

#include "polylines/joinsectionpolylines.h"

namespace
{
using tPoints = std::vector<std::pair<float, float>>;

// An angle of 0 switches the turn limit off, as hairpinWithoutLimit shows; otherwise it is the
// largest turn, in radians, at which ends separated by a gap may be joined. The cases fill the
// fields by position, so the order here must match the initialisers below.
struct stJoinCase
{
    const char* name;
    std::vector<tPoints> input;
    float tolerance;
    double angle;
    std::vector<tPoints> expected;
};

// Test names carry the case; the parameter prints as its name too.
void PrintTo(const stJoinCase& c, std::ostream* os) { *os << c.name; }

tSectionPolylineCollection Build(const std::vector<tPoints>& input)
{
    tSectionPolylineCollection c;
    for (const tPoints& points : input)
    {
        tFramePolyline<tVertex<float>> p;
        for (const auto& [x, y] : points)
            p.AddPoint3f(tVector3f(x, y, 0.0f));
        // An empty point list still adds a polyline without vertices, which emptyRemoved and
        // allEmpty depend on.
        c.Add(p);
    }
    return c;
}

// Coordinates come back unrounded, so a case passes only if the join keeps the input points
// exactly instead of averaging ends that nearly meet.
std::vector<tPoints> Read(const tSectionPolylineCollection& c)
{
    std::vector<tPoints> out;
    for (const auto& p : c)
    {
        tPoints points;
        for (const tVertex<float>& v : p.vertices)
            points.emplace_back(v.x, v.y);
        out.push_back(points);
    }
    return out;
}

class JoinTable : public ::testing::TestWithParam<stJoinCase>
{
};

TEST_P(JoinTable, JoinsAsExpected)
{
    const stJoinCase& c = GetParam();
    tSectionPolylineCollection polylines = Build(c.input);
    JoinSectionPolylines(polylines, c.tolerance, c.angle);
    EXPECT_EQ(Read(polylines), c.expected);
    // Whatever the join leaves must have its active mark cleared.
    for (const auto& p : polylines)
        EXPECT_EQ(p.active, 0);
}

constexpr double kThirtyDegrees = std::numbers::pi / 6;

// Ends that coincide merge into one point, so sharedEnd turns 3 + 2 points into 4, while a gap
// within the tolerance keeps both ends: nearNotCoincident bridges 0.0005 and gets 4 points from 2
// + 2. In greedyWithUnboundedTolerance no gap is too wide, so the nearest ends must win: the gaps
// bridged are 5 (-5 to 0) and 10 (10 to 20), not the 7 from -7 to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinTable,
    ::testing::Values(
        stJoinCase{
            "sharedEnd", {{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {2, 1}}}, 1e-5f, 0.0, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}},
        stJoinCase{"reversedPiece",
                   {{{0, 0}, {1, 0}, {2, 0}}, {{2, 1}, {2, 0}}},
                   1e-5f,
                   0.0,
                   {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}},
        // The candidate that comes first in the curve absorbs the longer piece; order is kept.
        stJoinCase{"frontJoin",
                   {{{5, 5}, {5, 5.5f}}, {{0, 0}, {3, 0}}, {{-1, 0}, {0, 0}}},
                   1e-5f,
                   0.0,
                   {{{5, 5}, {5, 5.5f}}, {{-1, 0}, {0, 0}, {3, 0}}}},
        stJoinCase{"nearNotCoincident",
                   {{{0, 0}, {2, 0}}, {{2.0005f, 0}, {3, 0}}},
                   0.001f,
                   0.0,
                   {{{0, 0}, {2, 0}, {2.0005f, 0}, {3, 0}}}},
        stJoinCase{"beyondTolerance",
                   {{{0, 0}, {2, 0}}, {{2.01f, 0}, {3, 0}}},
                   0.001f,
                   0.0,
                   {{{0, 0}, {2, 0}}, {{2.01f, 0}, {3, 0}}}},
        stJoinCase{"hairpinRefused",
                   {{{0, 0}, {2, 0}}, {{2.0005f, 0}, {0.5f, 0}}},
                   0.001f,
                   kThirtyDegrees,
                   {{{0, 0}, {2, 0}}, {{2.0005f, 0}, {0.5f, 0}}}},
        stJoinCase{"hairpinWithoutLimit",
                   {{{0, 0}, {2, 0}}, {{2.0005f, 0}, {0.5f, 0}}},
                   0.001f,
                   0.0,
                   {{{0, 0}, {2, 0}, {2.0005f, 0}, {0.5f, 0}}}},
        stJoinCase{"rightAngleAtItsLimit",
                   {{{0, 0}, {2, 0}}, {{2.0005f, 0}, {2.0005f, 1}}},
                   0.001f,
                   std::numbers::pi / 2,
                   {{{0, 0}, {2, 0}, {2.0005f, 0}, {2.0005f, 1}}}},
        stJoinCase{"emptyRemoved", {{}, {{0, 0}, {1, 0}}, {}}, 1e-5f, 0.0, {{{0, 0}, {1, 0}}}},
        stJoinCase{"allEmpty", {{}, {}}, 1e-5f, 0.0, {}},
        stJoinCase{"singlePointAbsorbed", {{{0, 0}, {2, 0}}, {{2, 0}}}, 1e-5f, kThirtyDegrees, {{{0, 0}, {2, 0}}}},
        stJoinCase{
            "closedLoopStaysAlone", {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}, 1e-5f, 0.0, {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}},
        stJoinCase{"greedyWithUnboundedTolerance",
                   {{{0, 0}, {10, 0}}, {{20, 0}, {25, 0}}, {{-7, 0}, {-5, 0}}},
                   FLT_MAX,
                   0.0,
                   {{{-7, 0}, {-5, 0}, {0, 0}, {10, 0}, {20, 0}, {25, 0}}}}),
    [](const auto& info) { return info.param.name; });

TEST(JoinSectionPolylines, LongestSearchAndActiveMarks)
{
    tSectionPolylineCollection c = Build({{{0, 0}, {1, 0}}, {{0, 0}, {3, 0}}, {{0, 0}, {3, 0}}, {}});
    // The lengths are 1, 3, 3 and 0; on a tie the lower index is returned.
    EXPECT_EQ(FindLongestPolyline(c, false), 1);
    c[1].active = 0;
    c[2].active = 0;
    // With the flag set, inactive polylines are skipped, which leaves index 0 with length 1.
    EXPECT_EQ(FindLongestPolyline(c, true), 0);
    MarkAllPolylinesActive(c);
    EXPECT_EQ(FindLongestPolyline(c, true), 1);
    EXPECT_EQ(FindLongestPolyline(tSectionPolylineCollection(), false), -1);
}

TEST(JoinSectionPolylines, PiecesOfOneCurveInAnyOrderBecomeOne)
{
    // A 40-point open curve cut into eight pieces, every other one reversed, shuffled.
    std::vector<tPoints> pieces;
    for (int k = 0; k < 8; ++k)
    {
        tPoints p;
        // Both bounds are included, so neighbouring pieces share a point (0..5, 5..10 and so on):
        // 8 * 6 = 48 points, 7 of them repeated, hence the 41 expected below.
        for (int i = 5 * k; i <= 5 * k + 5; ++i)
            p.emplace_back(float(i), float((i * i) % 7));
        if (k % 2)
            std::reverse(p.begin(), p.end());
        pieces.push_back(p);
    }
    std::swap(pieces[0], pieces[5]);
    std::swap(pieces[2], pieces[7]);
    tSectionPolylineCollection c = Build(pieces);
    // At x = 5 the curve turns by about 135 degrees, from slope 2 to slope -3, yet the pieces must
    // join there under a 30 degree limit: the limit does not hold back ends that coincide.
    JoinSectionPolylines(c, 1e-5f, kThirtyDegrees);
    ASSERT_EQ(c.GetSize(), 1u);
    ASSERT_EQ(c[0].GetCount(), 41u);
    // The joined curve may run either way. Checking x alone is enough to prove the order, because
    // x equals the point's number.
    const bool ascending = c[0].vertices[0].x == 0.0f;
    for (unsigned i = 0; i <= 40; ++i)
        EXPECT_EQ(c[0].vertices[i].x, float(ascending ? i : 40 - i));
}
} // namespace
