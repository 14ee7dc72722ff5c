#pragma once
// Further B-spline curve operations over double polylines, beside the interpolation of
// bsplineinterpolation.h: drivers with averaged knots, given end vectors or unclamped knot ends,
// curve evaluation, two more span searches, the clamped-to-periodic conversion of a cubic and a
// 3 x 3 Cramer solve. Failures are reported by a false result only.

#include <cstdint>
#include <vector>

#include "polylines/bsplineinterpolation.h"

// n control points on n + p + 1 averaged knots. False without points, for n <= p, or singular.
bool InterpolatePolylineWithAveragedKnots(const tDoublePolyline& data, int degree, uint32_t method,
                                          tDoublePolyline& control, std::vector<double>& knots);
// n + 2 control points whose first and last legs are the given vectors (C1 - C0 = D0,
// C(n+1) - C(n) = D1). False without points, for n <= p, or singular.
bool InterpolatePolylineWithEndDerivatives(const tDoublePolyline& data, const tVector3d& startVector,
                                           const tVector3d& endVector, int degree, uint32_t method,
                                           tDoublePolyline& control, std::vector<double>& knots);
// The end-condition interpolation on knots whose ends are unclamped. False for fewer than 3 points.
bool InterpolatePolylineUnclamped(const tDoublePolyline& data, int degree, uint32_t method, tDoublePolyline& control,
                                  std::vector<double>& knots);

// The curve point at u; (0, 0, 0) when the knots do not hold control count + p + 1 entries.
t3DPoint<double>& EvaluateCurvePoint(t3DPoint<double>& point, int degree, const std::vector<double>& knots,
                                     const std::vector<t3DPoint<double>>& controlPoints, double u);

// The first i below the interval count with U[i] <= u < U[i + 1]; otherwise count - 1.
int FindKnotSpanLinear(double u, int intervalCount, const std::vector<double>& knots);

// Mirrors the first interior spacings below the first p knots and repeats them above the last p.
// Needs at least 2p + 1 knots (nothing changes otherwise).
void UnclampKnotVector(int degree, std::vector<double>& knots);

// Turns a clamped cubic of n + 1 control points (n >= 2, n + 5 knots) into a periodic one whose
// first three control points repeat as the last three. False (nothing changed) for any other
// degree or size.
bool UnclampToPeriodic(int degree, std::vector<double>& knots, tDoublePolyline& control);

// Copies the wrap of a periodic control polygon into target from source (both at least three
// vertices; false otherwise): T[m] = T[2], T[0] = T[m-2], T[1] = S[last-2], T[m-1] = T[1].
bool WrapPeriodicControlPoints(const tDoublePolyline& source, tDoublePolyline& target);

// x a + y b + z c = d by Cramer's rule; false (outputs untouched) when |det| < DBL_EPSILON.
bool SolveCramer3x3(const tVector3d& a, const tVector3d& b, const tVector3d& c, const tVector3d& d, double& x,
                    double& y, double& z);
