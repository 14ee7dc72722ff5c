#pragma once

#include "appkernel/core/math/clinearsystem.h"

// Solves A x = b by Gauss-Jordan elimination on the augmented n x (n + 1) matrix (A and b are
// left unchanged). The pivot of each column is the first remaining row whose element exceeds the
// tolerance in magnitude; false, x untouched, when a column has none or the sizes disagree.
bool SolveGaussJordan(const stNormalEquations& system, double* x, double tolerance);
