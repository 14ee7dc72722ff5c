#pragma once

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/cdensevector.h"

// Golub-Reinsch singular value decomposition of the square A = U diag(w) V^T (Householder
// bidiagonalisation, then implicit-shift QR). The singular values are not negative and not
// sorted. False when a value does not converge within 30 QR sweeps or A is empty; the outputs are
// then meaningless.
bool DecomposeSVD(const cDenseMatrix& A, cDenseMatrix& U, cDenseVector& w, cDenseMatrix& V);

// The least-squares solution of the square system A x = b through the decomposition: singular
// values below threshold times the largest contribute nothing, so a singular A gives the
// solution of least norm. x replaces b (n values) on success; false, b untouched, when the
// decomposition fails, the largest singular value is 0 or the sizes disagree.
bool SolveBySVD(const cDenseMatrix& A, cDenseVector& b, double threshold);
