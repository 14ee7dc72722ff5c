/*
 * Tests the steps of polyline interpolation one by one and then together: parameters from the
 * legs, knots from the parameters, control points from a linear system, and the curve evaluated
 * again at the same parameters. The parameters and knots used to evaluate must be those of the
 * interpolation, so tests recompute them with the same method. Further tests cover end equations,
 * given end legs, unclamped and periodic forms, the 3x3 solver and the separate cubic routine.
 * Control points in double can carry float precision, which is why many tolerances are near 1e-6.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "polylines/bsplinecurveutilities.h"
#include "polylines/bsplineinterpolation.h"
#include "polylines/cubicbsplinecontrolpoints.h"

namespace
{
tDoublePolyline Points(const std::vector<tVector3d>& points)
{
    tDoublePolyline p;
    for (const tVector3d& v : points)
        p.AddVertex(tVertex<double>(v.x, v.y, v.z));
    return p;
}

// The evaluator takes bare positions, so the vertices' other fields are dropped here.
std::vector<t3DPoint<double>> Positions(const tDoublePolyline& p)
{
    std::vector<t3DPoint<double>> out;
    for (const tVertex<double>& v : p.vertices)
        out.push_back(v.GetPosition());
    return out;
}

tVector3d Evaluate(int degree, const std::vector<double>& knots, const tDoublePolyline& control, double u)
{
    tVector3d c;
    return EvaluateCurvePoint(c, degree, knots, Positions(control), u);
}

void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The legs are 1 and 2 long, so the middle point sits at 1 / (1 + 2^e): 0.333 for exponent 1,
// 0.414 for 0.5 and 0.365 for 0.8. The unknown method 7 leaves all values at 0, the last one
// included.
TEST(BSplineParameters, MethodsSpaceByPowersOfTheLegs)
{
    const tDoublePolyline line = Points({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    struct Case
    {
        uint32_t method;
        double middle;
    };
    for (const Case& c :
         {Case{ParameterChordLength, 1.0 / 3.0}, Case{ParameterCentripetal, 1.0 / (1.0 + std::sqrt(2.0))},
          Case{ParameterPower08, 1.0 / (1.0 + std::pow(2.0, 0.8))}, Case{7, 0.0}})
    {
        std::vector<double> t;
        ComputePolylineParameters(line, t, c.method);
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0], 0.0);
        EXPECT_NEAR(t[1], c.middle, 1e-15) << c.method;
        EXPECT_EQ(t[2], c.method == 7 ? 0.0 : 1.0);
    }
    // Weights take the place of the leg lengths and do not scale them: 3 / (3 + 1) = 0.75, whereas
    // scaling would give 3 / (3 + 2) = 0.6.
    const double weights[] = {3.0, 1.0};
    std::vector<double> t;
    ComputePolylineParameters(line, t, ParameterChordLength, weights);
    EXPECT_DOUBLE_EQ(t[1], 0.75);
}

TEST(BSplineParameters, EqualLegsAndCoincidentPointsGiveUniformValues)
{
    // In the second polyline the legs add up to zero. The values must then fall back to even steps
    // of 1/3 instead of dividing by that sum.
    for (const tDoublePolyline& p :
         {Points({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}}), Points({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})})
    {
        std::vector<double> t;
        ComputePolylineParameters(p, t, ParameterPower08);
        ASSERT_EQ(t.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(t[i], i / 3.0, 1e-15);
    }
}

TEST(BSplineKnots, AveragedAndEndConditionVectorsAreClamped)
{
    std::vector<double> knots;
    // Four parameters with degree 3 give 4 + 3 + 1 = 8 knots, which the clamped ends use up, so
    // the inner parameters have no effect.
    BuildAveragedKnots({0.0, 0.2, 0.7, 1.0}, 3, knots);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    BuildAveragedKnots({0.0, 0.1, 0.5, 0.6, 1.0}, 3, knots);
    ASSERT_EQ(knots.size(), 9u);
    // The single interior knot is the mean of three successive inner parameters: (0.1 + 0.5 + 0.6)
    // / 3 = 0.4.
    EXPECT_DOUBLE_EQ(knots[4], 0.4);
    EXPECT_EQ(knots[5], 1.0);

    // Three points and two end equations: five control points, one interior knot.
    BuildEndConditionKnots({0.0, 0.3, 1.0}, 3, knots);
    ASSERT_EQ(knots.size(), 9u);
    // Here the mean takes in the end parameters too: (0 + 0.3 + 1) / 3. The count is 3 points + 2
    // end equations + 3 + 1 = 9.
    EXPECT_DOUBLE_EQ(knots[4], 1.3 / 3.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(knots[i], 0.0);
        EXPECT_EQ(knots[5 + i], 1.0);
    }
}

TEST(BSplineKnots, SpanSearchAndBasisPartitionUnity)
{
    // Eleven knots of degree 3 belong to seven control points, so the valid spans are 3 to 6. A
    // value on a knot belongs to the span that starts there (0.25 gives 4), and 1 and above stay
    // on the last span, 6.
    const std::vector<double> knots{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    struct Case
    {
        double u;
        int span;
    };
    for (const Case& c :
         {Case{0.0, 3}, Case{0.1, 3}, Case{0.25, 4}, Case{0.6, 5}, Case{0.99, 6}, Case{1.0, 6}, Case{1.5, 6}})
    {
        EXPECT_EQ(FindKnotSpan(3, knots, c.u), c.span) << c.u;
        EXPECT_EQ(FindKnotSpanInterpolation(c.u, 3, knots), c.span) << c.u;
        double basis[4];
        // The span search accepts 1.5, but the basis is evaluated no further than the end of the
        // knot range.
        ComputeBasisFunctions(std::min(c.u, 1.0), 3, knots, c.span, basis);
        EXPECT_NEAR(basis[0] + basis[1] + basis[2] + basis[3], 1.0, 1e-15);
    }
    // A parameter that compares with nothing still ends the search on a valid span.
    const int nanSpan = FindKnotSpan(3, knots, std::nan(""));
    EXPECT_GE(nanSpan, 3);
    EXPECT_LE(nanSpan, 6);
    EXPECT_EQ(FindKnotSpanLinear(0.6, 10, knots), 5);
    // Past the end the linear search answers one less than the bound it was given, 10 - 1 = 9, and
    // not the last span with a width, which is 6.
    EXPECT_EQ(FindKnotSpanLinear(2.0, 10, knots), 9);
}

TEST(BSplineInterpolation, FourPointsAreReproducedAtTheirParameters)
{
    const tDoublePolyline data = Points({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, -1}});
    tDoublePolyline control;
    std::vector<double> knots;
    ASSERT_TRUE(InterpolatePolylineWithAveragedKnots(data, 3, ParameterChordLength, control, knots));
    ASSERT_EQ(control.GetCount(), 4u);
    EXPECT_EQ(knots.size(), 8u);
    std::vector<double> t;
    ComputePolylineParameters(data, t, ParameterChordLength);
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(Evaluate(3, knots, control, t[i]), data.vertices[i].GetPosition(), 1e-6);
        // Control points are rounded to float although they are stored as double. That limits how
        // closely the data points are met above.
        EXPECT_EQ(control.vertices[i].x, double(float(control.vertices[i].x)));
    }
    // On clamped knots the curve starts and ends on its outer control points, so these comparisons
    // are exact.
    ExpectNear(Evaluate(3, knots, control, 0.0), control.vertices[0].GetPosition(), 0.0);
    ExpectNear(Evaluate(3, knots, control, 1.0), control.vertices[3].GetPosition(), 0.0);
}

TEST(BSplineInterpolation, CubicReproducesACubic)
{
    // Each coordinate is a cubic polynomial in u, which a cubic spline can represent exactly. As x
    // is u itself, a curve with the right shape but a shifted parameter would fail too.
    auto cubic = [](double u) { return tVector3d(u, 2 * u * u - 1, u * u * u - u); };
    tDoublePolyline data;
    std::vector<double> t;
    for (double u : {0.0, 0.1, 0.25, 0.4, 0.55, 0.8, 0.9, 1.0})
    {
        const tVector3d p = cubic(u);
        data.AddVertex(tVertex<double>(p.x, p.y, p.z));
        // The true parameters are passed on; values computed from the legs would give another
        // curve between the points.
        t.push_back(u);
    }
    std::vector<double> knots;
    BuildAveragedKnots(t, 3, knots);
    tDoublePolyline control;
    ASSERT_TRUE(InterpolatePolyline(data, t, 3, control, knots));
    // The step is 1/32, exact in binary, so the loop reaches 1.0 itself.
    for (double u = 0.0; u <= 1.0; u += 0.03125)
        ExpectNear(Evaluate(3, knots, control, u), cubic(u), 1e-6);
}

TEST(BSplineInterpolation, RefusesMismatchedInput)
{
    const tDoublePolyline data = Points({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    tDoublePolyline control;
    std::vector<double> knots;
    // A cubic needs at least four points here. The next two calls break one count each: three
    // points of degree 2 need 3 + 2 + 1 = 6 knots, not 5, and one parameter for each point.
    EXPECT_FALSE(InterpolatePolylineWithAveragedKnots(data, 3, 0, control, knots));
    EXPECT_FALSE(InterpolatePolyline(data, {0.0, 0.5, 1.0}, 2, control, {0, 0, 0, 1, 1}));
    EXPECT_FALSE(InterpolatePolyline(data, {0.0, 1.0}, 2, control, {0, 0, 0, 1, 1, 1}));
    // Two points at the same parameter: a singular system.
    EXPECT_FALSE(InterpolatePolyline(data, {0.0, 0.0, 1.0}, 2, control, {0, 0, 0, 1, 1, 1}));
}

TEST(BSplineEndConditions, ExtraEquationsHoldAndThePointsAreInterpolated)
{
    const tDoublePolyline data = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 1, 1}});
    tDoublePolyline control;
    std::vector<double> knots;
    ASSERT_TRUE(InterpolatePolylineWithEndConditions(data, 3, ParameterPower08, control, knots));
    ASSERT_EQ(control.GetCount(), 6u);
    const auto P = Positions(control);
    // The same as 2 (P1 - P0) = P2 - P1: the second leg of the control polygon is twice the first.
    // The line below is its mirror image at the other end.
    ExpectNear(P[0] * -2.0 + P[1] * 3.0 - P[2], tVector3d(0, 0, 0), 1e-5);
    ExpectNear(P[3] * -1.0 + P[4] * 3.0 - P[5] * 2.0, tVector3d(0, 0, 0), 1e-5);
    std::vector<double> t;
    ComputePolylineParameters(data, t, ParameterPower08);
    for (int i = 0; i < 4; ++i)
        ExpectNear(Evaluate(3, knots, control, t[i]), data.vertices[i].GetPosition(), 1e-5);
    EXPECT_EQ(control.vertices[5].deviation, FLT_MAX);

    EXPECT_FALSE(InterpolatePolylineWithEndConditions(Points({{0, 0, 0}, {1, 0, 0}}), 3, 0, control, knots));
    // The two end equations make three points enough for a cubic, one fewer than with averaged
    // knots, and give 3 + 2 = 5 control points.
    ASSERT_TRUE(InterpolatePolylineWithEndConditions(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 3, 0, control, knots));
    EXPECT_EQ(control.GetCount(), 5u);
}

TEST(BSplineEndConditions, GivenEndVectorsAreTheEndLegs)
{
    const tDoublePolyline data = Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 1, 1}});
    tDoublePolyline control;
    std::vector<double> knots;
    // Zero vectors are valid input: they make the two outer control points at each end coincide.
    ASSERT_TRUE(
        InterpolatePolylineWithEndDerivatives(data, tVector3d(0, 0, 0), tVector3d(0, 0, 0), 3, 0, control, knots));
    ASSERT_EQ(control.GetCount(), 6u);
    EXPECT_EQ(knots.size(), 10u);
    ExpectNear(control.vertices[1].GetPosition(), control.vertices[0].GetPosition(), 1e-6);
    ExpectNear(control.vertices[5].GetPosition(), control.vertices[4].GetPosition(), 1e-6);
    // The vectors are taken as the outer legs of the control polygon as they stand, not scaled by
    // degree or knot spacing. Both point along the curve: from the first control point to the
    // second, and from the last but one to the last.
    ASSERT_TRUE(
        InterpolatePolylineWithEndDerivatives(data, tVector3d(0.5, 0, 0), tVector3d(0, 0, 0.25), 3, 0, control, knots));
    ExpectNear(control.vertices[1].GetPosition() - control.vertices[0].GetPosition(), tVector3d(0.5, 0, 0), 1e-6);
    ExpectNear(control.vertices[5].GetPosition() - control.vertices[4].GetPosition(), tVector3d(0, 0, 0.25), 1e-6);
}

TEST(BSplineUnclamped, KnotEndsMirrorTheInteriorSpacings)
{
    struct Case
    {
        std::vector<double> in, out;
    };
    // The even spacing of the first case can't show which spacings are used; the second can. Its
    // left knots are the negated interior ones, -0.1, -0.5 and -0.6, and its right knots are 1
    // plus the same values, so both sides follow the spacings at the start.
    for (const Case& c :
         {Case{{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, {-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}},
          Case{{0, 0, 0, 0, 0.1, 0.5, 0.6, 1, 1, 1, 1}, {-0.6, -0.5, -0.1, 0, 0.1, 0.5, 0.6, 1, 1.1, 1.5, 1.6}}})
    {
        std::vector<double> knots = c.in;
        UnclampKnotVector(3, knots);
        ASSERT_EQ(knots.size(), c.out.size());
        for (std::size_t i = 0; i < knots.size(); ++i)
            EXPECT_NEAR(knots[i], c.out[i], 1e-15) << i;
    }
    tDoublePolyline control;
    std::vector<double> knots;
    EXPECT_FALSE(InterpolatePolylineUnclamped(Points({{0, 0, 0}, {1, 0, 0}}), 3, 0, control, knots));
    ASSERT_TRUE(InterpolatePolylineUnclamped(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 3, 0, control, knots));
    EXPECT_EQ(control.GetCount(), 5u);
    // Unclamped knots reach beyond the range 0 to 1 on both sides.
    EXPECT_LT(knots.front(), 0.0);
    EXPECT_GT(knots.back(), 1.0);
}

TEST(BSplinePeriodic, FirstThreeControlPointsRepeatAsTheLastThree)
{
    tDoublePolyline control = Points({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 3, 0}, {0, 3, 1}});
    // Distinct indices show that whole vertices are copied, not just their positions.
    for (uint32_t i = 0; i < 6; ++i)
        control.vertices[i].index = 10 + i;
    std::vector<double> knots{0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    ASSERT_TRUE(UnclampToPeriodic(3, knots, control));
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear(control.vertices[i].GetPosition(), control.vertices[i + 3].GetPosition(), 0.0);
        EXPECT_EQ(control.vertices[i].index, control.vertices[i + 3].index);
    }
    // Degree 2 is refused although the data just worked with 3. The seven knots below are too few:
    // six control points of a cubic go with 6 + 3 + 1 = 10.
    EXPECT_FALSE(UnclampToPeriodic(2, knots, control));
    std::vector<double> shortKnots(7, 0.0);
    EXPECT_FALSE(UnclampToPeriodic(3, shortKnots, control));

    tDoublePolyline target = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    const tDoublePolyline source = Points({{9, 0, 0}, {8, 0, 0}, {7, 0, 0}, {6, 0, 0}});
    ASSERT_TRUE(WrapPeriodicControlPoints(source, target));
    // Of the source only its second point (8) ends up in the result; the 2 is the target's own
    // middle point. With five points the two groups of three share the middle one, and both read
    // 2, 8, 2.
    const std::vector<double> xs{2, 8, 2, 8, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(target.vertices[i].x, xs[i]) << i;
    EXPECT_FALSE(WrapPeriodicControlPoints(Points({{0, 0, 0}}), target));
}

TEST(BSplineCramer, SolvesOrRefusesSingularColumns)
{
    double x = -1, y = -1, z = -1;
    ASSERT_TRUE(
        SolveCramer3x3(tVector3d(1, 0, 0), tVector3d(0, 1, 0), tVector3d(0, 0, 1), tVector3d(2, 3, 4), x, y, z));
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
    EXPECT_EQ(z, 4.0);
    // The first three vectors are the columns of the matrix and the fourth is the right side, so
    // the first row reads 2x + z = 3, as checked below.
    ASSERT_TRUE(
        SolveCramer3x3(tVector3d(2, 1, 0), tVector3d(0, 1, 1), tVector3d(1, 0, 3), tVector3d(3, 2, 4), x, y, z));
    EXPECT_NEAR(2 * x + z, 3.0, 1e-14);
    EXPECT_NEAR(x + y, 2.0, 1e-14);
    EXPECT_NEAR(y + 3 * z, 4.0, 1e-14);
    x = -1;
    // Two equal columns make the determinant zero. The call must refuse and leave x at the -1 set
    // just before.
    EXPECT_FALSE(
        SolveCramer3x3(tVector3d(1, 2, 3), tVector3d(1, 2, 3), tVector3d(0, 0, 1), tVector3d(1, 1, 1), x, y, z));
    EXPECT_EQ(x, -1.0);
}

TEST(CubicBSplineControlPoints, InnerPointsOfAStraightRunAndFailures)
{
    tPolyline<tVertex<float>> line;
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
        line.AddPoint3f(tVector3f(x, 0, 0));
    std::vector<t3DPoint<double>> control;
    // Yields only the inner control points, two fewer than the input has points; on an evenly
    // spaced straight run they coincide with the inner points.
    ASSERT_TRUE(InterpolateCubicBSplineControlPoints(line, control));
    ASSERT_EQ(control.size(), 2u);
    ExpectNear(control[0], tVector3d(1, 0, 0), 1e-6);
    ExpectNear(control[1], tVector3d(2, 0, 0), 1e-6);

    tPolyline<tVertex<float>> same;
    for (int i = 0; i < 5; ++i)
        same.AddPoint3f(tVector3f(1, 2, 3));
    // Coincident points are no failure here, as there is no division by leg lengths to go wrong:
    // five points give three control points at the same place.
    ASSERT_TRUE(InterpolateCubicBSplineControlPoints(same, control));
    ASSERT_EQ(control.size(), 3u);
    for (const auto& q : control)
        ExpectNear(q, tVector3d(1, 2, 3), 1e-6);

    tPolyline<tVertex<float>> three;
    for (int i = 0; i < 3; ++i)
        three.AddPoint3f(tVector3f(float(i), 0, 0));
    // Three points are too few, and control keeps the three entries from the call before.
    EXPECT_FALSE(InterpolateCubicBSplineControlPoints(three, control));
    EXPECT_EQ(control.size(), 3u);
}
} // namespace
