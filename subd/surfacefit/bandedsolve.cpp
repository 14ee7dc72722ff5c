#include "subd/surfacefit/bandedsolve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace approximatesurface
{
bool SolveBandedSystem(const cDenseMatrix& A, const double* const* rightHandSides, double* const* solutions,
                       unsigned count, double tolerance)
{
    const std::uint32_t n = A.GetSize();
    if (n == 0)
        return false;
    cDenseMatrix LU(A);
    if (!LU.IsValid())
        return false;

    // Column equilibration, swept row by row.
    std::vector<double> columnScale(n, 0.0);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const double* row = LU.GetRow(i);
        for (std::uint32_t j = 0; j < n; ++j)
            columnScale[j] = std::fmax(columnScale[j], std::fabs(row[j]));
    }
    for (double& scale : columnScale)
    {
        if (!(scale > DBL_EPSILON))
            return false;
        scale = 1.0 / scale;
    }
    // The row scales of the pivot choice and the band: lower below the diagonal, upper above.
    std::vector<double> rowScale(n);
    std::uint32_t lower = 0, upper = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        double* row = LU.GetRow(i);
        double big = 0.0;
        for (std::uint32_t j = 0; j < n; ++j)
        {
            row[j] *= columnScale[j];
            big = std::fmax(big, std::fabs(row[j]));
            if (row[j] != 0.0)
            {
                lower = std::max(lower, i > j ? i - j : 0u);
                upper = std::max(upper, j > i ? j - i : 0u);
            }
        }
        if (!(big > tolerance))
            return false;
        rowScale[i] = 1.0 / big;
    }

    // Right-looking elimination in the order of the dense Crout form: every entry receives the same
    // products in the same order. rowEnd: the last column a row may hold a non-zero in.
    std::vector<std::uint32_t> rowEnd(n), index(n);
    for (std::uint32_t i = 0; i < n; ++i)
        rowEnd[i] = std::min(n - 1, i + upper);
    for (std::uint32_t j = 0; j < n; ++j)
    {
        // Rows below j + lower have not been touched and are zero in column j.
        const std::uint32_t last = std::min(n - 1, j + lower);
        double best = 0.0;
        std::uint32_t pivot = j;
        for (std::uint32_t i = j; i <= last; ++i)
        {
            const double candidate = rowScale[i] * std::fabs(LU(i, j));
            if (candidate >= best)
            {
                best = candidate;
                pivot = i;
            }
        }
        if (pivot != j)
        {
            std::swap_ranges(LU.GetRow(pivot), LU.GetRow(pivot) + n, LU.GetRow(j));
            std::swap(rowEnd[pivot], rowEnd[j]);
            rowScale[pivot] = rowScale[j];
        }
        index[j] = pivot;
        if (!(std::fabs(LU(j, j)) > tolerance))
            return false;
        if (j + 1 == n)
            break;
        const double inverse = 1.0 / LU(j, j);
        const double* pivotRow = LU.GetRow(j);
        for (std::uint32_t i = j + 1; i <= last; ++i)
        {
            double* row = LU.GetRow(i);
            row[j] *= inverse;
            const double l = row[j];
            if (l == 0.0)
                continue;
            for (std::uint32_t c = j + 1; c <= rowEnd[j]; ++c)
                row[c] -= l * pivotRow[c];
            rowEnd[i] = std::max(rowEnd[i], rowEnd[j]);
        }
    }

    std::vector<std::vector<double>> results(count);
    for (unsigned k = 0; k < count; ++k)
    {
        results[k].assign(rightHandSides[k], rightHandSides[k] + n);
        cDenseMatrix::LUBackSubstitute(LU, index.data(), results[k].data(), nullptr);
    }
    for (unsigned k = 0; k < count; ++k)
        for (std::uint32_t j = 0; j < n; ++j)
            solutions[k][j] = results[k][j] * columnScale[j];
    return true;
}
} // namespace approximatesurface
