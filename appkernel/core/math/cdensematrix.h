#pragma once

#include <cstddef>
#include <cstdint>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/system/zyldorassert.h"

class cLinearSystem;

// A square n x n matrix of doubles stored row by row: element (i, j) at index i * n + j.
// n is small (3 to a few hundred). An empty matrix has n = 0 and no data; the size is recorded only
// together with its data. Numerical failure (singular, badly scaled, not converging) is reported by
// a false result, never by an exception.
class cDenseMatrix
{
public:
    // n x n zeros; empty when n * n is below 1 or does not fit a signed 32-bit count, or when the
    // allocation fails.
    explicit cDenseMatrix(int n = 0);
    cDenseMatrix(const cDenseMatrix& other);
    cDenseMatrix(cDenseMatrix&& other) noexcept;
    // Resizes to the source's size when the sizes differ (the target is left unchanged when that
    // allocation fails), then copies the elements.
    cDenseMatrix& operator=(const cDenseMatrix& other);
    cDenseMatrix& operator=(cDenseMatrix&& other) noexcept;
    ~cDenseMatrix();

    // A different n frees the data and allocates n x n zeros (n = 0 leaves the matrix empty); the
    // same n zeroes the elements. False when the allocation fails; the matrix is then empty.
    bool SetSize(uint32_t n);

    uint32_t GetSize() const { return m_n; }
    bool IsValid() const { return m_data != nullptr; }
    double* GetData() { return m_data; }
    const double* GetData() const { return m_data; }
    // Row i and element (i, j) lie inside the matrix (asserted).
    double* GetRow(uint32_t i) { return m_data + Offset(i, 0); }
    const double* GetRow(uint32_t i) const { return m_data + Offset(i, 0); }
    double& operator()(uint32_t i, uint32_t j) { return m_data[Offset(i, j)]; }
    double operator()(uint32_t i, uint32_t j) const { return m_data[Offset(i, j)]; }

    void ScaleColumn(uint32_t j, double factor);
    // Largest |A(i, j)| over the column; 0 for an empty matrix.
    double GetColumnMaxAbs(uint32_t j) const;
    // A v as a new vector of size n; an empty vector when v does not hold n values.
    cDenseVector Multiply(const cDenseVector& v) const;

    // Square root of the sum of the squares of all elements.
    double FrobeniusNorm() const;
    // In-place transpose.
    void Transpose();
    // B = A^-1 through LU decomposition at the given tolerance; B is resized to n when needed.
    // False (B unchanged) when A is empty or singular.
    bool Invert(cDenseMatrix& B, double tolerance) const;
    // The orthogonal factor of a non-singular A by the scaled Newton iteration X <- (g X + X^-T / g) / 2:
    // at most 10 steps, true once a step moves X by at most the tolerance (Frobenius norm).
    // False when an inverse fails or 10 steps do not converge (X then holds the last iterate).
    bool PolarDecompose(cDenseMatrix& X, double tolerance) const;

    // Crout LU decomposition with implicit row scaling and partial pivoting of A into LU (A and LU
    // may be the same object). sign is +1 or -1 by the parity of the row exchanges; index, when not
    // null, receives n row-permutation entries. False when A is empty, the allocation fails, a row's
    // largest magnitude or a pivot is not above the tolerance; LU is then meaningless.
    // On success LU holds L strictly below the diagonal (unit diagonal implied) and U on and above it.
    static bool LUDecompose(const cDenseMatrix& A, cDenseMatrix& LU, double& sign, uint32_t* index, double tolerance);
    // Solves L U x = P b in place in b (n values). When out is given, out receives the solution and
    // b keeps its input values.
    static void LUBackSubstitute(const cDenseMatrix& LU, const uint32_t* index, double* b, double* out);

    // Eigen-decomposition of the symmetric A by Householder tridiagonalisation and implicit QL:
    // column k of E is the eigenvector of values[k]; with sortDescending the values come out from
    // largest to smallest (on ties the later index first) with their columns. False when an
    // eigenvalue does not converge in 30 iterations; E and values are then unchanged.
    static bool EigenTridiagonalQL(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending);
    // The same by classical Jacobi rotations (largest off-diagonal pivot, at most 1000 rotations);
    // always completes.
    static bool EigenJacobi(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending);
    // Writes to out (n doubles) the unit eigenvector of the symmetric A whose residual |A v|_1 is the
    // smallest (the eigenvalue of smallest magnitude); on equal residuals the higher column. The QL
    // solver runs first, Jacobi when it fails. False only for an empty matrix (nothing written).
    static bool GetMinEigenvector(const cDenseMatrix& A, double* out);
    static bool GetMinEigenvector(const cLinearSystem& system, double* out);

    // Names the rest of the system also uses for these operations.
    static bool EigenDecompose(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending)
    {
        return EigenTridiagonalQL(A, E, values, sortDescending);
    }
    static bool EigenDecomposeJacobi(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending)
    {
        return EigenJacobi(A, E, values, sortDescending);
    }
    // cLinearSystem::Solve and cLinearSystem::AddRow.
    static bool Solve(const cLinearSystem& system, double* x, double tolerance);
    static void AddOuterProduct(cLinearSystem& system, const double* row, double value);
    static void BackSubstitute(cLinearSystem& system, const double* row, double value)
    {
        AddOuterProduct(system, row, value);
    }

private:
    void Release();
    std::size_t Offset(uint32_t i, uint32_t j) const
    {
        ZYLDOR_ASSERT(i < m_n && j < m_n);
        return static_cast<std::size_t>(i) * m_n + j;
    }

    uint32_t m_n = 0;
    double* m_data = nullptr;
};
