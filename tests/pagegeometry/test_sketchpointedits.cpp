// Grabbing, dragging, inserting and deleting the points of a 3D sketch.
#include <gtest/gtest.h>

#include <cmath>

#include "pagegeometry/sketch3d/sketchpointedits.h"
#include "polylines/undefinedpoint.h"

namespace
{
// A point entity keeps its position in vertex[0].
cPrimitive PointAt(const tVector3d& p)
{
    cPrimitive point;
    point.type = cPrimitive::TypePoint;
    point.vertex[0].SetPosition(p);
    return point;
}

// A spline whose displayed curve is the polyline through its points, every 1 mm.
cPrimitive SplineThrough(std::initializer_list<tVector3d> points)
{
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    for (const tVector3d& p : points)
        spline.points.emplace_back(p);
    for (std::size_t i = 0; i + 1 < spline.points.size(); ++i)
    {
        const tVector3d a = spline.points[i].GetPosition(), b = spline.points[i + 1].GetPosition();
        // The quotient is rounded because a leg of 0.01 divided by 0.001 may come out just under
        // 10, and cutting it off would lose a step.
        const int steps = static_cast<int>(std::lround((b - a).Length() / 0.001));
        // The leg's last point is left out, since the next leg begins with it; the spline's final
        // point is added after the loop. Two legs of 10 mm thus give 21 vertices, and segment i
        // starts i mm along the curve.
        for (int s = 0; s < steps; ++s)
            spline.polyline.AddVertex(tVertex<double>(a + (b - a) * (double(s) / steps)));
    }
    spline.polyline.AddVertex(spline.points.back());
    return spline;
}

// One pixel is one millimetre, y is flipped because screen rows count downwards, and z is dropped.
// The point (0.010, -0.010) lands on pixel (10, 10).
stPixel Project(const tVector3d& p)
{
    return {static_cast<std::int32_t>(std::lround(p.x * 1000.0)),
            static_cast<std::int32_t>(std::lround(-p.y * 1000.0))};
}
} // namespace

TEST(SketchPointEdits, CoincidentPointsAreGrabbedTogetherInListOrder)
{
    // Points 0.05 mm from the joint are grabbed with it, while one 0.2 mm away is not. The last
    // spline starts and ends at the joint and so gives two entries.
    const tVector3d joint(0.01, 0.02, 0.0);
    const std::vector<cPrimitive> sketch = {
        SplineThrough({{0, 0, 0}, joint}), PointAt(joint + tVector3d(0.00005, 0, 0)),
        PointAt(joint + tVector3d(0.0002, 0, 0)), SplineThrough({joint, {0.03, 0.02, 0}, joint})};
    stPointEditState state;
    // A stale value is planted to show that grabbing resets the drag's start to -1.
    state.startX = 3;
    GrabPointsAt(sketch, joint, state);
    ASSERT_EQ(state.entries.size(), 4u);
    const std::pair<int, int> expected[] = {{0, 1}, {1, 0}, {3, 0}, {3, 2}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(state.entries[i].primitive, expected[i].first);
        EXPECT_EQ(state.entries[i].point, expected[i].second);
    }
    EXPECT_EQ(state.startX, -1);

    // An undefined position must also empty the entries of the previous grab, or a drag would go
    // on moving the old points.
    tVector3d undefined = joint;
    SetUndefinedPoint(undefined);
    GrabPointsAt(sketch, undefined, state);
    EXPECT_TRUE(state.entries.empty());

    std::vector<tVector3d> own;
    CollectOwnSnapPoints(sketch, own);
    // All sketch points count, coincident ones too: 2 + 1 + 1 + 3 = 7.
    EXPECT_EQ(own.size(), 7u);
    // The argument counts splines only, from 0, so spline 1 is entity 3, and there is no spline 2.
    EXPECT_EQ(FindSplineIndex(sketch, 1), 3);
    EXPECT_EQ(FindSplineIndex(sketch, 2), -1);
}

TEST(SketchPointEdits, PointAtViewDepthMovesOnlyAcrossTheView)
{
    tMatrix34d view;
    // A tilted, shifted view keeps the view axes off the world axes, so mixing up the two frames
    // would show in the result.
    view.SetRotationAxisAngle(0.7, tVector3d(0.6, 0.0, 0.8));
    view.SetTranslation(tVector3d(10, -4, 2));
    const tVector3d grabbed(0.3, 0.1, -0.2), cursor(1.0, 2.0, 0.5);
    const double depth = view.TransformPoint(grabbed).z;
    const tVector3d moved = PointAtViewDepth(view, cursor, depth);
    const tVector3d inView = view.TransformPoint(moved), cursorInView = view.TransformPoint(cursor);
    EXPECT_NEAR(inView.z, depth, 1e-12);
    EXPECT_NEAR(inView.x, cursorInView.x, 1e-12);
    EXPECT_NEAR(inView.y, cursorInView.y, 1e-12);
}

TEST(SketchPointEdits, NearestSegmentOnScreenWithinTheTolerance)
{
    const cPrimitive spline = SplineThrough({{0, 0, 0}, {0.010, 0, 0}, {0.010, -0.010, 0}});
    tVector3d point;
    // 3 pixels below the first leg, 7 mm along it.
    EXPECT_EQ(FindNearestSegmentOnScreen(spline.polyline, {7, 3}, Project, 4.0, &point), 6);
    // Pixel 7 is the joint of segments 6 and 7. Both are equally near, and the lower index is
    // returned.
    EXPECT_NEAR(point.x, 0.007, 1e-12);
    EXPECT_EQ(point.y, 0.0);
    // The cursor is 5 pixels from both legs, beyond the tolerance of 4.
    EXPECT_EQ(FindNearestSegmentOnScreen(spline.polyline, {5, 5}, Project, 4.0, &point), -1);
    EXPECT_TRUE(IsUndefinedPoint(point));
    // Any distance without a tolerance; the corner is shared, the first segment keeps it.
    EXPECT_EQ(FindNearestSegmentOnScreen(spline.polyline, {40, -30}, Project, 0.0, &point), 9);
    // A segment was found, yet the point is undefined, with the cursor far past that segment's
    // end. Callers must check the two results separately.
    EXPECT_TRUE(IsUndefinedPoint(point));
}

TEST(SketchPointEdits, InsertionLandsBetweenThePointsEnclosingTheHoveredSegment)
{
    cPrimitive spline = SplineThrough({{0, 0, 0}, {0.010, 0, 0}, {0.020, 0, 0}});
    EXPECT_TRUE(HasSplinePointNear(spline, tVector3d(0.0100005, 0, 0)));
    EXPECT_FALSE(HasSplinePointNear(spline, tVector3d(0.011, 0, 0)));
    // Segment 13 spans 13 to 14 mm, between the points at 10 and 20 mm, so the new point becomes
    // index 2 and the last one moves to 3.
    ASSERT_TRUE(InsertSplinePoint(spline, 13, tVector3d(0.0135, 0.001, 0)));
    ASSERT_EQ(spline.points.size(), 4u);
    EXPECT_EQ(spline.points[2].x, 0.0135);
    EXPECT_EQ(spline.points[3].x, 0.020);
    ASSERT_TRUE(InsertSplinePoint(spline, 0, tVector3d(0.0005, 0, 0)));
    EXPECT_EQ(spline.points[1].x, 0.0005);

    // With no displayed curve there is no segment to place the point in, so the call fails and
    // leaves the list as it was.
    cPrimitive noCurve;
    noCurve.type = cPrimitive::TypeSpline;
    noCurve.points.emplace_back(tVector3d(0, 0, 0));
    EXPECT_FALSE(InsertSplinePoint(noCurve, 0, tVector3d(1, 0, 0)));
    EXPECT_EQ(noCurve.points.size(), 1u);
}

TEST(SketchPointEdits, DeletingSelectedPointsShortensOrRemovesSplines)
{
    std::vector<cPrimitive> sketch = {SplineThrough({{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}}), PointAt({1, 1, 1}),
                                      SplineThrough({{0, 1, 0}, {0.01, 1, 0}, {0.02, 1, 0}}), PointAt({2, 2, 2}),
                                      SplineThrough({{0, 2, 0}, {0.01, 2, 0}})};
    // Spline points are selected on their own vertex, a point entity by its flag[0].
    sketch[0].points[1].Select();
    sketch[1].flag[0] = 1;
    sketch[2].points[0].Select();
    sketch[2].points[2].Select();
    // The first spline keeps two points and stays. The third would keep only one and is removed
    // whole, as is the flagged point. The untouched spline also survives but is not listed for
    // rebuilding.
    const std::vector<std::size_t> rebuilt = DeleteSelectedSketchPoints(sketch);
    ASSERT_EQ(sketch.size(), 3u);
    EXPECT_EQ(sketch[0].points.size(), 2u);
    EXPECT_EQ(sketch[0].points[1].x, 0.02);
    EXPECT_EQ(sketch[1].vertex[0].x, 2.0);
    EXPECT_EQ(sketch[2].points.size(), 2u);
    EXPECT_EQ(rebuilt, std::vector<std::size_t>{0});
}
