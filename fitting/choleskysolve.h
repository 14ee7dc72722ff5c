#pragma once

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/clinearsystem.h"

// L (lower triangular, upper part zero, resized to A's order) with A = L L^T, reading only the
// lower triangle of A. False when a pivot is not above the tolerance or A is empty.
bool DecomposeCholesky(const cDenseMatrix& A, cDenseMatrix& L, double tolerance);

// Solves A x = b for a symmetric positive-definite A given by its lower triangle; x (n doubles) is
// written only on success.
bool SolveCholesky(const stNormalEquations& system, double* x, double tolerance);

// A += x x^T for a symmetric n x n matrix (upper triangle computed, mirrored into the lower).
void AddOuterProduct(cDenseMatrix& A, const double* x);
