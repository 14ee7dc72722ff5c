#pragma once

#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "fitting/minimizesimplex.h"

// Options of RunNelderMead. The convergence test is absolute: the standard deviation of the vertex
// values at most fTol and every vertex within xTol (Euclidean) of the best.
struct NelderMeadOptions
{
    double fTol = 1e-8;
    double xTol = 1e-10;
    int maxIterations = 1000;
    double alpha = 1.0; // reflection
    double gamma = 2.0; // expansion
    double rho = 0.5;   // contraction
    double sigma = 0.5; // shrink
    double relativeStep = 0.0025;
    // Initial step per parameter; empty: relativeStep times |x0_i| (relativeStep itself for 0).
    std::vector<double> steps;
};

struct NelderMeadResult
{
    cDenseVector x{0u}; // the best vertex
    double fBest = 0.0;
    int iterations = 0;
    bool converged = false;
};

// Nelder-Mead from x0 with the options' coefficients. Throws std::invalid_argument with
// "x0 must be non-empty" for an empty x0 and "step size must match x0" when the step vector's
// length differs from x0's. converged is false when maxIterations steps were taken (or it is <= 0).
void RunNelderMead(const NelderMeadOptions& options, NelderMeadResult& result, tObjectiveFunction objective,
                   const cDenseVector& x0, void* context);

// RunNelderMead from x with fTol 1e-8, xTol 1e-10, coefficients 1, 2, 0.5, 0.5, the caller's
// iteration limit and relative step; x receives the best vertex. tolerance and reserved are not
// used. Returns whether the search converged.
bool MinimizeStep(cDenseVector& x, tObjectiveFunction objective, void* context, double tolerance, int maxIterations,
                  double relativeStep, double reserved);
