// Ellipse and elliptical arc curves: the three-point set-up, key points and drags, the arc's
// angles and sense, and what the curves compute where the kernel's edge does not.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tellipse.h"
#include "sketch/curves/st_tpartialellipse.h"
#include "sketch/kernel/sw_edge.h"

using namespace curvetest;

namespace
{
constexpr double kPi = std::numbers::pi;

// Centre (2, 0), a = 2 along x, b = 1.
void SetStandard(ST_TEllipse& ellipse)
{
    // The first two points are the ends of the first axis and the third gives the second radius.
    // PointAtAngle(t) is then (2 + 2 cos t, sin t), so angle 0 is (4, 0) and pi / 2 is (2, 1); the
    // expected values below rest on this.
    ASSERT_TRUE(ellipse.SetFromThreePoints(tMatrix34d(), {0, 0, 0}, {4, 0, 0}, {2, 1, 0}));
}

// The arc of the standard ellipse from the start angle through the mid angle to the end angle.
void SetArc(ST_TPartialEllipse& arc, double start, double mid, double end)
{
    // The ellipse must exist before the arc is cut from it, since PointAtAngle reads its radii.
    // The mid angle only selects which way round the arc goes.
    SetStandard(arc);
    ASSERT_TRUE(
        arc.SetArcFromPoints(tMatrix34d(), arc.PointAtAngle(start), arc.PointAtAngle(mid), arc.PointAtAngle(end)));
}
} // namespace

TEST(Ellipse, ThreePointsGiveCentreAxisRadiiAndKeyPoints)
{
    ST_TEllipse ellipse;
    SetStandard(ellipse);
    ExpectNear(ellipse.GetCentre(), {2, 0, 0});
    ExpectNear(ellipse.GetAxis(), {1, 0, 0});
    EXPECT_DOUBLE_EQ(ellipse.GetFirstRadius(), 2.0);
    EXPECT_DOUBLE_EQ(ellipse.GetSecondRadius(), 1.0);
    std::vector<tVector3d> keys;
    ellipse.GetKeyPoints(keys);
    // Order of the key points: the two ends of the first axis, the two ends of the second, then
    // the centre. The drag tests use these indices.
    const tVector3d expected[] = {{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {2, -1, 0}, {2, 0, 0}};
    ASSERT_EQ(keys.size(), 5u);
    for (int i = 0; i < 5; ++i)
        ExpectNear(keys[i], expected[i]);
    // The edge records the ellipse under a type code of its own, so the curve is valid.
    EXPECT_TRUE(ellipse.IsValid());
    EXPECT_TRUE(ellipse.IsClosed());
}

// The third point is 3 from the centre, farther than the first axis reaches. The curve keeps the
// axes in the order they were given, with radii 2 and 3, and only the edge swaps them.
TEST(Ellipse, TheEdgeGetsTheLongerAxisAsMajor)
{
    ST_TEllipse ellipse;
    ASSERT_TRUE(ellipse.SetFromThreePoints(tMatrix34d(), {0, 0, 0}, {4, 0, 0}, {2, 3, 0}));
    EXPECT_DOUBLE_EQ(ellipse.GetFirstRadius(), 2.0);
    EXPECT_DOUBLE_EQ(ellipse.GetSecondRadius(), 3.0);
    ExpectNear(ellipse.GetAxis(), {1, 0, 0});
    const auto* edge = dynamic_cast<const SW_Edge*>(ellipse.GetEdge());
    // The edge orders its key points like the curve, but along its own major axis: centre - 3 *
    // (0, -1) gives (2, 3) first, and the third point is the end of the shorter axis.
    ASSERT_NE(edge, nullptr);
    // Major axis (0, -1) with radius 3 about the centre (2, 0).
    ExpectNear(edge->GetKeyPoints()[0]->GetPosition(), {2, 3, 0});
    ExpectNear(edge->GetKeyPoints()[1]->GetPosition(), {2, -3, 0});
    ExpectNear(edge->GetKeyPoints()[2]->GetPosition(), {4, 0, 0});
}

TEST(Ellipse, DegenerateInputChangesNothing)
{
    ST_TEllipse ellipse;
    SetStandard(ellipse);
    // The axis ends are only 0.00005 apart. The frame passed in must not be stored either, so the
    // input has to be checked before anything is assigned.
    EXPECT_FALSE(ellipse.SetFromThreePoints(TurnedFrame(1.0, {5, 5, 5}), {1, 1, 0}, {1.00005, 1, 0}, {0, 0, 0}));
    ExpectNear(ellipse.GetCentre(), {2, 0, 0});
    ExpectNear(ellipse.GetFrame().GetTranslation(), Zero3d);
    // Key point 0 already lies at (0, 0), so moving it there, or by only 1e-8, reports no change.
    // The next two calls are refused for other reasons: a second radius of 0.00005 is too small,
    // and index 5 lies past the centre, the last key point of a full ellipse.
    EXPECT_FALSE(ellipse.SetKeyPoint(0, {0, 0, 0}));
    EXPECT_FALSE(ellipse.SetKeyPoint(0, {0, 1e-8, 0}));
    EXPECT_FALSE(ellipse.SetKeyPoint(2, {2, 0.00005, 0}));
    EXPECT_FALSE(ellipse.SetKeyPoint(5, {9, 9, 0}));
    EXPECT_DOUBLE_EQ(ellipse.GetSecondRadius(), 1.0);
}

TEST(Ellipse, KeyPointDrags)
{
    const struct
    {
        std::uint32_t index;
        tVector3d to, centre, axis;
        double a, b;
    } cases[] = {
        {2, {2, 3, 0}, {2, 0, 0}, {1, 0, 0}, 2, 3}, {3, {2, -0.5, 0}, {2, 0, 0}, {1, 0, 0}, 2, 0.5},
        {1, {2, 5, 0}, {2, 0, 0}, {0, 1, 0}, 5, 1}, {0, {-1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 3, 1},
        {4, {7, 7, 0}, {7, 7, 0}, {1, 0, 0}, 2, 1},
    };
    for (const auto& c : cases)
    {
        // A fresh ellipse for each case, since the expected values assume the standard shape.
        ST_TEllipse ellipse;
        SetStandard(ellipse);
        ASSERT_TRUE(ellipse.SetKeyPoint(c.index, c.to)) << c.index;
        ExpectNear(ellipse.GetCentre(), c.centre);
        ExpectNear(ellipse.GetAxis(), c.axis);
        EXPECT_DOUBLE_EQ(ellipse.GetFirstRadius(), c.a);
        EXPECT_DOUBLE_EQ(ellipse.GetSecondRadius(), c.b);
        ExpectNear(ellipse.GetKeyPolyline()[c.index]->GetPosition(), c.to);
    }
}

TEST(Ellipse, NeitherExtendsNorMovesToTheAxis)
{
    ST_TEllipse ellipse;
    SetStandard(ellipse);
    ST_TPartialEllipse arc;
    SetArc(arc, 0, kPi / 4, kPi / 2);
    // The cast gives both entries the same pointer type, which the braced list needs. The calls
    // then go through the base class for the full ellipse and for the arc.
    for (ST_TEllipse* curve : {&ellipse, static_cast<ST_TEllipse*>(&arc)})
    {
        const tVector3d start = curve->GetStart();
        EXPECT_FALSE(curve->MoveStartToAxis());
        EXPECT_FALSE(curve->MoveEndToAxis());
        EXPECT_FALSE(curve->ExtendAtStart(1, true));
        EXPECT_FALSE(curve->ExtendAtEnd(1, true));
        ExpectNear(curve->GetStart(), start, 0.0);
        ExpectNear(curve->GetCentre(), {2, 0, 0}, 0.0);
    }
}

TEST(Ellipse, SetThroughPointsNeedsEnoughPoints)
{
    ST_TEllipse ellipse;
    const tMatrix34d frame = TurnedFrame(0.0, {0, 0, 3});
    EXPECT_FALSE(ellipse.SetThroughPointsInFrame(frame, Points({{0, 0, 3}, {4, 0, 4}}), false));
    ASSERT_EQ(ellipse.GetKeyPolyline().GetCount(), 2u);
    // The points are converted into the frame, so z = 4 becomes 1. Two points do not define an
    // ellipse, but they are kept as key points although the call returns false.
    ExpectNear(ellipse.GetKeyPolyline()[1]->GetPosition(), {4, 0, 1});
    EXPECT_FALSE(ellipse.IsValid());

    ASSERT_TRUE(ellipse.SetThroughPointsInFrame(frame, Points({{0, 0, 3}, {4, 0, 4}, {2, 1, 3}}), false));
    // The second point is 1 above the plane, yet the centre has z = 0 and not 0.5: the heights are
    // dropped once an ellipse is built.
    ExpectNear(ellipse.GetCentre(), {2, 0, 0});
    ExpectNear(ellipse.GetFrame().GetTranslation(), {0, 0, 3});

    ST_TPartialEllipse arc;
    // Three points are enough for the ellipse but not for an arc on it. They are still kept, as in
    // the case above.
    EXPECT_FALSE(arc.SetThroughPlanarPoints(Points({{0, 0, 0}, {4, 0, 0}, {2, 1, 0}})));
    EXPECT_EQ(arc.GetKeyPolyline().GetCount(), 3u);
}

TEST(PartialEllipse, SenseAndMidAngleFromThreePoints)
{
    ST_TPartialEllipse arc;
    SetArc(arc, 0, kPi / 4, kPi / 2);
    EXPECT_EQ(arc.GetSense(), 1);
    EXPECT_NEAR(arc.GetStartAngle(), 0, 1e-12);
    EXPECT_NEAR(arc.GetEndAngle(), kPi / 2, 1e-12);
    ExpectNear(arc.GetMidPoint(), arc.PointAtAngle(kPi / 4));
    EXPECT_TRUE(arc.IsValid());
    EXPECT_FALSE(arc.IsClosed());
    // The five key points of the ellipse are followed by start, mid and end of the arc, at indices
    // 5 to 7.
    EXPECT_EQ(arc.GetKeyPolyline().GetCount(), 8u);
    ExpectNear(arc.GetKeyPolyline()[7]->GetPosition(), arc.PointAtAngle(kPi / 2));

    // Clockwise the long way round: the mid point lies halfway along the arc actually covered
    // (angle -3 pi / 4), not a quarter turn from the start.
    SetArc(arc, 0, -3 * kPi / 4, kPi / 2);
    EXPECT_EQ(arc.GetSense(), -1);
    // Clockwise from 0, the end angle pi / 2 is reached at -3 pi / 2, so the arc covers three
    // quarters of the ellipse.
    EXPECT_NEAR(arc.GetSpan(), 3 * kPi / 2, 1e-12);
    ExpectNear(arc.GetMidPoint(), arc.PointAtAngle(-3 * kPi / 4));
}

TEST(PartialEllipse, ThroughEightPointsAndDrags)
{
    ST_TPartialEllipse reference;
    SetStandard(reference);
    // Laid out like the arc's key points: the first three define the ellipse and the last three
    // the arc. The two entries (9, 9, 9) stand where the fourth axis end and the centre go; they
    // lie off the ellipse and must not influence the result.
    tCurvePolyline points = Points({{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {9, 9, 9}, {9, 9, 9}});
    for (double angle : {0.5, 1.0, 2.0})
        points.AddVertex(tVertex<double>(reference.PointAtAngle(angle)));
    ST_TPartialEllipse arc;
    ASSERT_TRUE(arc.SetThroughPlanarPoints(points));
    EXPECT_NEAR(arc.GetStartAngle(), 0.5, 1e-12);
    EXPECT_NEAR(arc.GetEndAngle(), 2.0, 1e-12);
    EXPECT_EQ(arc.GetSense(), 1);

    // Moving the end point takes new angles; moving the centre carries the arc along.
    ASSERT_TRUE(arc.SetKeyPoint(7, arc.PointAtAngle(2.5)));
    EXPECT_NEAR(arc.GetEndAngle(), 2.5, 1e-12);
    ASSERT_TRUE(arc.SetKeyPoint(4, {2, 5, 0}));
    ExpectNear(arc.GetStart(), arc.PointAtAngle(0.5));
    // The angles stay as they were, so the start is sin(0.5) above the new centre height of 5.
    EXPECT_NEAR(arc.GetStart().y, 5 + std::sin(0.5), 1e-12);
    // Index 8 is past the end point, and moving the start onto itself is no change; both return
    // false.
    EXPECT_FALSE(arc.SetKeyPoint(8, {0, 0, 0}));
    EXPECT_FALSE(arc.SetKeyPoint(5, arc.GetStart()));
}

TEST(PartialEllipse, ClosedExactlyWhenTheEndsMeet)
{
    ST_TPartialEllipse arc;
    SetStandard(arc);
    // Near angle 0 the ends are about b * angle apart, here 4e-6, which counts as meeting. At 1e-4
    // they are separate. Update is called after each change of angles, before the closed state is
    // read.
    arc.SetAngles(0.0, 4e-6, 1);
    arc.Update();
    EXPECT_TRUE(arc.IsClosed());
    arc.SetAngles(0.0, 1e-4, 1);
    arc.Update();
    EXPECT_FALSE(arc.IsClosed());
}

TEST(PartialEllipse, CopyKeepsSenseAndAngles)
{
    ST_TPartialEllipse arc;
    SetArc(arc, 0, -3 * kPi / 4, kPi / 2);
    ST_TPartialEllipse copy;
    copy.Assign(arc);
    EXPECT_EQ(copy.GetSense(), -1);
    EXPECT_DOUBLE_EQ(copy.GetStartAngle(), arc.GetStartAngle());
    EXPECT_DOUBLE_EQ(copy.GetEndAngle(), arc.GetEndAngle());
    EXPECT_DOUBLE_EQ(copy.GetSecondRadius(), 1.0);

    // An ellipse copies the ellipse part of an arc; an arc copies no angles from an ellipse.
    ST_TEllipse ellipse;
    ellipse.Assign(arc);
    ExpectNear(ellipse.GetCentre(), {2, 0, 0});
    copy.Assign(ellipse);
    // Still -1 from the arc copied earlier: a full ellipse has no sense or angles to hand over, so
    // the old ones remain.
    EXPECT_EQ(copy.GetSense(), -1);
}

TEST(Ellipse, TransformLocalMovesCentreAndAxis)
{
    ST_TPartialEllipse arc;
    SetArc(arc, 0, kPi / 4, kPi / 2);
    // Taken before the transform, because GetStart returns the moved point afterwards.
    const tVector3d start = arc.GetStart();
    const tMatrix34d turn = TurnedFrame(kPi / 2, {1, 0, 0});
    ASSERT_TRUE(arc.TransformLocal(turn));
    // The quarter turn takes (2, 0) to (0, 2) and the shift adds (1, 0). The axis is a direction,
    // so it is turned but not shifted.
    ExpectNear(arc.GetCentre(), {1, 2, 0});
    ExpectNear(arc.GetAxis(), {0, 1, 0});
    ExpectNear(arc.GetStart(), turn.TransformPoint(start));
}

TEST(Ellipse, DistanceAndDirectionsAreComputedByTheCurve)
{
    ST_TEllipse ellipse;
    SetStandard(ellipse);
    EXPECT_NEAR(ellipse.DistanceToLocalPoint({2, 3, 0}), 2.0, 1e-6);
    EXPECT_NEAR(ellipse.DistanceToLocalPoint({7, 0, 0}), 3.0, 1e-6);
    // The point is 2 above the plane over the axis end (4, 0), so the height counts in the
    // distance.
    EXPECT_NEAR(ellipse.DistanceToLocalPoint({4, 0, 2}), 2.0, 1e-6);

    ST_TPartialEllipse arc;
    SetArc(arc, 0, kPi / 4, kPi / 2);
    // Beyond the covered quarter the nearest point is an end.
    EXPECT_NEAR(arc.DistanceToLocalPoint({2, -3, 0}), std::hypot(2.0, 3.0), 1e-6);
    // The argument selects the end of the arc: false is the start, true the end. Both directions
    // point along the travel from start to end.
    ExpectNear(arc.GetLocalDirection(false), {0, 1, 0});
    ExpectNear(arc.GetLocalDirection(true), {-1, 0, 0});
}

TEST(Ellipse, DistanceMatchesADenseSearch)
{
    // Moderately and very flat shapes, each as a full ellipse and as an arc.
    for (double minor : {0.6, 0.05})
    {
        ST_TEllipse ellipse;
        // The axis is slanted and its radius is the square root of 26, about 5.1, against a second
        // radius near 0.6 or 0.05. Very flat shapes are the hard case for a nearest-point search,
        // because the curvature at the tips is extreme.
        ASSERT_TRUE(ellipse.SetFromThreePoints(tMatrix34d(), {-5, -1, 0}, {5, 1, 0}, {0, minor, 0}));
        ST_TPartialEllipse arc;
        ASSERT_TRUE(arc.SetFromThreePoints(tMatrix34d(), {-5, -1, 0}, {5, 1, 0}, {0, minor, 0}));
        // From 2.5 through 0 to -2.0 runs clockwise and covers 4.5, so the arc also tests a
        // negative sense.
        ASSERT_TRUE(
            arc.SetArcFromPoints(tMatrix34d(), arc.PointAtAngle(2.5), arc.PointAtAngle(0.0), arc.PointAtAngle(-2.0)));
        std::uint32_t seed = 12345;
        // A small generator with a fixed seed, so failures can be repeated. The unsigned product
        // wraps by definition; the upper 24 bits are scaled to the range from -7 up to, but not
        // including, 7.
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1 << 24) * 14.0 - 7.0;
        };
        for (int i = 0; i < 100; ++i)
        {
            const tVector3d q(next(), next() * 0.5, 0.0);
            for (const ST_TEllipse* curve :
                 {static_cast<const ST_TEllipse*>(&ellipse), static_cast<const ST_TEllipse*>(&arc)})
            {
                double first = 0.0, span = 2 * kPi;
                if (curve == static_cast<const ST_TEllipse*>(&arc))
                {
                    first = arc.GetStartAngle();
                    // Signed, so that the samples below run from the start over the covered part
                    // and not over the gap.
                    span = arc.GetSense() * arc.GetSpan();
                }
                // Samples are at most about 0.00064 apart. Missing the nearest point sideways by
                // half of that lengthens the distance only to second order unless the point lies
                // almost on the curve, so the search is good enough for the tolerance of 1e-4.
                double best = DBL_MAX;
                for (int k = 0; k <= 50000; ++k)
                    best = std::min(best, (curve->PointAtAngle(first + span * k / 50000) - q).Length());
                EXPECT_NEAR(curve->DistanceToLocalPoint(tVector3f(q.x, q.y, q.z)), best, 1e-4)
                    << minor << ": " << q.x << " " << q.y;
            }
        }
    }
}
