/*
 * Stores a square matrix in one heap block and builds direct solvers on top of it. LUDecompose
 * packs both factors into one matrix and records its row exchanges, and LUBackSubstitute needs
 * that matrix and that record together for a right-hand side. Invert factors once and
 * back-substitutes the n unit vectors, and PolarDecompose calls Invert in every step. Size and
 * data pointer change together, so a failed allocation in a constructor or SetSize shows as size 0
 * with a null pointer. The functions taking a cLinearSystem only forward.
 */
#include "appkernel/core/math/cdensematrix.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "appkernel/core/math/clinearsystem.h"

namespace
{
// n x n zeroed doubles, or null when the count does not fit a signed 32-bit product or the
// allocation fails.
double* AllocateSquare(uint64_t n)
{
    // The callers pass 32-bit sizes, so this 64-bit product cannot wrap. The largest n accepted is
    // 46340 (2147395600 elements); 46341 squared already exceeds INT_MAX.
    const uint64_t count = n * n;
    if (n == 0 || n > static_cast<uint64_t>(INT_MAX) || count > static_cast<uint64_t>(INT_MAX))
        return nullptr;
    // The trailing parentheses zero the elements, which the sized constructor and SetSize rely on.
    return new (std::nothrow) double[count]();
}
} // namespace

cDenseMatrix::cDenseMatrix(int n)
{
    if (n < 1)
        return;
    m_data = AllocateSquare(static_cast<uint64_t>(n));
    if (m_data)
        m_n = static_cast<uint32_t>(n);
}

cDenseMatrix::cDenseMatrix(const cDenseMatrix& other)
{
    if (!other.m_data)
        return;
    m_data = AllocateSquare(other.m_n);
    if (!m_data)
        return;
    m_n = other.m_n;
    std::memcpy(m_data, other.m_data, sizeof(double) * m_n * m_n);
}

cDenseMatrix::cDenseMatrix(cDenseMatrix&& other) noexcept
    : m_n(std::exchange(other.m_n, 0u)), m_data(std::exchange(other.m_data, nullptr))
{
}

cDenseMatrix& cDenseMatrix::operator=(const cDenseMatrix& other)
{
    if (this == &other)
        return *this;
    if (m_n != other.m_n)
    {
        // The new block is obtained before the old one is released, so a failed allocation leaves
        // this matrix intact. Equal sizes skip this and reuse the existing block.
        double* data = other.m_n ? AllocateSquare(other.m_n) : nullptr;
        if (other.m_n && !data)
            return *this;
        Release();
        m_data = data;
        m_n = other.m_n;
    }
    if (m_n)
        std::memcpy(m_data, other.m_data, sizeof(double) * m_n * m_n);
    return *this;
}

cDenseMatrix& cDenseMatrix::operator=(cDenseMatrix&& other) noexcept
{
    // Without this test a self-move would free the data and leave the matrix empty.
    if (this != &other)
    {
        Release();
        m_n = std::exchange(other.m_n, 0u);
        m_data = std::exchange(other.m_data, nullptr);
    }
    return *this;
}

cDenseMatrix::~cDenseMatrix() { Release(); }

void cDenseMatrix::Release()
{
    delete[] m_data;
    m_data = nullptr;
    m_n = 0;
}

bool cDenseMatrix::SetSize(uint32_t n)
{
    if (n == m_n)
    {
        if (m_data)
            std::memset(m_data, 0, sizeof(double) * m_n * m_n);
        return true;
    }
    // An empty state on failure: a recorded size without data would invite out-of-bounds access.
    Release();
    if (n == 0)
        return true;
    m_data = AllocateSquare(n);
    if (!m_data)
        return false;
    m_n = n;
    return true;
}

void cDenseMatrix::ScaleColumn(uint32_t j, double factor)
{
    for (uint32_t i = 0; i < m_n; ++i)
        (*this)(i, j) *= factor;
}

double cDenseMatrix::GetColumnMaxAbs(uint32_t j) const
{
    double largest = 0.0;
    // std::fmax drops a NaN operand, so a column holding nothing but NaN yields 0.
    for (uint32_t i = 0; i < m_n; ++i)
        largest = std::fmax(largest, std::fabs((*this)(i, j)));
    return largest;
}

cDenseVector cDenseMatrix::Multiply(const cDenseVector& v) const
{
    if (v.GetSize() != m_n)
        return cDenseVector(0u);
    cDenseVector result(m_n);
    for (uint32_t i = 0; i < m_n; ++i)
    {
        const double* row = GetRow(i);
        double sum = 0.0;
        for (uint32_t k = 0; k < m_n; ++k)
            sum += row[k] * v[k];
        result[i] = sum;
    }
    return result;
}

double cDenseMatrix::FrobeniusNorm() const
{
    double sum = 0.0;
    const size_t count = static_cast<size_t>(m_n) * m_n;
    for (size_t i = 0; i < count; ++i)
        sum += m_data[i] * m_data[i];
    return std::sqrt(sum);
}

void cDenseMatrix::Transpose()
{
    // Starting j above the diagonal swaps each pair once; a full range would swap it back.
    for (uint32_t i = 0; i < m_n; ++i)
        for (uint32_t j = i + 1; j < m_n; ++j)
            std::swap((*this)(i, j), (*this)(j, i));
}

// For the rows (0, 2) and (4, 1) the scaled candidates in column 0 are 0 and 1, so the rows are
// exchanged. LU becomes (4, 1), (0, 2), index is {1, 1} and sign is -1; sign times the diagonal
// product gives the determinant, -8.
bool cDenseMatrix::LUDecompose(const cDenseMatrix& A, cDenseMatrix& LU, double& sign, uint32_t* index, double tolerance)
{
    const uint32_t n = A.m_n;
    if (n == 0)
        return false;
    // cLinearSystem::Solve passes one object for both, which is then factored in place and loses
    // its input.
    if (&A != &LU)
    {
        if (!LU.SetSize(n))
            return false;
        std::memcpy(LU.m_data, A.m_data, sizeof(double) * n * n);
    }
    std::unique_ptr<double[]> scale(new (std::nothrow) double[n]);
    if (!scale)
        return false;
    sign = 1.0;

    // "Not above the tolerance" rather than "below": with a tolerance of 0 an exact zero row or
    // pivot must still fail instead of dividing by zero.
    for (uint32_t i = 0; i < n; ++i)
    {
        double big = 0.0;
        const double* row = LU.GetRow(i);
        for (uint32_t j = 0; j < n; ++j)
            big = std::fmax(big, std::fabs(row[j]));
        if (!(big > tolerance))
            return false;
        // Scaling lets rows of different magnitude compete fairly for the pivot: with rows (2,
        // 1000) and (1, 1) the candidates in column 0 are 0.002 and 1, so the second row wins
        // although its entry is smaller.
        scale[i] = 1.0 / big;
    }

    for (uint32_t j = 0; j < n; ++j)
    {
        // Entries of U in column j. Ascending i matters, because row i uses the entries of this
        // column finished just above it.
        for (uint32_t i = 0; i < j; ++i)
        {
            double sum = LU(i, j);
            for (uint32_t k = 0; k < i; ++k)
                sum -= LU(i, k) * LU(k, j);
            LU(i, j) = sum;
        }
        double best = 0.0;
        uint32_t pivot = j;
        // Entries on and below the diagonal are reduced but not yet divided, since the pivot is
        // known only after all of them have been compared.
        for (uint32_t i = j; i < n; ++i)
        {
            double sum = LU(i, j);
            for (uint32_t k = 0; k < j; ++k)
                sum -= LU(i, k) * LU(k, j);
            LU(i, j) = sum;
            const double candidate = scale[i] * std::fabs(sum);
            if (candidate >= best)
            {
                best = candidate;
                pivot = i;
            }
        }
        if (pivot != j)
        {
            double* rowP = LU.GetRow(pivot);
            double* rowJ = LU.GetRow(j);
            for (uint32_t k = 0; k < n; ++k)
                std::swap(rowP[k], rowJ[k]);
            sign = -sign;
            // Only this half of the exchange is needed, because scale[j] is not read again.
            scale[pivot] = scale[j];
        }
        // The entry names the row exchanged with row j at this step. The entries form a sequence
        // of swaps to replay in order, not a finished permutation.
        if (index)
            index[j] = pivot;
        // The negated comparison also rejects a NaN pivot.
        if (!(std::fabs(LU(j, j)) > tolerance))
            return false;
        if (j + 1 < n)
        {
            const double inverse = 1.0 / LU(j, j);
            for (uint32_t i = j + 1; i < n; ++i)
                LU(i, j) *= inverse;
        }
    }
    return true;
}

// LU and index must come from a successful LUDecompose, and index must not be null here. With the
// factors (4, 1), (0, 2), index {1, 1} and b = (2, 5), the exchange gives (5, 2); then x[1] = 2 /
// 2 = 1 and x[0] = (5 - 1) / 4 = 1.
void cDenseMatrix::LUBackSubstitute(const cDenseMatrix& LU, const uint32_t* index, double* b, double* out)
{
    const uint32_t n = LU.m_n;
    double* x = b;
    if (out)
    {
        // The copy requires that out and b do not overlap.
        std::memcpy(out, b, sizeof(double) * n);
        x = out;
    }
    // Forward substitution starts at the first non-zero entry of the permuted right-hand side.
    bool started = false;
    uint32_t first = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Replays exchange i: the displaced value moves to slot p before slot i receives its
        // result.
        const uint32_t p = index[i];
        double sum = x[p];
        x[p] = x[i];
        if (started)
        {
            const double* row = LU.GetRow(i);
            for (uint32_t j = first; j < i; ++j)
                sum -= row[j] * x[j];
        }
        else if (sum != 0.0 || std::isnan(sum))
        {
            started = true;
            first = i;
        }
        x[i] = sum;
    }
    // The test comes before the decrement, so the unsigned counter ends the loop after row 0.
    for (uint32_t i = n; i-- > 0;)
    {
        const double* row = LU.GetRow(i);
        double sum = x[i];
        for (uint32_t j = i + 1; j < n; ++j)
            sum -= row[j] * x[j];
        x[i] = sum / row[i];
    }
}

bool cDenseMatrix::Invert(cDenseMatrix& B, double tolerance) const
{
    const uint32_t n = m_n;
    if (n == 0)
        return false;
    std::unique_ptr<uint32_t[]> index(new (std::nothrow) uint32_t[n]);
    std::unique_ptr<double[]> column(new (std::nothrow) double[n]);
    // Factoring into a separate matrix leaves B untouched if the matrix proves singular, and lets
    // B be this same object.
    cDenseMatrix work;
    if (!index || !column || !work.SetSize(n))
        return false;
    double sign = 1.0;
    if (!LUDecompose(*this, work, sign, index.get(), tolerance))
        return false;
    if (B.m_n != n && !B.SetSize(n))
        return false;
    for (uint32_t j = 0; j < n; ++j)
    {
        for (uint32_t i = 0; i < n; ++i)
            column[i] = (i == j) ? 1.0 : 0.0;
        LUBackSubstitute(work, index.get(), column.get(), nullptr);
        for (uint32_t i = 0; i < n; ++i)
            B(i, j) = column[i];
    }
    return true;
}

bool cDenseMatrix::PolarDecompose(cDenseMatrix& X, double tolerance) const
{
    if (m_n == 0)
        return false;
    X = *this;
    // Assignment reports no failure; an unchanged size is the sign that its allocation failed.
    if (X.m_n != m_n)
        return false;
    cDenseMatrix Y(static_cast<int>(m_n));
    if (!Y.IsValid())
        return false;
    const size_t count = static_cast<size_t>(m_n) * m_n;
    for (int step = 0; step < 10; ++step)
    {
        if (!X.Invert(Y, DBL_EPSILON))
            return false;
        Y.Transpose();
        const double normX = X.FrobeniusNorm();
        // Balances X against its inverse transpose to speed up convergence. For X = 4I, gamma is
        // sqrt(1/16) = 0.25 and the step gives 0.5 * (1 + 1) = 1 on the diagonal, the answer at
        // once; the next step moves nothing and ends the loop. A negative determinant is kept, so
        // the result can be a reflection.
        const double gamma = std::sqrt(Y.FrobeniusNorm() / normX);
        double delta = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            const double next = 0.5 * (gamma * X.m_data[i] + Y.m_data[i] / gamma);
            const double change = X.m_data[i] - next;
            delta += change * change;
            X.m_data[i] = next;
        }
        if (std::sqrt(delta) <= tolerance)
            return true;
    }
    return false;
}

bool cDenseMatrix::Solve(const cLinearSystem& system, double* x, double tolerance)
{
    return system.Solve(x, tolerance);
}

void cDenseMatrix::AddOuterProduct(cLinearSystem& system, const double* row, double value)
{
    system.AddRow(row, value);
}

bool cDenseMatrix::GetMinEigenvector(const cLinearSystem& system, double* out)
{
    return GetMinEigenvector(system.A, out);
}
