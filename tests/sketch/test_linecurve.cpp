// The line curve: set-through rules, key-point edits, extension, the move onto the frame's y
// axis and the slope tests.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tlinecurve.h"

using namespace curvetest;

namespace
{
// Makes a line in the default frame. EXPECT is used because ASSERT needs a function returning
// void, so the line is returned even when setting it failed.
std::unique_ptr<ST_TLineCurve> Line(const tVector3d& start, const tVector3d& end)
{
    auto line = std::make_unique<ST_TLineCurve>();
    EXPECT_TRUE(line->SetThroughLocalPoints(Points({start, end}), false));
    return line;
}
} // namespace

TEST(LineCurve, LocalPointsUseFirstAndLastAndDropZ)
{
    ST_TLineCurve line;
    // Three points are given to show that the middle one is skipped: {9, 9, 9} leaves no trace in
    // the start, the end or the polyline. The z values 5 and 7 are dropped as well.
    ASSERT_TRUE(line.SetThroughLocalPoints(Points({{0, 0, 5}, {9, 9, 9}, {3, 4, 7}}), false));
    ExpectNear(line.GetStart(), {0, 0, 0});
    ExpectNear(line.GetEnd(), {3, 4, 0});
    EXPECT_TRUE(line.IsValid());
    ASSERT_EQ(line.GetPolyline().GetCount(), 2u);
    ExpectNear(line.GetPolyline()[1]->GetPosition(), {3, 4, 0});
    std::vector<tVector3d> keys;
    line.GetKeyPoints(keys);
    ASSERT_EQ(keys.size(), 2u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One NaN coordinate is enough for the whole set to be refused.
    EXPECT_FALSE(line.SetThroughLocalPoints(Points({{0, nan, 0}, {1, 1, 0}}), false));
}

TEST(LineCurve, PlanarPointsUseTheFirstTwoAndMustDiffer)
{
    ST_TLineCurve line;
    // These points differ only in z, by 9 against -3. Since z is ignored they are the same point
    // in the plane, so there is no line to make.
    EXPECT_FALSE(line.SetThroughPlanarPoints(Points({{1, 1, 9}, {1, 1, -3}})));
    // Here the second point is the end and the third is ignored, unlike SetThroughLocalPoints,
    // which takes the last point as the end.
    ASSERT_TRUE(line.SetThroughPlanarPoints(Points({{1, 1, 9}, {2, 1, -3}, {7, 7, 7}})));
    ExpectNear(line.GetStart(), {1, 1, 0});
    ExpectNear(line.GetEnd(), {2, 1, 0});
}

TEST(LineCurve, WorldPointsAreExpressedInTheGivenFrame)
{
    ST_TLineCurve line;
    // The frame's origin is at z 2, so the world point {1, 0, 2} becomes {1, 0, 0} in local
    // coordinates.
    const tMatrix34d frame = TurnedFrame(0.0, {0, 0, 2});
    ASSERT_TRUE(line.SetThroughPointsInFrame(frame, Points({{1, 0, 2}, {4, 0, 2}}), false));
    ExpectNear(line.GetFrame().GetTranslation(), {0, 0, 2});
    ExpectNear(line.GetStart(), {1, 0, 0});
    ExpectNear(line.GetEnd(), {4, 0, 0});
}

TEST(LineCurve, MidPointIsTheMiddleOfTheSegment)
{
    // The kernel's edge answers the origin for every mid point; the line computes its own.
    const auto line = Line({2, 2, 0}, {6, 4, 0});
    ExpectNear(line->GetMidPoint(), {4, 3, 0});
}

TEST(LineCurve, ExtensionFactorGrowsBothEnds)
{
    ST_TLineCurve line;
    // The factor is relative to the length and is shared between the ends: with 1.0 the segment of
    // length 2 grows to length 4, 1 at each end, and its middle remains at x 1.
    ASSERT_TRUE(line.Set({0, 0, 0}, {2, 0, 0}, tMatrix34d(), 1.0f));
    ExpectNear(line.GetStart(), {-1, 0, 0}, 1e-6);
    ExpectNear(line.GetEnd(), {3, 0, 0}, 1e-6);
    ExpectNear(line.GetMidPoint(), {1, 0, 0}, 1e-6);
}

TEST(LineCurve, ExtendAtEitherEnd)
{
    auto line = Line({0, 0, 0}, {3, 4, 0});
    // The direction is {0.6, 0.8, 0}, so 5 units outward from the origin give {-3, -4, 0}.
    ASSERT_TRUE(line->ExtendAtStart(5, true));
    ExpectNear(line->GetStart(), {-3, -4, 0});
    // A negative length shortens the line: 5 units back from {3, 4, 0} reach the origin. The
    // polyline has to follow the new end too, which is checked after it.
    ASSERT_TRUE(line->ExtendAtEnd(-5, true));
    ExpectNear(line->GetEnd(), {0, 0, 0});
    ExpectNear(line->GetPolyline()[1]->GetPosition(), {0, 0, 0});

    // A line without points has no direction to extend along, so the call is refused.
    ST_TLineCurve empty;
    EXPECT_FALSE(empty.ExtendAtStart(1, true));
}

TEST(LineCurve, KeyPointEdits)
{
    auto line = Line({0, 0, 0}, {1, 0, 0});
    // A line has the key points 0 and 1 only, so index 2 is refused.
    EXPECT_FALSE(line->SetKeyPoint(2, {5, 5, 0}));
    // The new start would lie 0.00005 from the end at x 1. That is too close for a line, and the
    // refused edit must leave the old start in place.
    EXPECT_FALSE(line->SetKeyPoint(0, {1.00005, 0, 0}));
    ExpectNear(line->GetStart(), {0, 0, 0});
    ASSERT_TRUE(line->SetKeyPoint(0, {-1, 2, 0}));
    ExpectNear(line->GetStart(), {-1, 2, 0});
    // Only the end moves. The start remains at {-1, 2, 0}, so the middle becomes {(-1 + 3) / 2, 2,
    // 0} = {1, 2, 0}.
    ASSERT_TRUE(line->SetKeyPointKeepShape(1, {3, 2, 0}, true));
    ExpectNear(line->GetEnd(), {3, 2, 0});
    ExpectNear(line->GetMidPoint(), {1, 2, 0});
}

TEST(LineCurve, MoveToAxis)
{
    const struct
    {
        bool moveEnd;
        // The moved end lands where the infinite line meets x = 0. For {2, 1} to {4, 3} the slope
        // is 1, so y = 1 - 2 = -1 whichever end moves. The third case crosses the axis inside the
        // segment, and the level line keeps its y of 5.
        tVector3d start, end, expected;
    } cases[] = {
        {false, {2, 1, 0}, {4, 3, 0}, {0, -1, 0}},
        {true, {2, 1, 0}, {4, 3, 0}, {0, -1, 0}},
        {false, {-2, 0, 0}, {2, 4, 0}, {0, 2, 0}},
        {true, {1, 5, 0}, {3, 5, 0}, {0, 5, 0}},
    };
    for (const auto& c : cases)
    {
        auto line = Line(c.start, c.end);
        ASSERT_TRUE(c.moveEnd ? line->MoveEndToAxis() : line->MoveStartToAxis());
        ExpectNear(c.moveEnd ? line->GetEnd() : line->GetStart(), c.expected);
        // The other end must not move, otherwise the slope of the line would change.
        ExpectNear(c.moveEnd ? line->GetStart() : line->GetEnd(), c.moveEnd ? c.start : c.end);
    }
}

TEST(LineCurve, MoveToAxisRefusesALineParallelToTheAxis)
{
    // A line parallel to the axis does not meet it. With dx 0.000005 a crossing does exist, but
    // the slope of 400000 would put it near y -800000, so almost parallel lines are refused too
    // and both ends remain where they were.
    for (double dx : {0.0, 0.000005})
    {
        auto line = Line({2, 1, 0}, {2 + dx, 3, 0});
        EXPECT_FALSE(line->MoveStartToAxis());
        EXPECT_FALSE(line->MoveEndToAxis());
        ExpectNear(line->GetStart(), {2, 1, 0});
        ExpectNear(line->GetEnd(), {2 + dx, 3, 0});
    }
}

TEST(LineCurve, HorizontalAndVerticalWithinTheirTolerance)
{
    const struct
    {
        // The limit lies between 0.000009 and 0.00002 for a segment that runs 1 unit the other
        // way. The sign does not matter, and the vertical test uses the same numbers with x and y
        // exchanged.
        double rise;
        bool level;
    } cases[] = {{0.0, true}, {0.000009, true}, {-0.000009, true}, {0.00002, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Line({0, 0, 0}, {1, c.rise, 0})->IsHorizontal(), c.level) << c.rise;
        EXPECT_EQ(Line({0, 0, 0}, {c.rise, 1, 0})->IsVertical(), c.level) << c.rise;
    }
}

TEST(LineCurve, TransformLocalMovesTheSegmentInItsFrame)
{
    auto line = Line({1, 0, 0}, {2, 0, 0});
    // The matrix is applied to the local points while the frame remains at the origin. A move of
    // the frame would have left the start at {1, 0, 0}.
    ASSERT_TRUE(line->TransformLocal(TurnedFrame(0.0, {0, 3, 0})));
    ExpectNear(line->GetStart(), {1, 3, 0});
    ExpectNear(line->GetEnd(), {2, 3, 0});
    ExpectNear(line->GetFrame().GetTranslation(), Zero3d);
}
