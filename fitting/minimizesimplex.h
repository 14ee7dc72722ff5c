#pragma once

#include "appkernel/core/math/cdensevector.h"

// Objective of the derivative-free minimisers: a pure function of the parameters and the caller's
// context, which the minimisers pass through unchanged.
using tObjectiveFunction = double (*)(const cDenseVector& x, void* context);

// Result of MinimizeSimplex.
enum eSimplexStatus : int
{
    SimplexNothingDone = 0, // empty x or no working storage; x and bestValue untouched
    SimplexConverged = 1,
    SimplexBudgetExhausted = 2 // still a usable result: x holds the best vertex
};

// Downhill simplex (reflection -1, expansion 2, contraction 0.5) from the start point x.
// The start simplex steps every parameter by step (relative to its value, absolute for values
// below FLT_EPSILON), keeping the better of the plus and minus points. The search stops when the
// relative spread of the vertex values 2 |yhi - ylo| / (|yhi| + |ylo|) is at most ftol, or when
// more than maxEvaluations evaluations followed the start simplex; an objective that is 0 at every
// vertex never passes the relative test and runs the budget. On status 1 or 2, x holds the best
// vertex and bestValue (when not null) its value.
int MinimizeSimplex(cDenseVector& x, tObjectiveFunction objective, void* context, double ftol, int maxEvaluations,
                    double step, double* bestValue);
