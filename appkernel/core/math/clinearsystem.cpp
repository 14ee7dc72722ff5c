/*
 * Accumulates observations into normal equations and solves them on a scaled copy. AddRow may be
 * called again after Solve, since Solve leaves the accumulated sums alone.
 */
#include "appkernel/core/math/clinearsystem.h"

#include <cfloat>
#include <memory>
#include <new>

void cLinearSystem::AddRow(const double* x, double w)
{
    const uint32_t n = A.GetSize();
    if (n == 0 || b.GetSize() != n)
        return;
    for (uint32_t i = 0; i < n; ++i)
    {
        double* row = A.GetRow(i);
        row[i] += x[i] * x[i];
        b[i] += w * x[i];
        // Forming each product once and adding it to both mirrored places keeps A exactly
        // symmetric.
        for (uint32_t j = i + 1; j < n; ++j)
        {
            const double product = x[i] * x[j];
            row[j] += product;
            A(j, i) += product;
        }
    }
}

bool cLinearSystem::Solve(double* x, double tolerance) const
{
    const uint32_t n = A.GetSize();
    if (n == 0 || b.GetSize() != n)
        return false;
    cDenseMatrix S(A);
    std::unique_ptr<double[]> columnScale(new (std::nothrow) double[n]);
    std::unique_ptr<uint32_t[]> index(new (std::nothrow) uint32_t[n]);
    std::unique_ptr<double[]> y(new (std::nothrow) double[n]);
    if (!S.IsValid() || !columnScale || !index || !y)
        return false;

    // Column equilibration makes the pivot tolerance independent of the units of each unknown.
    for (uint32_t j = 0; j < n; ++j)
    {
        const double largest = S.GetColumnMaxAbs(j);
        // The negated test also rejects NaN, and it keeps the reciprocal below finite.
        if (!(largest > DBL_EPSILON))
            return false;
        columnScale[j] = 1.0 / largest;
        S.ScaleColumn(j, columnScale[j]);
    }
    double sign = 1.0;
    if (!cDenseMatrix::LUDecompose(S, S, sign, index.get(), tolerance))
        return false;
    for (uint32_t i = 0; i < n; ++i)
        y[i] = b[i];
    cDenseMatrix::LUBackSubstitute(S, index.get(), y.get(), nullptr);
    // Dividing a column by its largest magnitude multiplies its unknown by the same amount. For 4x
    // = 8 the scaled system gives y = 8, and x = 8 * 0.25 = 2.
    for (uint32_t j = 0; j < n; ++j)
        x[j] = y[j] * columnScale[j];
    return true;
}
