#pragma once

#include "appkernel/core/math/cdensematrix.h"

// sqrt(a^2 + b^2) without overflow or underflow: |a| sqrt(1 + (b/a)^2) when |a| > |b|, otherwise 0
// when |b| <= DBL_EPSILON, else |b| sqrt(1 + (a/b)^2).
double Pythag(double a, double b);

// All eigenvalues and eigenvectors of the real symmetric matrix a (only its values are read) by
// Householder tridiagonalisation and implicit QL. vectors must have a's order (it is resized when
// not); on success column k holds the unit eigenvector of values[k] (values holds n doubles).
// With sortDescending the values run from largest to smallest, ties taking the later index first.
// False when an eigenvalue does not converge in 30 iterations: neither output is written then.
// A matrix of order 0 succeeds and writes nothing.
bool EigenDecomposeSymmetric(const cDenseMatrix& a, cDenseMatrix& vectors, double* values, bool sortDescending);
