#pragma once
// Inner control points of the uniform cubic B-spline through the points of a float polyline whose
// first and last points are its end control points: Q(k-1)/6 + 2Q(k)/3 + Q(k+1)/6 = P(k).

#include <vector>

#include "appkernel/core/records/tpolyline.h"

// Writes the n - 2 inner control points (x, then y, then z solved). False, output untouched, for
// fewer than 4 points; false when a solve fails (the axes solved so far stay written).
bool InterpolateCubicBSplineControlPoints(const tPolyline<tVertex<float>>& polyline,
                                          std::vector<t3DPoint<double>>& controlPoints);
