/*
 * Factors a symmetric positive-definite matrix into L L^T, solves a system by two triangular
 * substitutions, and adds outer products to a symmetric matrix. SolveCholesky runs
 * DecomposeCholesky first, and a rejected pivot ends the solve before x is touched.
 */
#include "fitting/choleskysolve.h"

#include <cmath>
#include <vector>

bool DecomposeCholesky(const cDenseMatrix& A, cDenseMatrix& L, double tolerance)
{
    const uint32_t n = A.GetSize();
    if (n == 0 || !L.SetSize(n))
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Each entry uses only finished rows and the earlier columns of row i, so this order
        // cannot change. For A = [4 2; 2 5] it gives L(0,0) = 2, L(1,0) = 2 / 2 = 1 and L(1,1) =
        // sqrt(5 - 1) = 2.
        for (uint32_t j = 0; j <= i; ++j)
        {
            double s = 0.0;
            for (uint32_t k = 0; k < j; ++k)
                s += L(i, k) * L(j, k);
            if (j == i)
            {
                const double x = A(i, i) - s;
                // Written as "not above" so that a NaN pivot fails too.
                if (!(x > tolerance))
                    return false;
                L(i, i) = std::sqrt(x);
            }
            else
            {
                L(i, j) = (A(i, j) - s) / L(j, j);
            }
        }
    }
    return true;
}

bool SolveCholesky(const stNormalEquations& system, double* x, double tolerance)
{
    const uint32_t n = system.A.GetSize();
    if (system.b.GetSize() != n)
        return false;
    cDenseMatrix L;
    if (!DecomposeCholesky(system.A, L, tolerance))
        return false;
    std::vector<double> y(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        double sum = system.b[i];
        for (uint32_t k = 0; k < i; ++k)
            sum -= L(i, k) * y[k];
        y[i] = sum / L(i, i);
    }
    // Solves with the transpose of L, read as L(k, i). Running from the last row lets y be
    // overwritten in place, since the entries above i already hold the solution.
    for (uint32_t i = n; i-- > 0;)
    {
        double sum = y[i];
        for (uint32_t k = i + 1; k < n; ++k)
            sum -= L(k, i) * y[k];
        y[i] = sum / L(i, i);
    }
    for (uint32_t i = 0; i < n; ++i)
        x[i] = y[i];
    return true;
}

void AddOuterProduct(cDenseMatrix& A, const double* x)
{
    const uint32_t n = A.GetSize();
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i; j < n; ++j)
        {
            A(i, j) += x[i] * x[j];
            if (j != i)
                A(j, i) = A(i, j);
        }
}
