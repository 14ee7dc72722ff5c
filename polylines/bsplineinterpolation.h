#pragma once
// Interpolating B-splines through the points of double polylines: parameters, clamped knot vectors,
// the knot-span search and basis functions, curve interpolation (plain, and with two extra end
// equations) and the clamped surface lofted through rows of points. Only vertex positions are
// solved; the other record fields of the data points are carried into the control points. Solved
// coordinates are rounded through float, so every control point is exactly a float. Failures are
// reported by a false result only, and may leave the outputs partly written.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"

using tDoublePolyline = tPolyline<tVertex<double>>;
using tDoublePolylineCollection = tPolylineCollection<tDoublePolyline>;

// Parameter methods of this interface (the curve model counts 0 uniform, 1 chord, 2 centripetal,
// 3 power 0.8: its method is this one plus 1).
enum : uint32_t
{
    ParameterChordLength = 0,
    ParameterCentripetal = 1,
    ParameterPower08 = 2,
};

// One value per vertex from 0 to exactly 1, spaced by the leg lengths (method 0; or by the n - 1
// weights when given), their square roots (1) or their 0.8th powers (2); any other method gives
// zeros. Points that all coincide (total zero) get uniform parameters.
void ComputePolylineParameters(const tDoublePolyline& polyline, std::vector<double>& parameters, uint32_t method,
                               const double* weights = nullptr);

// m + p + 1 clamped knots whose interior knots average p consecutive parameters. p >= 1.
void BuildAveragedKnots(const std::vector<double>& parameters, int degree, std::vector<double>& knots);
// m + p + 3 clamped knots for m + 2 control points (two extra end equations). p >= 1.
void BuildEndConditionKnots(const std::vector<double>& parameters, int degree, std::vector<double>& knots);

// The span s with U[s] <= u < U[s + 1], clamped to the first and last spans within FLT_EPSILON.
// The knot vector holds at least 2p + 2 entries.
int FindKnotSpan(int degree, const std::vector<double>& knots, double u);
// The search the interpolation routines use: the last span from U[K - p - 1] - FLT_EPSILON up,
// otherwise the binary search (which answers p below U[p]).
int FindKnotSpanInterpolation(double u, int degree, const std::vector<double>& knots);

// The p + 1 basis values N[s - p .. s](u) into basis (Cox-de Boor triangle).
void ComputeBasisFunctions(double u, int degree, const std::vector<double>& knots, int span, double* basis);

// Control polygon of n points through the n data points at the given parameters and knots
// (n + p + 1 of them). False for mismatched sizes, n <= p, or a singular system.
bool InterpolatePolyline(const tDoublePolyline& data, const std::vector<double>& parameters, int degree,
                         tDoublePolyline& control, const std::vector<double>& knots);

// Control polygon of n + 2 points with the end equations -2 C0 + 3 C1 - C2 = 0 and
// -C(n-1) + 3 C(n) - 2 C(n+1) = 0. False for fewer than 3 points or a singular system.
bool InterpolatePolylineWithEndConditions(const tDoublePolyline& data, int degree, uint32_t method,
                                          tDoublePolyline& control, std::vector<double>& knots);

// Clamped surface through R >= 3 rows of C >= 4 points each: rows first, then the columns of the
// row control points. Every row must hold as many points as the first. The averaged parameters
// along and across the rows are returned with their knots. Weights, when given, are R x (C - 1)
// along the rows and C x (R - 1) across them. False when any row or column fails to solve.
bool InterpolateSurfaceThroughRows(const tDoublePolylineCollection& rows, int degree, uint32_t method,
                                   tDoublePolylineCollection& net, std::vector<double>& rowKnots,
                                   std::vector<double>& columnKnots, std::vector<double>& rowParameters,
                                   std::vector<double>& columnParameters, const double* rowWeights = nullptr,
                                   const double* columnWeights = nullptr);

// Shared with the other B-spline drivers: the end-condition system on knots already built. Rows 1
// and n hold the given coefficients (three at columns 0..2 and n-1..n+1, or two at 0..1 and n..n+1)
// with the given right-hand sides.
struct stEndEquations
{
    double start[3];
    double end[3];
    bool twoTerms;
    double startValue[3];
    double endValue[3];
};
bool SolveEndConditionSystem(const tDoublePolyline& data, const std::vector<double>& parameters, int degree,
                             const std::vector<double>& knots, const stEndEquations& equations,
                             tDoublePolyline& control);
