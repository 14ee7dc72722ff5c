/*
 * Minimises a sum of squares by solving damped normal equations. The outer loop linearises at
 * params; the inner loop solves for a step, tries it in trial and raises the damping until the sum
 * does not grow. params changes only when a trial is accepted, so S is the sum at params whenever
 * a loop ends.
 */
#include "fitting/levenbergmarquardt.h"

#include <cfloat>
#include <new>
#include <vector>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/choleskysolve.h"

double SumOfSquaredResiduals(const double* params, int m, tResidualFunction residual, void* context)
{
    double sum = 0.0;
    for (int i = 0; i < m; ++i)
    {
        const double r = residual(params, i, context);
        sum += r * r;
    }
    return sum;
}

bool MinimizeLevenbergMarquardt(double* params, int n, int m, tResidualFunction residual,
                                tJacobianRowFunction jacobianRow, void* context, double tolerance, int maxIterations,
                                double* sumOfSquares)
{
    if (n < 1)
        return false;
    const uint32_t size = static_cast<uint32_t>(n);
    stNormalEquations system(size);
    std::vector<double> trial, gradient, step;
    try
    {
        trial.assign(params, params + n);
        gradient.assign(size, 0.0);
        step.assign(size, 0.0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (!system.IsValid())
        return false;

    double lambda = 1e-4;
    double S = SumOfSquaredResiduals(params, m, residual, context);
    int iteration = 0;
    // With a budget of 0 the loop is skipped and the start sum is reported.
    while (iteration < maxIterations)
    {
        // Linearise: only the lower triangle of J^T J is filled; b = -J^T r.
        system.A.SetSize(size);
        system.b.SetZero();
        for (int i = 0; i < m; ++i)
        {
            jacobianRow(gradient.data(), params, i, context);
            const double r = residual(params, i, context);
            for (uint32_t k = 0; k < size; ++k)
            {
                system.b[k] -= r * gradient[k];
                double* row = system.A.GetRow(k);
                for (uint32_t j = 0; j <= k; ++j)
                    row[j] += gradient[j] * gradient[k];
            }
        }

        double factor = 1.0 + lambda;
        bool accepted = false;
        double trialS = S;
        while (iteration < maxIterations)
        {
            // The diagonal always holds (1 + lambda) times its undamped value.
            for (uint32_t k = 0; k < size; ++k)
                system.A(k, k) *= factor;
            if (SolveCholesky(system, step.data(), DBL_EPSILON))
            {
                for (uint32_t k = 0; k < size; ++k)
                    trial[k] = params[k] + step[k];
                trialS = SumOfSquaredResiduals(trial.data(), m, residual, context);
                // A step to a NaN sum counts as worse, not as "not worse".
                if (trialS - S <= 0.0)
                {
                    // An equal sum is accepted too: at an exact minimum the decrease is then 0,
                    // which ends the run for any positive tolerance.
                    accepted = true;
                    break;
                }
            }
            // Takes the old damping out of the diagonal and puts the tenfold one in without
            // building the matrix again: from lambda 1e-4 the factor is 1.001 / 1.0001, so the
            // diagonal goes from 1.0001 to 1.001 times its undamped value.
            factor = (10.0 * lambda + 1.0) / (lambda + 1.0);
            lambda *= 10.0;
            ++iteration;
        }
        // The retries used up the budget. params and S still belong to the last accepted step, and
        // the call still returns true.
        if (!accepted)
            break;

        for (uint32_t k = 0; k < size; ++k)
            params[k] = trial[k];
        const double decrease = S - trialS;
        S = trialS;
        // An accepted first step takes lambda from 1e-4 to 1e-6, closer to plain Gauss-Newton.
        lambda *= 0.01;
        if (decrease < tolerance)
            break;
        ++iteration;
    }
    if (sumOfSquares)
        *sumOfSquares = S;
    return true;
}
