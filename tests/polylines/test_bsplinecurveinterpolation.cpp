/*
 * Tests curve interpolation at three levels: InterpolateBSplineCurve on a request record, the
 * polyline wrapper that takes end records, and the InterpolatePolylineBSpline driver. A request
 * carries the input and receives parameters, knots and control points, which the tests then
 * evaluate to see whether the curve meets its points and end conditions. The size of the result
 * follows from the equations: one for each point and more for the ends, with degree + 1 more knots
 * than control points. Bad input is answered with false, while degenerate positions throw from the
 * request level and come back as false from the wrapper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "polylines/bsplinecurveinterpolation.h"
#include "polylines/bsplinecurveutilities.h"

namespace
{
void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Leaves both end records at their defaults, which are natural ends; tests that need tangents or
// curvature fill in start and end afterwards.
BSplineInterpolation Request(std::vector<tVector3d> points, int degree = 3, int parametrisation = 2)
{
    BSplineInterpolation r;
    r.degree = degree;
    r.parametrisation = parametrisation;
    r.points = std::move(points);
    return r;
}

// Gives an empty text when nothing is thrown, also when the call merely answers false, so it can't
// tell success from refused input. Exceptions other than runtime_error pass through.
std::string ErrorOf(BSplineInterpolation& r)
{
    try
    {
        InterpolateBSplineCurve(r);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

TEST(BSplineCurveInterpolation, TwoPointsWithNaturalEndsGiveTheStraightCubic)
{
    BSplineInterpolation r = Request({{0, 0, 0}, {3, 6, 0}});
    // Has to run before the interpolation. A cubic needs four control points, and two points plus
    // two end equations supply them, so nothing is inserted.
    InsertMidpointsForDegree(r);
    EXPECT_EQ(r.insertedCount, 0);
    ASSERT_TRUE(InterpolateBSplineCurve(r));
    EXPECT_EQ(r.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(r.controlPoints.size(), 4u);
    ExpectNear(r.controlPoints[0], tVector3d(0, 0, 0), 1e-12);
    // On a straight segment the cubic's inner control points fall at the thirds: (3, 6, 0) / 3 =
    // (1, 2, 0).
    ExpectNear(r.controlPoints[1], tVector3d(1, 2, 0), 1e-12);
    ExpectNear(r.controlPoints[2], tVector3d(2, 4, 0), 1e-12);
    ExpectNear(r.controlPoints[3], tVector3d(3, 6, 0), 1e-12);

    BSplineInterpolation quartic = Request({{0, 0, 0}, {2, 0, 0}}, 4);
    InsertMidpointsForDegree(quartic);
    // A quartic needs five control points, but two points and two end equations give only four, so
    // the midpoint (1, 0, 0) is added to the request's own points.
    EXPECT_EQ(quartic.insertedCount, 1);
    ASSERT_EQ(quartic.points.size(), 3u);
    ExpectNear(quartic.points[1], tVector3d(1, 0, 0), 0.0);
    EXPECT_TRUE(InterpolateBSplineCurve(quartic));
    EXPECT_EQ(quartic.controlPoints.size(), 5u);
}

TEST(BSplineCurveInterpolation, PassesThroughItsPointsWithEveryParametrisation)
{
    const std::vector<tVector3d> points{{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 1}, {6, -1, 0}};
    for (int method = 0; method <= 3; ++method)
    {
        BSplineInterpolation r = Request(points, 3, method);
        ASSERT_TRUE(InterpolateBSplineCurve(r));
        // Five points and two end equations give 7 control points, and 7 + 3 + 1 = 11 knots, which
        // is the point count plus 6.
        EXPECT_EQ(r.controlPoints.size(), points.size() + 2);
        EXPECT_EQ(r.knots.size(), points.size() + 6);
        for (std::size_t i = 0; i < points.size(); ++i)
            ExpectNear(EvaluateInterpolatedCurve(r, r.parameters[i], 0), points[i], 1e-10);
        // Natural ends: no second derivative at either end.
        ExpectNear(EvaluateInterpolatedCurve(r, 0.0, 2), tVector3d(0, 0, 0), 1e-9);
        // The last argument is the order of the derivative: 0 is the position and 2 the second
        // derivative.
        ExpectNear(EvaluateInterpolatedCurve(r, 1.0, 2), tVector3d(0, 0, 0), 1e-9);
        if (method == 0)
        {
            // Method 0 ignores distances: five points sit at 0, 0.25, 0.5, 0.75 and 1.
            for (std::size_t i = 0; i < points.size(); ++i)
                EXPECT_DOUBLE_EQ(r.parameters[i], i / 4.0);
        }
    }
}

TEST(BSplineCurveInterpolation, EndTangentsAndCurvatureAreMet)
{
    BSplineInterpolation r = Request({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
    // Kind 1 fixes the tangent and adds one equation; kind 2 below fixes tangent and curvature and
    // adds two. With three points that makes 3 + 1 + 2 = 6 control points.
    r.start.kind = 1;
    r.start.tangent = tVector3d(0, 2, 0);
    r.start.tangentLength = 0.5;
    r.end.kind = 2;
    r.end.tangent = tVector3d(1, -1, 0);
    r.end.tangentLength = 1.0;
    r.end.curvatureDirection = tVector3d(-1, 0, 0);
    r.end.curvature = 0.25;
    r.end.tangentialFactor = 0.0;
    ASSERT_TRUE(InterpolateBSplineCurve(r));
    ASSERT_EQ(r.controlPoints.size(), 6u);
    // The handle: the second control point lies the tangent length along the start tangent.
    ExpectNear(r.controlPoints[1], tVector3d(0, 0.5, 0), 1e-10);
    // Only the direction of a tangent counts, as its length is given apart. (1, -1, 0) is scaled
    // by 1 / sqrt(2) to unit length, and the handle lies that far back from the last point.
    ExpectNear(r.controlPoints[4], r.controlPoints[5] - tVector3d(1, -1, 0) * (1.0 / std::sqrt(2.0)), 1e-10);
    const tVector3d d1 = EvaluateInterpolatedCurve(r, 1.0, 1);
    const tVector3d d2 = EvaluateInterpolatedCurve(r, 1.0, 2);
    const double speed = d1.Length();
    // Curvature is |d1 x d2| / |d1|^3, which doesn't depend on how fast the parameter runs, so it
    // can be compared with the 0.25 asked for.
    EXPECT_NEAR(CrossProduct(d1, d2).Length() / (speed * speed * speed), 0.25, 1e-9);
}

TEST(BSplineCurveInterpolation, InputFaultsAnswerFalseAndKeepTheControlPoints)
{
    struct Case
    {
        const char* name;
        int degree;
        int startKind;
        tVector3d tangent;
        tVector3d curvatureDirection;
        std::size_t pointCount;
    };
    const std::vector<tVector3d> all{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    for (const Case& c :
         {Case{"one point", 3, 0, {1, 0, 0}, {0, 1, 0}, 1}, Case{"degree 0", 0, 1, {1, 0, 0}, {0, 1, 0}, 3},
          Case{"degree 16", 16, 1, {1, 0, 0}, {0, 1, 0}, 3},
          Case{"linear with natural end", 1, 0, {1, 0, 0}, {0, 1, 0}, 3},
          Case{"zero tangent", 3, 1, {0, 0, 0}, {0, 1, 0}, 3},
          Case{"curvature along tangent", 3, 2, {1, 0, 0}, {2, 0, 0}, 3}})
    {
        BSplineInterpolation r = Request(std::vector<tVector3d>(all.begin(), all.begin() + c.pointCount), c.degree);
        r.start.kind = c.startKind;
        r.start.tangent = c.tangent;
        r.start.tangentLength = 1.0;
        r.start.curvatureDirection = c.curvatureDirection;
        r.end.kind = 1;
        // The end record is the same in each case, so what differs between the cases is the
        // degree, the start record or the number of points.
        r.end.tangent = tVector3d(1, 0, 0);
        // A marker from before the call: a refused request must leave the old control points in
        // place.
        r.controlPoints = {tVector3d(9, 9, 9)};
        EXPECT_FALSE(InterpolateBSplineCurve(r)) << c.name;
        ASSERT_EQ(r.controlPoints.size(), 1u) << c.name;
    }
}

TEST(BSplineCurveInterpolation, DegeneratePointsThrowTheirTexts)
{
    const std::string coincident = "Coincident input points.";
    const std::string singular = "Singular matrix \u2013 degenerate configuration.";
    // Starts at 1 because these methods divide by the total of the leg measures, which is zero for
    // coincident points; method 0 is tested apart below.
    for (int method = 1; method <= 3; ++method)
    {
        BSplineInterpolation r = Request({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3, method);
        EXPECT_EQ(ErrorOf(r), coincident) << method;
    }
    // Uniform parameters do not depend on the positions: the system stays regular and the curve
    // collapses onto the point.
    BSplineInterpolation uniform = Request({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3, 0);
    ASSERT_TRUE(InterpolateBSplineCurve(uniform));
    for (const tVector3d& c : uniform.controlPoints)
        ExpectNear(c, tVector3d(1, 1, 1), 1e-12);
    // Only one leg has no length here, so the total is not zero and the first check passes. The
    // two equal points then get the same parameter, and with it two equal rows in the system.
    BSplineInterpolation repeated = Request({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 3, 1);
    EXPECT_EQ(ErrorOf(repeated), singular);
    BSplineInterpolation noStartRow = Request({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    // With this kind the start contributes no equation, so the system lacks a row and can't be
    // solved.
    noStartRow.start.kind = -1;
    EXPECT_EQ(ErrorOf(noStartRow), singular);
}

TEST(BSplineCurveInterpolation, PolylineWrapperAppendsAndMapsUnknownMethods)
{
    tDoublePolyline data;
    for (const tVector3d& p : {tVector3d(0, 0, 0), tVector3d(1, 2, 0), tVector3d(3, 2, 1), tVector3d(4, 0, 0)})
        data.AddVertex(tVertex<double>(p.x, p.y, p.z));
    BSplineEndCondition natural;
    tDoublePolyline control;
    control.AddVertex(tVertex<double>(-5, -5, -5));
    std::vector<double> knots;
    // Method 7 is unknown and must give the same curve as method 2, which the direct request below
    // uses. The wrapper appends: one vertex before the call and 4 + 2 new ones make 7.
    ASSERT_TRUE(InterpolatePolylineWithEndRecords(data, natural, natural, 7, control, knots));
    ASSERT_EQ(control.GetCount(), 7u);
    EXPECT_EQ(control.vertices[0].x, -5.0);

    BSplineInterpolation direct = Request({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, 3, 2);
    ASSERT_TRUE(InterpolateBSplineCurve(direct));
    EXPECT_EQ(knots, direct.knots);
    for (std::size_t i = 0; i < direct.controlPoints.size(); ++i)
        ExpectNear(control.vertices[i + 1].GetPosition(), direct.controlPoints[i], 0.0);

    tDoublePolyline same;
    for (int i = 0; i < 3; ++i)
        same.AddVertex(tVertex<double>(1, 1, 1));
    // At the request level coincident points throw for method 1; the wrapper turns that into false
    // and adds nothing to control, whose count is checked at the end.
    EXPECT_FALSE(InterpolatePolylineWithEndRecords(same, natural, natural, 1, control, knots));
    tDoublePolyline single;
    single.AddVertex(tVertex<double>(1, 1, 1));
    EXPECT_FALSE(InterpolatePolylineWithEndRecords(single, natural, natural, 1, control, knots));
    EXPECT_EQ(control.GetCount(), 7u);
}

// The caller-facing driver: natural ends, the degree asked for, and the curve model's numbering of
// the parametrisations, so that code 3 puts point i at the normalised sum of the chord lengths to
// the power 0.8 up to it (code 2 would use square roots and miss the points there).
TEST(BSplineCurveInterpolation, PolylineBSplinePassesThroughThePointsAtItsParameters)
{
    const std::vector<tVector3d> points = {
        {0, 0, 0}, {0.01, 0.02, 0}, {0.05, 0.021, 0.004}, {0.06, 0, 0}, {0.2, 0.1, 0}};
    tDoublePolyline data;
    for (const tVector3d& p : points)
        data.AddVertex(tVertex<double>(p));
    std::vector<double> parameters(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
        parameters[i] = parameters[i - 1] + std::pow((points[i] - points[i - 1]).Length(), 0.8);
    // Works only from front to back: back() is the total until the last element is reached, and
    // that one is then divided by itself and becomes 1.
    for (double& t : parameters)
        t /= parameters.back();

    for (int degree : {3, 4})
    {
        tDoublePolyline control;
        control.AddVertex(tVertex<double>(9, 9, 9)); // replaced, not appended to
        std::vector<double> knots;
        ASSERT_TRUE(InterpolatePolylineBSpline(data, degree, 3, control, knots)) << degree;
        EXPECT_EQ(knots.size(), control.GetCount() + degree + 1);
        EXPECT_EQ(knots.front(), 0.0);
        EXPECT_EQ(knots.back(), 1.0);
        std::vector<t3DPoint<double>> poles;
        for (const tVertex<double>& c : control.vertices)
            poles.push_back(c.GetPosition());
        if (degree != 3)
            continue; // a higher degree interpolates the inserted midpoints too, at other parameters
        EXPECT_EQ(control.GetCount(), points.size() + 2);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            t3DPoint<double> at;
            // The last parameter is 1, the end of the knot range, so it is moved just inside; the
            // curve moves far less over 1e-12 than the tolerance of 1e-9.
            EvaluateCurvePoint(at, degree, knots, poles, std::min(parameters[i], 1.0 - 1e-12));
            ExpectNear(at, points[i], 1e-9);
        }
    }

    tDoublePolyline two;
    two.AddVertex(tVertex<double>(0, 0, 0));
    two.AddVertex(tVertex<double>(1, 0, 0));
    tDoublePolyline control;
    control.AddVertex(tVertex<double>(9, 9, 9));
    std::vector<double> knots = {1.0};
    // Two points are refused here, and both outputs are emptied, unlike the wrapper above, which
    // keeps what control held.
    EXPECT_FALSE(InterpolatePolylineBSpline(two, 3, 3, control, knots));
    EXPECT_EQ(control.GetCount(), 0u);
    EXPECT_TRUE(knots.empty());
}
} // namespace
