#pragma once

// The i-th residual at the parameters.
using tResidualFunction = double (*)(const double* params, int i, void* context);
// Writes the n partial derivatives of the i-th residual at the parameters.
using tJacobianRowFunction = void (*)(double* out, const double* params, int i, void* context);

// Sum of the m squared residuals at the parameters (0 when m < 1).
double SumOfSquaredResiduals(const double* params, int m, tResidualFunction residual, void* context);

// Damped Gauss-Newton over n parameters and m residuals. J^T J is accumulated row by row (the
// Jacobian is never stored); the damping starts at 1e-4, grows tenfold for every rejected or
// unsolvable step and falls a hundredfold after an accepted one. The run stops when an accepted
// step lowers the sum of squares by less than the tolerance or when maxIterations (shared by the
// steps and the damping retries) is spent. params keeps the last accepted values; sumOfSquares
// (when not null) receives their sum. False only when n < 1 or the storage cannot be allocated.
bool MinimizeLevenbergMarquardt(double* params, int n, int m, tResidualFunction residual,
                                tJacobianRowFunction jacobianRow, void* context, double tolerance, int maxIterations,
                                double* sumOfSquares);
