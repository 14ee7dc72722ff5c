/*
 * Searches for a minimum by moving the n + 1 vertices of a simplex, using objective values alone.
 * tSimplex holds the vertices with their values and column sums, from which Try forms a new point
 * without visiting every vertex. After the start simplex is built around x, each round ranks the
 * vertices, tests for the end, and reflects the worst one, going on to expand, contract or shrink
 * as the result suggests. x is rewritten only when the search ends.
 */
#include "fitting/minimizesimplex.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace
{
// Between moves values[i] is the objective at Vertex(i) and psum[j] the sum of coordinate j over
// all vertices. Try keeps both true; code that writes vertices directly must restore them itself.
struct tSimplex
{
    uint32_t n;
    std::vector<double> vertices; // (n + 1) x n, one vertex per row
    std::vector<double> values;   // n + 1
    std::vector<double> psum;     // column sums
    cDenseVector trial;

    double* Vertex(uint32_t i) { return vertices.data() + static_cast<std::size_t>(i) * n; }

    void ComputeColumnSums()
    {
        for (uint32_t j = 0; j < n; ++j)
        {
            double sum = 0.0;
            for (uint32_t i = 0; i <= n; ++i)
                sum += Vertex(i)[j];
            psum[j] = sum;
        }
    }

    // Moves vertex ihi through the face opposite it by the factor fac; keeps the move when it
    // improves the vertex.
    double Try(uint32_t ihi, double fac, tObjectiveFunction objective, void* context)
    {
        // The trial is c + fac * (worst - c), with c the centroid of the other vertices; psum
        // includes the worst one, which fac2 corrects. For n = 2 and fac = -1, fac1 is 1 and fac2
        // is 2, so the trial is psum - 2 * worst = 2c - worst, the mirror image.
        const double fac1 = (1.0 - fac) / n;
        const double fac2 = fac1 - fac;
        double* worst = Vertex(ihi);
        for (uint32_t j = 0; j < n; ++j)
            trial[j] = psum[j] * fac1 - worst[j] * fac2;
        const double ytry = objective(trial, context);
        if (ytry < values[ihi])
        {
            values[ihi] = ytry;
            for (uint32_t j = 0; j < n; ++j)
            {
                // The sum needs the old coordinate, so it is updated before worst is overwritten.
                psum[j] += trial[j] - worst[j];
                worst[j] = trial[j];
            }
        }
        // Returned even when the move was dropped, as the caller chooses its next move by it.
        return ytry;
    }
};
} // namespace

int MinimizeSimplex(cDenseVector& x, tObjectiveFunction objective, void* context, double ftol, int maxEvaluations,
                    double step, double* bestValue)
{
    const uint32_t n = x.GetSize();
    if (n == 0)
        return SimplexNothingDone;
    tSimplex s{n, {}, {}, {}, cDenseVector(n)};
    try
    {
        s.vertices.assign(static_cast<std::size_t>(n + 1) * n, 0.0);
        s.values.assign(n + 1, 0.0);
        s.psum.assign(n, 0.0);
    }
    catch (const std::bad_alloc&)
    {
        return SimplexNothingDone;
    }

    // Start simplex: vertex 0 is x; vertex i + 1 steps parameter i to whichever side is lower.
    for (uint32_t j = 0; j < n; ++j)
        s.Vertex(0)[j] = x[j];
    s.values[0] = objective(x, context);
    cDenseVector probe(x);
    for (uint32_t i = 0; i < n; ++i)
    {
        // With step 0.1 a parameter of 50 is tried at 55 and 45; one of 0 is tried at 0.1 and
        // -0.1, as a relative step would leave the simplex flat.
        const double si = std::fabs(x[i]) < FLT_EPSILON ? step : x[i] * step;
        probe[i] = x[i] + si;
        const double plus = objective(probe, context);
        probe[i] = x[i] - si;
        const double minus = objective(probe, context);
        const bool takeMinus = plus > minus;
        probe[i] = takeMinus ? x[i] - si : x[i] + si;
        for (uint32_t j = 0; j < n; ++j)
            s.Vertex(i + 1)[j] = probe[j];
        s.values[i + 1] = takeMinus ? minus : plus;
        probe[i] = x[i];
    }
    s.ComputeColumnSums();

    // Leaves out the 2n + 1 evaluations of the start simplex.
    int nfunk = 0;
    for (;;)
    {
        uint32_t ilo = 0;
        for (uint32_t i = 0; i <= n; ++i)
            if (s.values[i] <= s.values[ilo])
                ilo = i;
        // n is at least 1, so vertices 0 and 1 exist to start the ranking of worst and second
        // worst.
        uint32_t ihi = 1;
        uint32_t inhi = 0;
        if (s.values[0] > s.values[1])
        {
            ihi = 0;
            inhi = 1;
        }
        for (uint32_t i = 0; i <= n; ++i)
        {
            if (s.values[i] > s.values[ihi])
            {
                inhi = ihi;
                ihi = i;
            }
            else if (s.values[i] > s.values[inhi] && i != ihi)
            {
                inhi = i;
            }
        }

        // No small term in the denominator: values that are all 0 give no quotient (not a number),
        // which never passes the test, so such a search runs its budget.
        const double denominator = std::fabs(s.values[ihi]) + std::fabs(s.values[ilo]);
        const double rtol = denominator > 0.0 ? 2.0 * std::fabs(s.values[ihi] - s.values[ilo]) / denominator
                                              : std::numeric_limits<double>::quiet_NaN();
        const bool converged = ftol >= rtol;
        if (converged || nfunk > maxEvaluations)
        {
            for (uint32_t j = 0; j < n; ++j)
                x[j] = s.Vertex(ilo)[j];
            if (bestValue)
                *bestValue = s.values[ilo];
            return converged ? SimplexConverged : SimplexBudgetExhausted;
        }

        // Charged for two evaluations in advance; the last branch gives one back when the
        // reflection alone was enough.
        nfunk += 2;
        double ytry = s.Try(ihi, -1.0, objective, context);
        if (ytry <= s.values[ilo])
        {
            // A reflected point below the best is already stored as vertex ihi, so factor 2 goes
            // on to twice its distance from the centroid and is kept only if lower still.
            s.Try(ihi, 2.0, objective, context);
        }
        else if (ytry >= s.values[inhi])
        {
            // Read after the reflection, which may already have replaced the worst vertex, so the
            // contraction must beat the better of the two.
            const double ysave = s.values[ihi];
            ytry = s.Try(ihi, 0.5, objective, context);
            if (ytry >= ysave)
            {
                // Contraction failed too, so every other vertex moves halfway to the best: 10 with
                // a best of 2 becomes 6. The best stays, so the lowest value cannot rise.
                const double* best = s.Vertex(ilo);
                for (uint32_t i = 0; i <= n; ++i)
                {
                    if (i == ilo)
                        continue;
                    double* vertex = s.Vertex(i);
                    for (uint32_t j = 0; j < n; ++j)
                    {
                        vertex[j] = (best[j] + vertex[j]) * 0.5;
                        probe[j] = vertex[j];
                    }
                    s.values[i] = objective(probe, context);
                }
                nfunk += static_cast<int>(n);
                // The shrink wrote the vertices without Try, so the sums are taken afresh.
                s.ComputeColumnSums();
            }
        }
        else
        {
            --nfunk;
        }
    }
}
