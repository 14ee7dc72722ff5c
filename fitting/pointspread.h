#pragma once

#include <cstdint>

#include "fitting/cfitcontainer.h"

// RMS distance of the active points from their centroid (0 without active points): the size
// against which the fitters judge what is rounding noise.
double GetPointSpread(const cFitContainer& container);

// Offsets added to the simplex objectives of the cylinder and cone fits. A constant offset leaves
// every comparison of the minimiser as it was and changes only its relative convergence test,
// which on (nearly) perfect points would otherwise demand more digits than rounding leaves in the
// objective and so run the whole evaluation budget. With these offsets a run stops once its
// vertices agree to about 1e-10 of the points' size per point.
// For a sum of squared residuals over count points (tolerance 1e-12).
inline double SquaredResidualFloor(double spread, uint64_t count)
{
    return 1e-8 * static_cast<double>(count) * spread * spread;
}
// For a mean absolute residual (tolerance 1e-9).
inline double MeanResidualFloor(double spread) { return 1e-6 * spread; }
