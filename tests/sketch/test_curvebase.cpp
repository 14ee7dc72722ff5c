// What every curve shares: defaults, the shared copy, rigid transformation, extension, distances,
// tangents and the display cache. The line stands in for the concrete class.

#include <cfloat>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/curvetangents.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/kernel/sw_edge.h"

using namespace curvetest;

namespace
{
// The points are floats, so checks on these vertices need a wider tolerance than the default 1e-9.
tSectionPolyline SectionPolyline(std::initializer_list<tVector3f> points, const tMatrix34d& frame)
{
    tSectionPolyline polyline;
    polyline.SetFrame(frame);
    for (const tVector3f& p : points)
        polyline.AddPoint3f(p);
    return polyline;
}
} // namespace

TEST(CurveBase, NewCurveDefaults)
{
    ST_TLineCurve line;
    EXPECT_EQ(line.GetId(), -1);
    EXPECT_EQ(line.GetNumber(), -1);
    EXPECT_EQ(line.GetGroupIndex(), -1);
    // The frame of a new curve must equal a default matrix exactly, element by element.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(line.GetFrame().e[i], tMatrix34d().e[i]);
    EXPECT_EQ(line.GetAttribute(), 3u);
    EXPECT_TRUE(line.IsSectionSketch());
    EXPECT_FALSE(line.IsDisplayValid());
    EXPECT_NE(line.GetEdge(), nullptr);
    EXPECT_EQ(line.GetCurveCount(), 1u);
    EXPECT_EQ(line.GetCurve(0), &line);
    // A single curve acts as a list of one and returns itself for whatever index is asked. Lookup
    // by id is strict: the id is still -1, so asking for 0 finds nothing.
    EXPECT_EQ(line.GetCurve(7), &line);
    EXPECT_EQ(line.GetCurveById(0), nullptr);
    // A line has no radius and answers with the lowest float, which no real radius can equal.
    EXPECT_EQ(line.GetRadius(), -FLT_MAX);
}

TEST(CurveBase, KeyVertexPastTheEndIsTheLast)
{
    ST_TLineCurve line;
    ASSERT_TRUE(line.SetThroughLocalPoints(Points({{1, 2, 0}, {3, 4, 0}}), false));
    ExpectNear(line.GetKeyVertex(0).GetPosition(), {1, 2, 0});
    ExpectNear(line.GetKeyVertex(5).GetPosition(), {3, 4, 0});
}

TEST(CurveBase, TransformMovesFrameAndSectionPolylinesOnly)
{
    ST_TLineCurve line;
    ASSERT_TRUE(line.SetThroughLocalPoints(Points({{1, 0, 0}, {3, 0, 0}}), false));
    line.GetPolylines().Add(SectionPolyline({{1, 1, 0}}, tMatrix34d()));
    const tMatrix34d move = TurnedFrame(std::numbers::pi / 2, {10, 0, 0});
    line.Transform(move);
    // The end points are stored in the frame and keep their local values. The line still moves in
    // the world because the frame does: local (1, 0) is now world (10, 1).
    ExpectNear(line.GetStart(), {1, 0, 0});
    ExpectNear(line.GetEnd(), {3, 0, 0});
    ExpectNear(line.GetFrame().GetTranslation(), {10, 0, 0});
    ExpectNear(line.GetFrame().GetAxisX(), {0, 1, 0});
    const tSectionPolyline& section = line.GetPolylinesConst()[0];
    // Section vertices are in world coordinates, so they have to be moved themselves: the quarter
    // turn takes (1, 1) to (-1, 1), and the shift of 10 makes it (9, 1). Their frame moves as
    // well.
    ExpectNear(tVector3d(section.vertices[0].GetPosition()), {9, 1, 0}, 1e-6);
    ExpectNear(section.frame.GetTranslation(), {10, 0, 0});
}

TEST(CurveBase, AssignCopiesSharedFieldsEdgeAndClassPart)
{
    ST_TLineCurve source;
    // The fields are given values that differ from those of a new curve, such as attribute 9
    // instead of 3, so that one left out of the copy shows up.
    ASSERT_TRUE(source.SetThroughPointsInFrame(TurnedFrame(0.3, {1, 2, 3}), Points({{1, 2, 3}, {4, 6, 3}}), false));
    source.SetUserWord(77);
    source.SetId(4);
    source.SetNumber(5);
    source.SetGroupIndex(6);
    source.SetAttribute(9);
    source.SetExcluded(true);
    source.SetSectionSketch(false);
    source.GetPolylines().Add(SectionPolyline({{1, 1, 1}, {2, 2, 2}}, tMatrix34d()));

    ST_TLineCurve copy;
    copy.Assign(source);
    EXPECT_EQ(copy.GetUserWord(), 77u);
    EXPECT_EQ(copy.GetId(), 4);
    EXPECT_EQ(copy.GetNumber(), 5);
    EXPECT_EQ(copy.GetGroupIndex(), 6);
    EXPECT_EQ(copy.GetAttribute(), 9u);
    EXPECT_TRUE(copy.IsExcluded());
    EXPECT_FALSE(copy.IsSectionSketch());
    EXPECT_EQ(copy.GetPolylinesConst().GetSize(), 1u);
    ExpectNear(copy.GetStart(), source.GetStart());
    ExpectNear(copy.GetEnd(), source.GetEnd());
    ExpectNear(copy.GetFrame().GetTranslation(), {1, 2, 3});
    EXPECT_EQ(copy.GetPolyline().GetCount(), 2u);
    EXPECT_TRUE(copy.IsValid());
    // The copy has an edge of its own that must have become a line too, besides the points and
    // flags.
    EXPECT_EQ(copy.GetEdge()->GetType(), SW_Edge::TypeLine);
    EXPECT_TRUE(IsSameCurveType(copy, source));

    ST_TArcCurve arc;
    EXPECT_FALSE(IsSameCurveType(copy, arc));
}

TEST(CurveBase, ExtensionBelowFloatEpsilonChangesNothing)
{
    ST_TLineCurve line;
    ASSERT_TRUE(line.SetThroughLocalPoints(Points({{0, 0, 0}, {2, 0, 0}}), false));
    // Amounts smaller in size than FLT_EPSILON, about 1.2e-7, are ignored whatever their sign. The
    // tolerance of 0.0 below demands that the ends do not move at all.
    line.ExtendStart(1e-8);
    line.ExtendEnd(-1e-8);
    ExpectNear(line.GetStart(), {0, 0, 0}, 0.0);
    ExpectNear(line.GetEnd(), {2, 0, 0}, 0.0);
    // A positive amount lengthens the line outwards at either end, so the start goes from 0 to
    // -0.5. A negative one shortens it: the end goes from 2 to 1.75.
    line.ExtendStart(0.5);
    line.ExtendEnd(-0.25);
    ExpectNear(line.GetStart(), {-0.5, 0, 0});
    ExpectNear(line.GetEnd(), {1.75, 0, 0});
}

TEST(CurveBase, DistanceToAWorldPointIsMeasuredInTheFrame)
{
    ST_TLineCurve line;
    const tMatrix34d frame = TurnedFrame(std::numbers::pi / 2, {5, 0, 0});
    ASSERT_TRUE(line.SetThroughPointsInFrame(frame, Points({{5, 0, 0}, {5, 4, 0}}), false));
    // Local x runs along world y here: the segment is x = 5, y in [0, 4].
    EXPECT_NEAR(line.DistanceToPoint({8, 2, 0}), 3.0, 1e-6);
    // The point lies 3 beyond the end at y = 4 and 4 above the plane, which gives 5.
    EXPECT_NEAR(line.DistanceToPoint({5, 7, 4}), 5.0, 1e-6);
    EXPECT_NEAR(line.DistanceToLocalPoint({2, 0, 0}), 0.0, 1e-6);
}

TEST(CurveBase, TangentsComeFromTheCurveWhereTheEdgeGivesNone)
{
    ST_TLineCurve line;
    ASSERT_TRUE(
        line.SetThroughPointsInFrame(TurnedFrame(std::numbers::pi / 2, {}), Points({{0, 0, 0}, {0, 3, 0}}), false));
    // The line runs along world y, which is local x in this frame. GetLocalTangent and the
    // GetCurve functions answer in the frame, while GetStartTangent and GetEndTangent answer in
    // world coordinates. The tangents have length 1 although the segment is 3 long.
    ExpectNear(line.GetLocalTangent(false), {1, 0, 0});
    ExpectNear(line.GetStartTangent(), {0, 1, 0});
    ExpectNear(line.GetEndTangent(), {0, 1, 0});
    ExpectNear(GetCurveStartTangent(line), {1, 0, 0});
    ExpectNear(GetCurveEndTangent(line), {1, 0, 0});

    ST_TArcCurve arc;
    ASSERT_TRUE(arc.SetThroughLocalPoints(Points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}), false));
    // The arc runs counter-clockwise, so it leaves (1, 0) upwards and arrives at (-1, 0)
    // downwards.
    ExpectNear(GetCurveStartTangent(arc), {0, 1, 0});
    ExpectNear(GetCurveEndTangent(arc), {0, -1, 0});

    ST_TLineCurve empty;
    // The two families report a missing tangent differently: the free function returns
    // NoCurveTangent and the member returns a zero vector, so a caller has to test for the right
    // one.
    ExpectNear(GetCurveStartTangent(empty), NoCurveTangent, 0.0);
    ExpectNear(empty.GetStartTangent(), Zero3d, 0.0);
}

TEST(CurveBase, DisplayCacheIsInvalidatedByEveryChange)
{
    ST_TLineCurve line;
    tPolyline<tVertex<float>> first, second;
    first.AddPoint3f({0, 0, 0});
    // The vertex is selected so that ClearSelection has something to clear in the cached
    // polylines.
    second.AddPoint3f({1, 0, 0})->Select();
    line.SetDisplayPolylines(first, second);
    EXPECT_TRUE(line.IsDisplayValid());
    line.ClearSelection();
    EXPECT_FALSE(line.GetSecondDisplayPolyline().vertices[0].IsSelected());
    // Setting new points marks the cache as out of date and also empties both polylines, so the
    // old picture cannot be drawn for the new shape.
    ASSERT_TRUE(line.SetThroughLocalPoints(Points({{0, 0, 0}, {1, 0, 0}}), false));
    EXPECT_FALSE(line.IsDisplayValid());
    EXPECT_EQ(line.GetFirstDisplayPolyline().GetCount(), 0u);
    EXPECT_EQ(line.GetSecondDisplayPolyline().GetCount(), 0u);
}
