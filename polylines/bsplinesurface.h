#pragma once
// Evaluation of a non-rational B-spline surface: control point (i, j) of the net is element (i, j)
// of a point image, i along u (knots U, degree p) and j along v (knots V, degree q). The domain of
// each direction runs from its first to its last knot.

#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/math/tvector3.h"

// S(u, v); (0, 0, 0) when the net is not (|U| - p - 1) x (|V| - q - 1) points or a degree is below 1.
tVector3d& EvaluateSurfacePoint(tVector3d& point, int degreeU, int degreeV, const std::vector<double>& knotsU,
                                const std::vector<double>& knotsV, const cPointImage& net, double u, double v);

// The first partial derivatives at (u, v): dS/dv into alongV, dS/du into alongU. False (both zero)
// for a net that does not match its knots.
bool EvaluateSurfaceDerivatives(int degreeU, int degreeV, const std::vector<double>& knotsU,
                                const std::vector<double>& knotsV, const cPointImage& net, double u, double v,
                                tVector3d& alongV, tVector3d& alongU);

// Row 0 (the first p + 1 entries): the basis values at u; row 1 (the next p + 1): their first
// derivatives.
void ComputeBasisDerivatives(int degree, int span, const std::vector<double>& knots, double u,
                             std::vector<double>& table);
