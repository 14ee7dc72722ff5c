/*
 * Solves a square linear system on a private augmented copy, reducing the matrix part to the
 * identity so that the last column becomes the solution. For example, rows (0 2 | 4) and (1 1 | 5)
 * are swapped, then reduced to x = (3, 2).
 */
#include "appkernel/core/math/solvegaussjordan.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

bool SolveGaussJordan(const stNormalEquations& system, double* x, double tolerance)
{
    const uint32_t n = system.A.GetSize();
    if (n == 0 || system.b.GetSize() != n)
        return false;
    const uint32_t width = n + 1;
    std::vector<double> m;
    try
    {
        m.resize(static_cast<std::size_t>(n) * width);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    auto at = [&](uint32_t row, uint32_t column) -> double& {
        return m[static_cast<std::size_t>(row) * width + column];
    };
    for (uint32_t i = 0; i < n; ++i)
    {
        for (uint32_t j = 0; j < n; ++j)
            at(i, j) = system.A(i, j);
        at(i, n) = system.b[i];
    }
    for (uint32_t column = 0; column < n; ++column)
    {
        uint32_t pivot = column;
        // The negated comparison also passes over NaN elements.
        while (pivot < n && !(std::fabs(at(pivot, column)) > tolerance))
            ++pivot;
        if (pivot == n)
            return false;
        if (pivot != column)
            for (uint32_t k = 0; k < width; ++k)
                std::swap(at(pivot, k), at(column, k));
        const double inverse = 1.0 / at(column, column);
        // Starting at column is enough: earlier columns of the pivot row are already zero.
        for (uint32_t k = column; k < width; ++k)
            at(column, k) *= inverse;
        for (uint32_t row = 0; row < n; ++row)
        {
            // Copied by value, because the first step of the elimination below overwrites this
            // element.
            const double factor = at(row, column);
            if (row == column || factor == 0.0)
                continue;
            for (uint32_t k = column; k < width; ++k)
                at(row, k) -= factor * at(column, k);
        }
    }
    // Written only after every column found a pivot, which keeps x untouched on failure.
    for (uint32_t i = 0; i < n; ++i)
        x[i] = at(i, n);
    return true;
}
