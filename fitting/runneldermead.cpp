/*
 * Minimises a function of n parameters without derivatives by moving a simplex of n + 1 points
 * downhill. Vertices and values stay at fixed indices while each pass sorts the index list order.
 * The pass then replaces the worst vertex by a better point on the line through it and the
 * centroid of the others, or else pulls the simplex towards the best vertex. MinimizeStep wraps
 * RunNelderMead with fixed tolerances and coefficients and writes the best vertex back into its
 * argument.
 */
#include "fitting/runneldermead.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

void RunNelderMead(const NelderMeadOptions& options, NelderMeadResult& result, tObjectiveFunction objective,
                   const cDenseVector& x0, void* context)
{
    const uint32_t n = x0.GetSize();
    if (n == 0)
        throw std::invalid_argument("x0 must be non-empty");
    std::vector<double> steps = options.steps;
    if (steps.empty())
    {
        steps.resize(n);
        // A step proportional to a zero start would be zero and leave the simplex flat. With
        // relativeStep 0.0025, a start of -200 steps by 0.5 and a start of 0 by 0.0025.
        for (uint32_t i = 0; i < n; ++i)
            steps[i] = x0[i] == 0.0 ? options.relativeStep : std::fabs(x0[i]) * options.relativeStep;
    }
    if (steps.size() != n)
        throw std::invalid_argument("step size must match x0");

    std::vector<cDenseVector> vertices(n + 1, x0);
    std::vector<double> values(n + 1);
    for (uint32_t i = 0; i < n; ++i)
        vertices[i + 1][i] += steps[i];
    for (uint32_t i = 0; i <= n; ++i)
        values[i] = objective(vertices[i], context);
    std::vector<uint32_t> order(n + 1);
    std::iota(order.begin(), order.end(), 0u);

    cDenseVector centroid(n), reflected(n), expanded(n), contracted(n);
    // NaN values sort last, so an objective that returns NaN cannot break the ordering.
    const auto byValue = [&values](uint32_t a, uint32_t b) {
        if (std::isnan(values[a]))
            return false;
        return std::isnan(values[b]) || values[a] < values[b];
    };
    int iterations = 0;
    while (iterations < options.maxIterations)
    {
        std::sort(order.begin(), order.end(), byValue);
        const uint32_t best = order[0];
        // With one parameter this is the best vertex itself, so the plain acceptance of the
        // reflection below cannot occur.
        const uint32_t secondWorst = order[n - 1];
        const uint32_t worst = order[n];

        double mean = 0.0;
        for (double v : values)
            mean += v;
        mean /= (n + 1);
        double variance = 0.0;
        for (double v : values)
            variance += (v - mean) * (v - mean);
        // A NaN among the values makes this comparison false, so the search goes on. Equal values
        // alone do not end it either: two points on opposite sides of a minimum can share one
        // value, so the distances are tested too.
        bool converged = std::sqrt(variance / (n + 1)) <= options.fTol;
        for (uint32_t i = 0; converged && i <= n; ++i)
        {
            double distance = 0.0;
            for (uint32_t j = 0; j < n; ++j)
                distance += (vertices[i][j] - vertices[best][j]) * (vertices[i][j] - vertices[best][j]);
            converged = std::sqrt(distance) <= options.xTol;
        }
        if (converged)
            break;

        centroid.SetZero();
        for (uint32_t k = 0; k < n; ++k)
            for (uint32_t j = 0; j < n; ++j)
                centroid[j] += vertices[order[k]][j] / n;
        // In one dimension with the default coefficients, a centroid at 2 and a worst vertex at 5
        // give a reflection at -1, an expansion at -4, and contractions at 0.5 on the reflected
        // side or 3.5 on the worst vertex's side.
        for (uint32_t j = 0; j < n; ++j)
            reflected[j] = centroid[j] + options.alpha * (centroid[j] - vertices[worst][j]);
        const double fr = objective(reflected, context);

        bool shrink = false;
        if (fr < values[best])
        {
            for (uint32_t j = 0; j < n; ++j)
                expanded[j] = centroid[j] + options.gamma * (reflected[j] - centroid[j]);
            const double fe = objective(expanded, context);
            if (fe < fr)
            {
                vertices[worst] = expanded;
                values[worst] = fe;
            }
            else
            {
                vertices[worst] = reflected;
                values[worst] = fr;
            }
        }
        else if (fr < values[secondWorst])
        {
            vertices[worst] = reflected;
            values[worst] = fr;
        }
        else if (fr < values[worst])
        {
            for (uint32_t j = 0; j < n; ++j)
                contracted[j] = centroid[j] + options.rho * (reflected[j] - centroid[j]);
            const double fc = objective(contracted, context);
            if (fc <= fr)
            {
                vertices[worst] = contracted;
                values[worst] = fc;
            }
            else
            {
                shrink = true;
            }
        }
        else
        {
            for (uint32_t j = 0; j < n; ++j)
                contracted[j] = centroid[j] + options.rho * (vertices[worst][j] - centroid[j]);
            const double fc = objective(contracted, context);
            if (fc < values[worst])
            {
                vertices[worst] = contracted;
                values[worst] = fc;
            }
            else
            {
                shrink = true;
            }
        }
        if (shrink)
        {
            // The best vertex keeps its place and value, so the best value found is not lost. The
            // pass costs n evaluations on top of the two already spent, yet counts as one
            // iteration.
            for (uint32_t i = 0; i <= n; ++i)
            {
                if (i == best)
                    continue;
                for (uint32_t j = 0; j < n; ++j)
                    vertices[i][j] = vertices[best][j] + options.sigma * (vertices[i][j] - vertices[best][j]);
                values[i] = objective(vertices[i], context);
            }
        }
        ++iterations;
    }
    // The last step may have changed values since the sort at the top of the loop, so order can be
    // stale here.
    std::sort(order.begin(), order.end(), byValue);
    result.x = vertices[order[0]];
    result.fBest = values[order[0]];
    result.iterations = iterations;
    // Convergence leaves the loop before the counter is raised. A last allowed step that reaches
    // the tolerances is not tested again and reports false.
    result.converged = iterations < options.maxIterations;
}

bool MinimizeStep(cDenseVector& x, tObjectiveFunction objective, void* context, double /*tolerance*/, int maxIterations,
                  double relativeStep, double /*reserved*/)
{
    NelderMeadOptions options;
    options.fTol = 1e-8;
    options.xTol = 1e-10;
    options.maxIterations = maxIterations;
    options.alpha = 1.0;
    options.gamma = 2.0;
    options.rho = 0.5;
    options.sigma = 0.5;
    options.relativeStep = relativeStep;
    NelderMeadResult result;
    RunNelderMead(options, result, objective, x, context);
    // Written whether or not the search converged.
    x = result.x;
    return result.converged;
}
