#pragma once
// The curve model's clamped B-spline through an ordered list of 3D points: parameters, knots
// averaged from them, one or two derivative equations per end and a dense solve for the control
// points. Coincident points and a singular system raise std::runtime_error with the texts
// "Coincident input points." and "Singular matrix – degenerate configuration."; every other input
// fault answers false. Parametrisation codes here: 0 uniform, 1 chord length, 2 centripetal,
// 3 chord length to the power 0.8 (the polyline drivers' code plus one).

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "polylines/bsplineinterpolation.h"

struct BSplineEndCondition
{
    // 0 natural (second derivative zero), 1 tangent, 2 tangent and curvature; negative adds no row.
    std::int32_t kind = 0;
    tVector3d point{0, 0, 0};
    tVector3d tangent{0, 0, 0};
    // The control point next to the end lies this far along the tangent.
    double tangentLength = 0.0;
    tVector3d curvatureDirection{0, 0, 0};
    double curvature = 0.0;
    double tangentialFactor = 0.0;

    int EquationCount() const { return kind == 2 ? 2 : 1; }
};

struct BSplineInterpolation
{
    std::int32_t degree = 3;
    std::int32_t parametrisation = 2;
    BSplineEndCondition start;
    BSplineEndCondition end;
    std::vector<tVector3d> points;
    std::int32_t insertedCount = 0;
    std::vector<tVector3d> controlPoints;
    std::vector<double> knots;
    std::vector<double> parameters;

    std::vector<tVector3d>& GetControlPoints() { return controlPoints; }
    std::vector<double>& GetKnots() { return knots; }
};

// The names the polyline drivers know these records by.
using stCurveEndCondition = BSplineEndCondition;
using stCurveInterpolation = BSplineInterpolation;

// Inserts the midpoint of the longest segment (the first of equal ones) until the points and the
// end equations reach degree + 1. Needs two points; does nothing with fewer.
void InsertMidpointsForDegree(BSplineInterpolation& request);

// Fills parameters, knots and control points. False for fewer than 2 points, a degree below 1 or
// above 15, a degree below 2 with a natural or curvature end, more than 32766 unknowns, a zero end
// tangent or a curvature direction along the tangent (control points then unchanged).
bool InterpolateBSplineCurve(BSplineInterpolation& request);

// N(i, p)(u) and its first and second derivatives by the Cox-de Boor recursion.
double EvaluateBasis(int i, int degree, double u, const std::vector<double>& knots);
double EvaluateBasisDerivative(int i, int degree, double u, const std::vector<double>& knots);
double EvaluateBasisSecondDerivative(int i, int degree, double u, const std::vector<double>& knots);

// The curve (order 0), its first (1) or second (other orders) derivative at u clamped to [0, 1];
// zero without control points.
tVector3d EvaluateInterpolatedCurve(const BSplineInterpolation& request, double u, int order);

// Appends to control (after what it holds) the control points of the cubic through the polyline
// with the given end conditions; method in the curve model's numbering (others mean 2). False for
// fewer than two points and on any failure of the interpolation, exceptions included.
bool InterpolatePolylineWithEndRecords(const tDoublePolyline& data, const BSplineEndCondition& start,
                                       const BSplineEndCondition& end, uint32_t method, tDoublePolyline& control,
                                       std::vector<double>& knots);

// The clamped B-spline of the degree through the polyline's points with natural ends (second
// derivative zero): control is replaced by n + 2 control points (n the point count, midpoints
// inserted first for a degree above 3) and knots by control count + degree + 1 values from 0 to 1.
// Method in the curve model's numbering (others mean 2). False, both outputs empty, for fewer than
// three points, coincident points or any other failure of the interpolation.
bool InterpolatePolylineBSpline(const tDoublePolyline& data, int degree, uint32_t method, tDoublePolyline& control,
                                std::vector<double>& knots);
