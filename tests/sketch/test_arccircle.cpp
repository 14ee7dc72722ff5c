// Arc and circle curves and the circumcentre they share: three-point set-up, closing, drags,
// extension, radius changes and the move onto the frame's y axis.

#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tcircle.h"

using namespace curvetest;

namespace
{
constexpr double kPi = std::numbers::pi;

// The angle is in radians, counter-clockwise from local x, and z stays 0 so that the points lie in
// the curve's own plane.
tVector3d OnCircle(const tVector3d& centre, double radius, double angle)
{
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.0};
}

// EXPECT_TRUE is used because gtest's ASSERT macros need a function returning void. A refused
// set-up is therefore recorded as a failure, but the arc is still returned and the caller's checks
// run on it.
std::unique_ptr<ST_TArcCurve> Arc(const tVector3d& start, const tVector3d& mid, const tVector3d& end)
{
    auto arc = std::make_unique<ST_TArcCurve>();
    EXPECT_TRUE(arc->SetThroughLocalPoints(Points({start, mid, end}), false));
    return arc;
}
} // namespace

TEST(ArcCurve, ThroughThreePointsFindsCentreAndRadius)
{
    // The first three rows run counter-clockwise (0.3 to 1.1 to 2.9, for example) and the last
    // clockwise, from 3.0 down to -1.0, so the centre must not depend on the direction of travel.
    const struct
    {
        tVector3d centre;
        double radius, start, mid, end;
    } cases[] = {
        {{0, 0, 0}, 1, 0, kPi / 2, kPi},
        {{3, -2, 0}, 5, 0.3, 1.1, 2.9},
        {{-10, 4, 0}, 0.25, -2.5, -1.0, 0.5},
        {{100, 100, 0}, 40, 3.0, 1.0, -1.0},
    };
    for (const auto& c : cases)
    {
        const auto arc = Arc(OnCircle(c.centre, c.radius, c.start), OnCircle(c.centre, c.radius, c.mid),
                             OnCircle(c.centre, c.radius, c.end));
        // The tolerance scales with the radius: 2.5e-10 for radius 0.25 and 4e-8 for radius 40.
        ExpectNear(arc->GetCentre(), c.centre, 1e-9 * c.radius);
        EXPECT_NEAR(arc->GetRadius(), c.radius, 1e-9 * c.radius);
        EXPECT_TRUE(arc->IsValid());
        EXPECT_FALSE(arc->IsClosed());
    }
    const auto arc = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    std::vector<tVector3d> keys;
    arc->GetKeyPoints(keys);
    // The key points come in the order start, mid, end, centre. The centre at index 3 is not a
    // point on the curve, which is why the last point index below is 2 although the polyline holds
    // four vertices.
    ASSERT_EQ(keys.size(), 4u);
    ExpectNear(keys[0], {1, 0, 0});
    ExpectNear(keys[1], {0, 1, 0});
    ExpectNear(keys[2], {-1, 0, 0});
    ExpectNear(keys[3], {0, 0, 0});
    EXPECT_EQ(arc->GetKeyPolyline().GetCount(), 4u);
    EXPECT_EQ(arc->GetLastPointIndex(), 2u);
}

TEST(ArcCurve, CollinearPointsAreRefusedAndKept)
{
    // No circle passes through three points on a line, so the set-up returns false and the arc is
    // invalid. The points are stored all the same: the end reads back as (2, 2, 0).
    ST_TArcCurve arc;
    EXPECT_FALSE(arc.SetThroughLocalPoints(Points({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}), false));
    EXPECT_FALSE(arc.IsValid());
    ExpectNear(arc.GetEnd(), {2, 2, 0});
}

TEST(ArcCurve, MeetingEndsCloseTheArc)
{
    ST_TArcCurve arc;
    // The ends lie 0.00005 apart, which counts as meeting. Closing makes them exactly equal, hence
    // the tolerance of 0.0 below, and a closed arc then refuses to be extended.
    ASSERT_TRUE(arc.SetThreePoints({1, 0, 0}, {-1, 0, 0}, {1, 0.00005, 0}, tMatrix34d(), false));
    EXPECT_TRUE(arc.IsClosed());
    ExpectNear(arc.GetStart(), arc.GetEnd(), 0.0);
    EXPECT_FALSE(arc.ExtendAtStart(0.1, true));
}

TEST(ArcCurve, MidPointOnAnEndIsReplacedOverTheChord)
{
    ST_TArcCurve arc;
    // A mid point equal to the start leaves two distinct points and no unique circle. The
    // replacement makes a half circle over the chord: from (-1, 0) to (1, 0) the centre is (0, 0),
    // the radius 1 and the mid point (0, -1), which runs counter-clockwise from start to end.
    ASSERT_TRUE(arc.SetThreePoints({-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, tMatrix34d(), false));
    ExpectNear(arc.GetMidPoint(), {0, -1, 0});
    ExpectNear(arc.GetCentre(), {0, 0, 0});
    EXPECT_NEAR(arc.GetRadius(), 1.0, 1e-12);
}

// Host lengths are metres: small arcs keep their shape there as they do in millimetres.
TEST(ArcCurve, SmallArcsKeepTheirShapeInMetresAndMillimetres)
{
    // The half-millimetre arc is the tightest row: it spans 60 degrees, so its chord equals its
    // radius, 0.0005 in metres. That is ten times the gap that closes an arc in
    // MeetingEndsCloseTheArc, and it must stay open and keep its shape.
    const struct
    {
        double radius, start, end;
    } arcs[] = {
        {0.005, 0.0, kPi / 2},        // 5 mm quarter arc
        {0.05, 0.0, kPi / 18},        // 10-degree arc of 50 mm
        {0.0005, 0.3, 0.3 + kPi / 3}, // half-millimetre arc
        {0.2, -1.0, 1.5},
    };
    for (const double unit : {1.0, 1000.0})
        for (const auto& a : arcs)
        {
            const double r = a.radius * unit;
            const tVector3d centre(0.01 * unit, -0.02 * unit, 0);
            ST_TArcCurve arc;
            const tVector3d mid = OnCircle(centre, r, 0.5 * (a.start + a.end));
            ASSERT_TRUE(
                arc.SetThreePoints(OnCircle(centre, r, a.start), mid, OnCircle(centre, r, a.end), tMatrix34d(), false));
            EXPECT_NEAR(arc.GetRadius(), r, 1e-9 * r) << "radius " << r;
            ExpectNear(arc.GetCentre(), centre, 1e-9 * r);
            // This tolerance leaves room for rounding alone, so a valid mid point has to come back
            // as it was given.
            ExpectNear(arc.GetMidPoint(), mid, 1e-12 * unit);
        }
}

TEST(CircularCurves, KeyPointEdits)
{
    auto arc = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    EXPECT_FALSE(arc->SetKeyPoint(4, {0, 0, 0}));
    // Index 3 is the centre, and dragging it shifts the whole arc without changing its shape. The
    // centre goes from (0, 0) to (2, 3), so the start (1, 0) becomes (3, 3) and the mid point (0,
    // 1) becomes (2, 4). The z of 7 is dropped because the curve is flat in its frame.
    ASSERT_TRUE(arc->SetKeyPoint(3, {2, 3, 7}));
    ExpectNear(arc->GetCentre(), {2, 3, 0});
    ExpectNear(arc->GetStart(), {3, 3, 0});
    ExpectNear(arc->GetMidPoint(), {2, 4, 0});
    // Moving the end refits the circle through the three points. (3, 3), (2, 4) and the new end
    // (2, 2) are each 1 away from (2, 3), so the centre stays where it was.
    ASSERT_TRUE(arc->SetKeyPoint(2, {2, 2, 0}));
    ExpectNear(arc->GetCentre(), {2, 3, 0});

    ST_TCircle circle;
    ASSERT_TRUE(circle.SetThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, tMatrix34d()));
    ExpectNear(circle.GetCentre(), Zero3d, 1e-9);
    EXPECT_NEAR(circle.GetRadius(), 1.0, 1e-9);
    // The circle follows the same rule: the centre moves by (-1, -1) and takes the start from (1,
    // 0) to (0, -1).
    ASSERT_TRUE(circle.SetKeyPoint(3, {-1, -1, 0}));
    ExpectNear(circle.GetStart(), {0, -1, 0}, 1e-9);
    EXPECT_FALSE(circle.SetKeyPoint(4, {0, 0, 0}));
}

TEST(CircularCurves, FourPointsAfterTheCurrentThreeDragTheCentre)
{
    auto arc = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // The first three points repeat the arc's current ones, so the fourth is taken as a new
    // centre. The shift of (5, 5) carries the end from (-1, 0) to (4, 5).
    ASSERT_TRUE(arc->SetThroughLocalPoints(Points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {5, 5, 0}}), false));
    ExpectNear(arc->GetCentre(), {5, 5, 0});
    ExpectNear(arc->GetEnd(), {4, 5, 0});

    const tMatrix34d frame = TurnedFrame(kPi / 2, {0, 0, 1});
    ST_TCircle circle;
    // This call sets the three current points; without it the four-point call below would have
    // nothing to match. The points are in world coordinates, and their z of 1 is local z 0 in this
    // frame.
    ASSERT_TRUE(circle.SetThroughPointsInFrame(frame, Points({{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}}), false));
    ExpectNear(circle.GetCentre(), Zero3d, 1e-9);
    ASSERT_TRUE(circle.SetThroughPointsInFrame(frame, Points({{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, 3, 1}}), false));
    // World (0, 3) is local (3, 0) in the turned frame.
    ExpectNear(circle.GetCentre(), {3, 0, 0}, 1e-9);
}

TEST(CircleCurve, RadiusChangeKeepsTheCentre)
{
    // A negative radius is taken by its size and 0 is raised to 0.01, so a circle cannot collapse
    // to a point.
    const struct
    {
        double asked, radius;
    } cases[] = {{-5, 5}, {0, 0.01}, {2.5, 2.5}};
    for (const auto& c : cases)
    {
        ST_TCircle circle;
        // These points give centre (1, 0) and radius 2, with the start on the +x side and the mid
        // point on the +y side. Both keep their side when the radius changes: 2.5 puts the start
        // at (3.5, 0) and the mid point at (1, 2.5).
        ASSERT_TRUE(circle.SetThreePoints({3, 0, 0}, {1, 2, 0}, {-1, 0, 0}, tMatrix34d()));
        ASSERT_TRUE(circle.SetRadius(c.asked));
        EXPECT_NEAR(circle.GetRadius(), c.radius, 1e-12);
        ExpectNear(circle.GetCentre(), {1, 0, 0}, 1e-9);
        ExpectNear(circle.GetStart(), {1 + c.radius, 0, 0}, 1e-9);
        ExpectNear(circle.GetMidPoint(), {1, c.radius, 0}, 1e-9);
    }
    ST_TCircle circle;
    EXPECT_FALSE(circle.SetThreePoints({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, tMatrix34d()));
    EXPECT_FALSE(circle.IsValid());
    EXPECT_FALSE(circle.ExtendAtEnd(1, true));
}

TEST(ArcCurve, ExtensionMovesAnEndAlongTheCircle)
{
    // Counter-clockwise arc from angle 0 to pi/2 on the unit circle.
    auto arc = Arc({1, 0, 0}, OnCircle({}, 1, kPi / 4), {0, 1, 0});
    // The amount is an angle in radians. The start goes back from 0 to -pi/2, and the mid point is
    // placed again halfway between -pi/2 and pi/2, at angle 0.
    ASSERT_TRUE(arc->ExtendAtStart(kPi / 2, true));
    ExpectNear(arc->GetStart(), {0, -1, 0}, 1e-12);
    ExpectNear(arc->GetMidPoint(), OnCircle({}, 1, 0), 1e-12);
    // A negative amount shortens the arc: the end goes from pi/2 back to pi/4.
    ASSERT_TRUE(arc->ExtendAtEnd(-kPi / 4, true));
    ExpectNear(arc->GetEnd(), OnCircle({}, 1, kPi / 4), 1e-12);

    // Ends that come to lie opposite each other, and arcs grown past a half turn, keep their
    // mid point in the middle of the arc.
    auto quarter = Arc({1, 0, 0}, OnCircle({}, 1, kPi / 4), {0, 1, 0});
    ASSERT_TRUE(quarter->ExtendAtEnd(kPi / 2, false));
    ExpectNear(quarter->GetEnd(), {-1, 0, 0}, 1e-12);
    ExpectNear(quarter->GetMidPoint(), {0, 1, 0}, 1e-12);
    auto small = Arc({1, 0, 0}, OnCircle({}, 1, 0.05), OnCircle({}, 1, 0.1));
    // The end reaches 0.1 + 2 pi - 0.3 = 2 pi - 0.2, so the middle of the arc is at pi - 0.1. Past
    // a half turn the middle of the chord lies on the opposite side of the centre from the middle
    // of the arc.
    ASSERT_TRUE(small->ExtendAtEnd(2 * kPi - 0.3, true));
    ExpectNear(small->GetMidPoint(), OnCircle({}, 1, kPi - 0.1), 1e-12);

    // Clockwise: the start moves the other way round.
    auto clockwise = Arc({0, 1, 0}, OnCircle({}, 1, kPi / 4), {1, 0, 0});
    ASSERT_TRUE(clockwise->ExtendAtStart(kPi / 2, true));
    ExpectNear(clockwise->GetStart(), {-1, 0, 0}, 1e-12);
}

TEST(ArcCurve, NewRadiusIsTheFilletOfTheEndTangents)
{
    // Quarter arc about the origin: the end tangents x = 1 and y = 1 meet at (1, 1).
    auto arc = Arc({1, 0, 0}, OnCircle({}, 1, kPi / 4), {0, 1, 0});
    // The new arc must touch both tangent lines, so its centre lies 0.5 inside each of them, at
    // (0.5, 0.5), and the ends move to the touching points (1, 0.5) and (0.5, 1).
    ASSERT_TRUE(arc->SetRadius(0.5));
    EXPECT_NEAR(arc->GetRadius(), 0.5, 1e-9);
    ExpectNear(arc->GetCentre(), {0.5, 0.5, 0}, 1e-9);
    ExpectNear(arc->GetStart(), {1, 0.5, 0}, 1e-9);
    ExpectNear(arc->GetEnd(), {0.5, 1, 0}, 1e-9);

    // A half circle has parallel end tangents: nothing changes.
    auto half = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    EXPECT_FALSE(half->SetRadius(2));
    EXPECT_NEAR(half->GetRadius(), 1.0, 1e-12);
}

TEST(CircularCurves, MoveToAxis)
{
    // Centre (1, 0), radius 2: the circle meets x = 0 at y = +-sqrt(3).
    auto arc = Arc({3, 0, 0}, {1, 2, 0}, OnCircle({1, 0, 0}, 2, 5 * kPi / 6));
    // The end starts at about (-0.73, 1), so of the two crossings the upper one is nearer and is
    // taken.
    ASSERT_TRUE(arc->MoveEndToAxis());
    ExpectNear(arc->GetEnd(), {0, std::sqrt(3.0), 0}, 1e-9);
    ASSERT_TRUE(arc->MoveStartToAxis());
    // A tie between the two points goes to the lower one.
    ExpectNear(arc->GetStart(), {0, -std::sqrt(3.0), 0}, 1e-9);
    // The stored key polyline has to follow the move, not just the start that the getter returns.
    ExpectNear(arc->GetKeyPolyline()[0]->GetPosition(), arc->GetStart());

    ST_TCircle circle;
    ASSERT_TRUE(circle.SetThreePoints({3, 0, 0}, {1, 2, 0}, {1, -2, 0}, tMatrix34d()));
    ASSERT_TRUE(circle.MoveEndToAxis());
    ExpectNear(circle.GetEnd(), {0, -std::sqrt(3.0), 0}, 1e-9);
}

TEST(CircularCurves, MoveToAxisRefusesACurveThatCannotReachIt)
{
    // With centre (5, 0) and radius 2 the circle gets no closer to the y axis than x = 3. Both
    // moves must return false and leave the ends in place.
    auto arc = Arc({7, 0, 0}, {5, 2, 0}, {3, 0, 0});
    ST_TCircle circle;
    ASSERT_TRUE(circle.SetThreePoints({7, 0, 0}, {5, 2, 0}, {3, 0, 0}, tMatrix34d()));
    for (ST_TCircularCurve* curve :
         {static_cast<ST_TCircularCurve*>(arc.get()), static_cast<ST_TCircularCurve*>(&circle)})
    {
        EXPECT_FALSE(curve->MoveStartToAxis());
        EXPECT_FALSE(curve->MoveEndToAxis());
        ExpectNear(curve->GetStart(), {7, 0, 0}, 1e-9);
        ExpectNear(curve->GetEnd(), {3, 0, 0}, 1e-9);
    }
}

TEST(CircularCurves, DistanceIsMeasuredFromTheCoveredCircle)
{
    // Upper half of the unit circle, counter-clockwise.
    auto arc = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // Inside the half turn the distance is the gap to the circle, from either side: 3 - 1 = 2,
    // then 1 - 0.5 = 0.5. A height above the plane is combined with it: a gap of 1 and a height of
    // 2 give sqrt(5).
    EXPECT_NEAR(arc->DistanceToLocalPoint({0, 3, 0}), 2.0, 1e-6);
    EXPECT_NEAR(arc->DistanceToLocalPoint({0, 0.5, 0}), 0.5, 1e-6);
    EXPECT_NEAR(arc->DistanceToLocalPoint({0, 2, 2}), std::sqrt(5.0), 1e-6);
    // Below the chord the nearer end point is the closest.
    EXPECT_NEAR(arc->DistanceToLocalPoint({1, -3, 0}), 3.0, 1e-6);

    ST_TCircle circle;
    ASSERT_TRUE(circle.SetThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, tMatrix34d()));
    // A circle has no uncovered side, so a point below measures 3 - 1 = 2, where the half arc
    // above would measure to an end point.
    EXPECT_NEAR(circle.DistanceToLocalPoint({0, -3, 0}), 2.0, 1e-6);
}

TEST(CircularCurves, TransformLocalKeepsTheArcOpen)
{
    auto arc = Arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // A half turn and a shift of 2 map x to 2 - x, so the centre goes to (2, 0), the end to (3,
    // 0), and the start (1, 0) lands on itself.
    ASSERT_TRUE(arc->TransformLocal(TurnedFrame(kPi, {2, 0, 0})));
    ExpectNear(arc->GetCentre(), {2, 0, 0}, 1e-9);
    ExpectNear(arc->GetStart(), {1, 0, 0}, 1e-9);
    EXPECT_FALSE(arc->IsClosed());

    ST_TArcCurve copy;
    copy.Assign(*arc);
    ExpectNear(copy.GetCentre(), {2, 0, 0}, 1e-9);
    EXPECT_EQ(copy.GetKeyPolyline().GetCount(), 4u);
    // NewInstance passes on the closed state given to the constructor, and the caller owns the
    // object it returns.
    std::unique_ptr<ST_ICurve> closedTwin(ST_TArcCurve(true).NewInstance());
    EXPECT_TRUE(closedTwin->IsClosed());
}
