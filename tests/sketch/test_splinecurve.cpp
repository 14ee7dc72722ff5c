// The spline curve over this system's kernel: fit-point splines and their closing rules, the
// straight two-point cubic, control-point and fit-point edits, tangent handles, the dense
// polyline, extension, transformation, and the spline block in its current and older layouts.

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "polylines/polylineoperations.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/stream/curvefactory.h"
#include "sketch/stream/curvetypeguids.h"
#include "streams/cmemorybinstream.h"

using namespace curvetest;

namespace
{
using tBytes = std::vector<std::uint8_t>;

// Five points of an open wave, exact in float.
tCurvePolyline Wave() { return Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, {4, 0, 0}}); }

// The curve point nearest to q, by the edge's own parameter search.
double DistanceFromCurve(const ST_TSplineCurve& spline, const tVector3d& q)
{
    // Maps q to a parameter and the parameter back to a point, so the distance covers both the
    // search and the evaluation. EXPECT is used because ASSERT returns without a value and so
    // cannot stand in a function that returns a double.
    double t = 0;
    EXPECT_TRUE(spline.GetEdge()->GetParameterAtPoint(q, t));
    tVector3d p, d;
    EXPECT_TRUE(spline.GetEdge()->Evaluate(t, p, d));
    return (p - q).Length();
}

// Writes one curve into a memory stream and hands out its bytes. A failed write is reported, but
// the bytes gathered so far are still returned.
tBytes Record(const ST_ICurve& curve)
{
    cMemoryBinStream stream;
    EXPECT_TRUE(curve.Write(stream));
    return stream.TakeBytes();
}

// The little-endian bytes of a value, appended.
template <typename T>
void Put(tBytes& bytes, T value)
{
    // Copies the object's bytes as they lie in memory, so the order is little-endian on a
    // little-endian host. T fixes the width written: Put<std::uint8_t>(bytes, 0) appends one byte,
    // where a plain 0 would be deduced as int and append four.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// Appends the bare points without a count, so the caller puts the count first. A point takes 12
// bytes, or 24 with a normal.
void PutPoints(tBytes& bytes, const tCurvePolyline& points, bool withNormals)
{
    for (const tVertex<double>& v : points.vertices)
    {
        for (double c : {v.x, v.y, v.z})
            Put(bytes, static_cast<float>(c));
        // The normal written is a constant +z and does not come from the vertex.
        if (withNormals)
            for (float c : {0.0f, 0.0f, 1.0f})
                Put(bytes, c);
    }
}
} // namespace

TEST(SplineCurve, PassesThroughItsFitPoints)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    EXPECT_TRUE(spline.IsValid());
    EXPECT_FALSE(spline.IsClosed());
    ASSERT_EQ(spline.GetPolyline().GetCount(), 5u);
    // Natural ends: one more control point at each end than there are fit points.
    EXPECT_EQ(spline.GetLastPointIndex(), 6u);
    // Seven control points, 0 to 6, belong to the five fit points. The ends are checked more
    // tightly than the fit points below, whose distance also carries the error of the parameter
    // search.
    ExpectNear(spline.GetStart(), {0, 0, 0}, 1e-12);
    ExpectNear(spline.GetEnd(), {4, 0, 0}, 1e-12);
    for (const tVertex<double>& v : Wave().vertices)
        EXPECT_LT(DistanceFromCurve(spline, v.GetPosition()), 1e-9);
    // The wave is point-symmetric about (2, 0), and so is its spline.
    ExpectNear(spline.GetMidPoint(), {2, 0, 0}, 1e-9);
}

TEST(SplineCurve, TwoFitPointsGiveTheStraightCubic)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Points({{1, 1, 0}, {5, 3, 0}}), false));
    EXPECT_TRUE(spline.IsValid());
    std::vector<tVector3d> control;
    spline.GetControlPointPositions(control);
    ASSERT_EQ(control.size(), 4u);
    // The inner control points lie at one and three quarters of the segment: the span is (4, 2),
    // so they are (1, 1) + (1, 0.5) and (1, 1) + (3, 1.5).
    const tVector3d expected[] = {{1, 1, 0}, {2, 1.5, 0}, {4, 2.5, 0}, {5, 3, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(control[i], expected[i], 1e-12);
    EXPECT_EQ(spline.GetPolyline().GetCount(), 2u);
    // At the middle of a cubic the control points weigh 1, 3, 3, 1 over 8: x = (1 + 6 + 12 + 5) /
    // 8 = 3 and y = (1 + 4.5 + 7.5 + 3) / 8 = 2.
    ExpectNear(spline.GetMidPoint(), {3, 2, 0}, 1e-12);
}

TEST(SplineCurve, DegenerateFitPointsFailCleanly)
{
    const double nan = std::nan("");
    // Too few points, points without any extent and a coordinate that is not a number must each be
    // refused.
    const tCurvePolyline cases[] = {
        Points({{1, 1, 0}}),
        Points({{1, 1, 0}, {1, 1, 0}}),
        Points({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}),
        Points({{0, 0, 0}, {nan, 1, 0}, {2, 0, 0}}),
    };
    for (const tCurvePolyline& points : cases)
    {
        // The trace shows the point count, so the last two cases both appear as 3.
        SCOPED_TRACE(points.GetCount());
        ST_TSplineCurve spline;
        EXPECT_FALSE(spline.SetThroughLocalPoints(points, false));
        EXPECT_FALSE(spline.IsValid());
        // The start is still the origin after the refusal. The first three cases begin at (1, 1,
        // 0), so a point taken over from the refused list would show here.
        ExpectNear(spline.GetStart(), {0, 0, 0}, 0.0);
    }
}

TEST(SplineCurve, LoopOfFourPointsClosesAnOpenSplineThroughFive)
{
    ST_TSplineCurve spline;
    // The last point lies 0.0005 from the first, which is near enough to count as a loop although
    // the two are not equal.
    ASSERT_TRUE(spline.SetThroughLocalPoints(Points({{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0.0005, 0}}), false));
    EXPECT_TRUE(spline.IsClosed());
    const tCurvePolyline& fit = spline.GetPolyline();
    ASSERT_EQ(fit.GetCount(), 5u);
    // The ends are replaced by points just inside the first closed spline, and the first repeats.
    EXPECT_EQ(fit[0]->GetPosition(), fit[4]->GetPosition());
    ExpectNear(fit[1]->GetPosition(), {4, 0, 0}, 0.0);
    ExpectNear(fit[2]->GetPosition(), {2, 3, 0}, 0.0);
    // The shared end has left the origin, but by less than 0.5, so it is neither of the given end
    // points.
    EXPECT_LT(fit[0]->GetPosition().Length(), 0.5);
    EXPECT_GT(fit[0]->GetPosition().Length(), 0.0);
    EXPECT_TRUE(spline.IsValid());
    // A closed spline still returns a handle polyline, but one without vertices.
    EXPECT_TRUE(spline.GetTangentHandles()->vertices.empty());
}

TEST(SplineCurve, ClosedSplineGivenAThreeCornerLoopReopensThroughTheCorners)
{
    ST_TSplineCurve spline;
    // Five points with the first repeated make the spline closed, which is the state the second
    // call below depends on.
    const tCurvePolyline ring = Points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}});
    ASSERT_TRUE(spline.SetThroughLocalPoints(ring, false));
    ASSERT_TRUE(spline.IsClosed());
    // The first point stays, the second moved: the loop restarts at the second.
    ASSERT_TRUE(spline.SetThroughLocalPoints(Points({{0, 0, 0}, {5, 1, 0}, {2, 4, 0}, {0, 0, 0}}), false));
    EXPECT_FALSE(spline.IsClosed());
    const tCurvePolyline& fit = spline.GetPolyline();
    // Of the four points given, the leading (0, 0, 0) is dropped and the closing one stays as the
    // last, which leaves (5, 1, 0), (2, 4, 0), (0, 0, 0) in that order.
    ASSERT_EQ(fit.GetCount(), 3u);
    ExpectNear(fit[0]->GetPosition(), {5, 1, 0}, 0.0);
    ExpectNear(fit[1]->GetPosition(), {2, 4, 0}, 0.0);
    ExpectNear(fit[2]->GetPosition(), {0, 0, 0}, 0.0);
    EXPECT_TRUE(spline.IsValid());
}

TEST(SplineCurve, MovingTheFirstFitPointOfAClosedSplineMovesTheClosingPoint)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(
        Points({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}, {0, 0, 0}}), false));
    ASSERT_TRUE(spline.IsClosed());
    // Fit points 0 and 5 are the same place on the closed curve. Moving one without the other
    // would tear the loop open, so the edit has to reach both.
    ASSERT_TRUE(spline.SetKeyPointKeepShape(0, {0.5, -0.5, 0}, false));
    const tCurvePolyline& fit = spline.GetPolyline();
    ExpectNear(fit[0]->GetPosition(), {0.5, -0.5, 0}, 0.0);
    ExpectNear(GetLastVertex(fit).GetPosition(), {0.5, -0.5, 0}, 0.0);
    EXPECT_TRUE(spline.IsClosed());
    // Six fit points have indices 0 to 5, so 6 is the first index out of range.
    EXPECT_FALSE(spline.SetKeyPointKeepShape(6, {1, 1, 0}, false));
}

TEST(SplineCurve, ControlPointEdits)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    std::vector<tVector3d> before;
    spline.GetControlPointPositions(before);
    // No move, and an index past the control points, are refused.
    EXPECT_FALSE(spline.SetKeyPoint(3, before[3]));
    // The control points run from 0 to 6 here, so 7 is one past the last.
    EXPECT_FALSE(spline.SetKeyPoint(7, {0, 0, 0}));
    // Index 3 is the middle one of the seven control points, so the change is far from both ends
    // and the end points can be expected to stay.
    ASSERT_TRUE(spline.SetKeyPoint(3, before[3] + tVector3d(0, 2, 0)));
    std::vector<tVector3d> after;
    spline.GetControlPointPositions(after);
    ExpectNear(after[3], before[3] + tVector3d(0, 2, 0), 1e-12);
    // The fit points follow the curve: the ends stay, the middle one rises.
    const tCurvePolyline& fit = spline.GetPolyline();
    ASSERT_EQ(fit.GetCount(), 5u);
    ExpectNear(fit[0]->GetPosition(), {0, 0, 0}, 1e-12);
    ExpectNear(GetLastVertex(fit).GetPosition(), {4, 0, 0}, 1e-12);
    EXPECT_GT(fit[2]->y, 0.5);

    // The handles are the second and the second to last control points, here 1 and 5, and are
    // returned as exact copies.
    tCurvePolyline* handles = spline.GetTangentHandles();
    ASSERT_EQ(handles->GetCount(), 2u);
    ExpectNear((*handles)[0]->GetPosition(), after[1], 0.0);
    ExpectNear((*handles)[1]->GetPosition(), after[5], 0.0);
    // Setting the handles writes their positions back into control points 1 and 5, which is why
    // the positions are fetched again before the check.
    ASSERT_TRUE(spline.SetTangentHandles(Points({{0.5, 2, 0}, {3.5, 2, 0}})));
    spline.GetControlPointPositions(after);
    ExpectNear(after[1], {0.5, 2, 0}, 1e-12);
    ExpectNear(after[5], {3.5, 2, 0}, 1e-12);
    // A list with one handle instead of two is also accepted. Just the return value is checked
    // here, not what becomes of the curve.
    EXPECT_TRUE(spline.SetTangentHandles(Points({{9, 9, 9}})));
}

TEST(SplineCurve, KeepingTangentsRefitsWithTheCurrentEndLegs)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    // Puts both handles straight above the end points, so the start leg is (0, 2, 0), a direction
    // the natural ends of the wave do not have.
    ASSERT_TRUE(spline.SetTangentHandles(Points({{0, 2, 0}, {4, 2, 0}})));
    std::vector<tVector3d> legs;
    spline.GetControlPointPositions(legs);
    const tVector3d startLeg = legs[1] - legs[0];
    ASSERT_TRUE(spline.SetKeyPointKeepShape(2, {2, 0.5, 0}, true));
    std::vector<tVector3d> control;
    spline.GetControlPointPositions(control);
    const tVector3d kept = control[1] - control[0];
    // A zero cross product means the legs are parallel, and the positive dot product rules out a
    // reversed one. The length of the leg may change in the refit, so it is not compared.
    EXPECT_NEAR(CrossProduct(kept, startLeg).Length(), 0.0, 1e-9);
    EXPECT_GT(kept.Dot(startLeg), 0.0);
    // Without keeping them the natural ends come back.
    ASSERT_TRUE(spline.SetKeyPointKeepShape(2, {2, 0.25, 0}, false));
    spline.GetControlPointPositions(control);
    EXPECT_GT(CrossProduct(control[1] - control[0], startLeg).Length(), 1e-3);
}

TEST(SplineCurve, DensePolylineHoldsFitPointsAndPointsOnTheCurveBetween)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    // Before any subdivision is set, the dense polyline has just the fit points.
    ASSERT_EQ(spline.GetDensePolyline().GetCount(), 5u);
    spline.SetSplineOption(3);
    ASSERT_TRUE(spline.BuildDensePolyline());
    const tCurvePolyline& dense = spline.GetDensePolyline();
    // Three extra points go into each of the four spans: 5 + 4 * 3 = 17.
    ASSERT_EQ(dense.GetCount(), 5u + 4 * 3);
    double previousX = -1.0;
    for (std::uint32_t i = 0; i < dense.GetCount(); ++i)
    {
        // With three points between neighbours, the fit points stand at 0, 4, 8, 12 and 16, and i
        // / 4 gives their index in the wave.
        const bool fitPoint = i % 4 == 0;
        EXPECT_EQ(dense[i]->HasAnyFlag(ST_TSplineCurve::FitPointFlag), fitPoint) << i;
        if (fitPoint)
            ExpectNear(dense[i]->GetPosition(), Wave()[i / 4]->GetPosition(), 0.0);
        else
            EXPECT_LT(DistanceFromCurve(spline, dense[i]->GetPosition()), 1e-9) << i;
        // Strictly growing x shows that the points follow the curve in order and that none is
        // doubled at a span's end. The start value of -1 lies below the first x of 0.
        EXPECT_GT(dense[i]->x, previousX) << i;
        previousX = dense[i]->x;
    }
}

TEST(SplineCurve, ExtendsAlongItsEndTangent)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Points({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {3, 0, 0}}), false));
    tVector3d endTangent;
    // The tangent has to be read before the extension changes the curve, and be of unit length so
    // that 0.5 is a true distance in the check.
    spline.GetEdge()->GetEndTangent(endTangent);
    endTangent.Normalize();
    ASSERT_TRUE(spline.ExtendAtEnd(0.5, true));
    ExpectNear(spline.GetEnd(), tVector3d(3, 0, 0) + endTangent * 0.5, 1e-9);
    ExpectNear(spline.GetStart(), {0, 0, 0}, 1e-9);
    // A negative length is refused and does not shorten the curve.
    EXPECT_FALSE(spline.ExtendAtStart(-1.0, true));

    ST_TSplineCurve closed;
    ASSERT_TRUE(closed.SetThroughLocalPoints(
        Points({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}, {0, 0, 0}}), false));
    // A closed spline has no free end to extend.
    EXPECT_FALSE(closed.ExtendAtStart(1.0, true));
}

TEST(SplineCurve, TransformLocalMovesTheControlPoints)
{
    ST_TSplineCurve spline;
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    // A quarter turn about z followed by a shift of 1 along x takes (x, y) to (1 - y, x), so the
    // wave's end (4, 0) lands at (1, 4).
    tMatrix34d turn;
    turn.SetRotationAxisAngle(std::numbers::pi / 2, AxisZ3d);
    turn.SetTranslation({1, 0, 0});
    ASSERT_TRUE(spline.TransformLocal(turn));
    const tCurvePolyline& fit = spline.GetPolyline();
    ASSERT_EQ(fit.GetCount(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i)
        ExpectNear(fit[i]->GetPosition(), turn.TransformPoint(Wave()[i]->GetPosition()), 1e-9);
    ExpectNear(spline.GetEnd(), {1, 4, 0}, 1e-9);
}

TEST(SplineCurve, EvaluateMapsToWorldAndBlendsTheFitNormals)
{
    ST_TSplineCurve spline;
    // The frame takes local x to world y and lifts by 5, so the local end (4, 0, 0) becomes (0, 4,
    // 5).
    spline.SetFrame(TurnedFrame(std::numbers::pi / 2, {0, 0, 5}));
    tCurvePolyline points = Wave();
    // The normals must be on the fit points before the spline is set, since the evaluated normal
    // is blended from them.
    for (tVertex<double>& v : points.vertices)
        v.SetNormal({0, 0, 1});
    ASSERT_TRUE(spline.SetThroughLocalPoints(points, false));
    tVector3d point, tangent, normal;
    // Parameter 1 is the end of the curve. The wave runs towards +x there, which the frame turns
    // into +y, hence the sign test on the tangent.
    ASSERT_TRUE(spline.Evaluate(1.0, point, tangent, normal));
    ExpectNear(point, {0, 4, 5}, 1e-9);
    ExpectNear(normal, {0, 0, 1}, 1e-12);
    EXPECT_GT(tangent.y, 0.0);
}

TEST(SplineCurve, CopyAndNewInstanceKeepTheSpline)
{
    ST_TSplineCurve closed;
    ASSERT_TRUE(closed.SetThroughLocalPoints(
        Points({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 3, 0}, {0, 0, 0}}), false));
    // The new instance is owned by the caller. It takes over the closed state but no curve, so it
    // is closed and not yet valid.
    std::unique_ptr<ST_ICurve> empty(closed.NewInstance());
    EXPECT_TRUE(empty->IsClosed());
    EXPECT_FALSE(empty->IsValid());
    ST_TSplineCurve copy;
    copy.Assign(closed);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetPolyline().GetCount(), closed.GetPolyline().GetCount());
    ExpectNear(copy.GetMidPoint(), closed.GetMidPoint(), 0.0);
    // (5, 3, 0) is an inner fit point of the source, so the search also proves that the copy has
    // an edge that evaluates.
    EXPECT_LT(DistanceFromCurve(copy, {5, 3, 0}), 1e-9);
}

TEST(SplineCurve, RoundTripsAtTheCurrentRevision)
{
    ST_TSplineCurve spline;
    spline.SetFrame(TurnedFrame(0.4, {1, 2, 3}));
    ASSERT_TRUE(spline.SetThroughLocalPoints(Wave(), false));
    spline.SetAttribute(7);
    spline.SetSplineOption(2);
    // The dense points are built before writing, so that the reader's count of 5 below shows they
    // were left out of the record.
    ASSERT_TRUE(spline.BuildDensePolyline());
    const tBytes bytes = Record(spline);
    cMemoryBinStream stream(bytes);
    const std::unique_ptr<ST_ICurve> read = ReadCurveRecord(stream, CurveStreamVersion, CurveStreamRevision);
    ASSERT_NE(read, nullptr);
    // Reading must use up the whole record, neither stopping early nor asking for more.
    EXPECT_TRUE(stream.IsEOF());
    ASSERT_TRUE(read->IsSpline());
    EXPECT_TRUE(read->IsValid());
    EXPECT_EQ(read->GetAttribute(), 7u);
    // The subdivision count is not kept.
    EXPECT_EQ(read->GetSplineOption(), 0);
    EXPECT_EQ(read->AsSpline()->GetDensePolyline().GetCount(), 5u);
    ExpectNear(read->GetEnd(), spline.GetEnd(), 1e-12);
    ExpectNear(read->GetMidPoint(), spline.GetMidPoint(), 1e-12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(read->GetFrame().e[i], spline.GetFrame().e[i]);
    // Every shorter record fails.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        cMemoryBinStream truncated(bytes.data(), size);
        EXPECT_EQ(ReadCurveRecord(truncated, CurveStreamVersion, CurveStreamRevision), nullptr) << size;
    }
}

TEST(SplineCurve, OlderLayoutsTakeTheirFitPointsFromTheListOfTheirTime)
{
    const tCurvePolyline first = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    const tCurvePolyline second = Wave();
    // Each row names a layout and the fit points expected from it: 0.4 has just the first list of
    // 3, and the later ones take the second list of 5.
    const struct
    {
        std::uint32_t version, revision;
        std::uint64_t fitPoints;
    } layouts[] = {{0, 4, 3}, {0, 5, 5}, {0, 6, 5}, {1, 8, 5}};
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(testing::Message() << layout.version << "." << layout.revision);
        // An empty spline supplies the leading bytes, and the class block is then built by hand in
        // the older layout.
        ST_TSplineCurve plain;
        tBytes bytes = Record(plain);
        // Keep the GUID and the common block (no section polylines); drop the flag word for the
        // revisions before it, and the class block that follows.
        const std::size_t common = 16 + 4 + 96 + 72 + 4;
        const bool hasFlag = layout.version >= 1 && layout.revision >= 8;
        bytes.resize(common + (hasFlag ? 4 : 0));
        Put<std::uint32_t>(bytes, 3);
        PutPoints(bytes, first, false);
        Put<std::uint8_t>(bytes, 0);
        Put<std::uint8_t>(bytes, 0);
        // This word comes back as the curve's attribute, checked as 9 below.
        Put<std::uint32_t>(bytes, 9);
        if (layout.revision >= 5 || layout.version >= 1)
            Put<std::uint32_t>(bytes, 0);
        // Layout 0.5 stores the second list as bare points, while 0.6 and 1.8 store a normal with
        // each point. Layout 0.4 enters neither branch.
        if (layout.version == 0 && layout.revision == 5)
        {
            Put<std::uint32_t>(bytes, 5);
            PutPoints(bytes, second, false);
        }
        else if (layout.revision >= 6 || layout.version >= 1)
        {
            Put<std::uint32_t>(bytes, 5);
            PutPoints(bytes, second, true);
        }
        // A marker behind the record. If the reader takes one byte too many or too few, the word
        // read after it no longer matches.
        Put<std::uint32_t>(bytes, 0x5E5E5E5E);
        cMemoryBinStream stream(bytes);
        const std::unique_ptr<ST_ICurve> read = ReadCurveRecord(stream, layout.version, layout.revision);
        ASSERT_NE(read, nullptr);
        std::uint32_t sentinel = 0;
        EXPECT_TRUE(stream.Read(&sentinel, 4, nullptr));
        EXPECT_EQ(sentinel, 0x5E5E5E5Eu);
        EXPECT_EQ(read->GetPolyline().GetCount(), layout.fitPoints);
        EXPECT_EQ(read->GetAttribute(), 9u);
        EXPECT_TRUE(read->IsValid());
    }
}
