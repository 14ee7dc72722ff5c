/*
 * Computes eigenvalues and eigenvectors of a symmetric matrix by two independent routes,
 * Householder reduction with implicit QL and Jacobi rotations. Both work on copies of the input
 * and hand the vectors over at the end. Column k of the vectors belongs to value k, so sorting
 * moves both together. GetMinEigenvector tries QL first, falls back to Jacobi, and then judges the
 * columns against the original matrix.
 */
#include "appkernel/core/math/eigensymmetric.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

// Computes sqrt(a * a + b * b) with the larger magnitude factored out, so the squares cannot
// overflow on the way. For 3 and 4 the ratio is 0.75 and the result 4 * sqrt(1.5625) = 5.
double Pythag(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB)
    {
        const double ratio = absB / absA;
        return absA * std::sqrt(1.0 + ratio * ratio);
    }
    // Covers two zeros, which would otherwise divide 0 by 0.
    if (absB <= DBL_EPSILON)
        return 0.0;
    const double ratio = absA / absB;
    return absB * std::sqrt(1.0 + ratio * ratio);
}

namespace
{
// Selection sort of d into descending order, moving the columns of Z along; on equal values the
// later index is taken first.
void SortDescending(cDenseMatrix& Z, double* d, uint32_t n)
{
    for (uint32_t i = 0; i + 1 < n; ++i)
    {
        uint32_t k = i;
        for (uint32_t j = i; j < n; ++j)
            if (d[j] >= d[k])
                k = j;
        if (k != i)
        {
            std::swap(d[i], d[k]);
            for (uint32_t r = 0; r < n; ++r)
                std::swap(Z(r, i), Z(r, k));
        }
    }
}

// Householder reduction to tridiagonal form (Z accumulates the transformation, d the diagonal and
// e the off-diagonal), then implicit QL. Z must be a copy of A; false when an eigenvalue needs
// more than 30 iterations.
bool TridiagonalQL(cDenseMatrix& Z, double* d, double* e)
{
    const uint32_t n = Z.GetSize();
    // Rows are reduced from the last upwards, and only the lower triangle is read as matrix data;
    // the upper one collects vectors for the accumulation below. n must be at least 1, which
    // DecomposeQL ensures.
    for (uint32_t i = n - 1; i > 0; --i)
    {
        const uint32_t l = i - 1;
        double h = 0.0;
        double scale = 0.0;
        for (uint32_t k = 0; k <= l; ++k)
            scale += std::fabs(Z(i, k));
        // Nothing to eliminate in this row: h stays 0, and that zero in d[i] later tells the
        // accumulation to skip the reflection.
        if (l == 0 || scale == 0.0)
        {
            e[i] = Z(i, l);
        }
        else
        {
            for (uint32_t k = 0; k <= l; ++k)
            {
                Z(i, k) /= scale;
                h += Z(i, k) * Z(i, k);
            }
            double f = Z(i, l);
            // g takes the sign opposite to f so that f - g adds magnitudes instead of cancelling.
            // For the row part (3, 4), scale is 7, f is 4/7 and g is -5/7, so e[i] becomes -5, the
            // length of the part with its sign turned.
            double g = f > 0.0 ? -std::sqrt(h) : std::sqrt(h);
            e[i] = scale * g;
            h -= f * g;
            Z(i, l) = f - g;
            f = 0.0;
            for (uint32_t j = 0; j <= l; ++j)
            {
                // Keeps the reflection vector divided by h in column i, where the accumulation
                // reads it.
                Z(j, i) = Z(i, j) / h;
                g = 0.0;
                for (uint32_t k = 0; k <= j; ++k)
                    g += Z(j, k) * Z(i, k);
                // Elements right of the diagonal are taken from their mirror images, because the
                // upper triangle is being overwritten.
                for (uint32_t k = j + 1; k <= l; ++k)
                    g += Z(k, j) * Z(i, k);
                e[j] = g / h;
                f += e[j] * Z(i, j);
            }
            const double hh = f / (h + h);
            // Ascending j is required: the inner loop uses e[k] up to k = j, and these must
            // already hold the corrected values.
            for (uint32_t j = 0; j <= l; ++j)
            {
                f = Z(i, j);
                g = e[j] - hh * f;
                e[j] = g;
                for (uint32_t k = 0; k <= j; ++k)
                    Z(j, k) -= f * e[k] + g * Z(i, k);
            }
        }
        d[i] = h;
    }
    d[0] = 0.0;
    e[0] = 0.0;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (d[i] != 0.0)
        {
            for (uint32_t j = 0; j < i; ++j)
            {
                double g = 0.0;
                for (uint32_t k = 0; k < i; ++k)
                    g += Z(i, k) * Z(k, j);
                for (uint32_t k = 0; k < i; ++k)
                    Z(k, j) -= g * Z(k, i);
            }
        }
        // The diagonal is saved before row and column i become those of the identity, which the
        // next, larger block expects.
        d[i] = Z(i, i);
        Z(i, i) = 1.0;
        for (uint32_t j = 0; j < i; ++j)
        {
            Z(j, i) = 0.0;
            Z(i, j) = 0.0;
        }
    }
    // Shifts the off-diagonal so that e[i] couples rows i and i + 1, as the QL loop assumes.
    for (uint32_t i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0.0;

    // An off-diagonal element counts as zero below FLT_EPSILON. For matrices of norm below 1 that
    // absolute bound is scaled down with the norm, so that small covariance matrices are not taken
    // as diagonal before any rotation; an element at the rounding level of its neighbours also
    // counts as zero, since no further rotation can reduce it.
    double norm = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        norm = std::max(norm, std::fabs(d[i]) + std::fabs(e[i]));
    const double threshold = FLT_EPSILON * std::min(1.0, norm);

    for (uint32_t l = 0; l < n; ++l)
    {
        int iterations = 0;
        for (;;)
        {
            // Looks for the first negligible off-diagonal from l on; the block l..m can be treated
            // alone. m == l means that d[l] is an eigenvalue.
            uint32_t m = l;
            for (; m + 1 < n; ++m)
            {
                const double offDiagonal = std::fabs(e[m]);
                if (offDiagonal < threshold || offDiagonal <= DBL_EPSILON * (std::fabs(d[m]) + std::fabs(d[m + 1])))
                    break;
            }
            if (m == l)
                break;
            if (iterations == 30)
                return false;
            ++iterations;
            // Forms the shift from the leading 2 x 2 block; the matching signs keep the
            // denominator away from zero. e[l] is not 0 here, or the search would have stopped at
            // l. For the rows (2, 1) and (1, 2), g becomes 1, s and c are both 0.7071 and p is 1,
            // so one sweep turns d from (2, 2) into (1, 3).
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = Pythag(g, 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? std::fabs(r) : -std::fabs(r)));
            double s = 1.0;
            double c = 1.0;
            double p = 0.0;
            bool leftEarly = false;
            for (uint32_t i = m; i-- > l;)
            {
                const double f = s * e[i];
                const double b = c * e[i];
                r = Pythag(f, g);
                e[i + 1] = r;
                // The rotation is undefined for a vanishing r. The pending correction p is
                // applied, the block is cut at m and the search starts again, skipping the normal
                // end of the sweep.
                if (std::fabs(r) < DBL_EPSILON)
                {
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    leftEarly = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                // The same rotation on columns i and i + 1 of Z keeps the vectors in step with d.
                for (uint32_t k = 0; k < n; ++k)
                {
                    const double t = Z(k, i + 1);
                    Z(k, i + 1) = s * Z(k, i) + c * t;
                    Z(k, i) = c * Z(k, i) - s * t;
                }
            }
            if (leftEarly)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        }
    }
    return true;
}

// Runs the QL solver on a copy of A; on success E and values receive the result.
bool DecomposeQL(const cDenseMatrix& A, cDenseMatrix& E, double* values, bool sortDescending)
{
    const uint32_t n = A.GetSize();
    // Succeeds without writing to E or values.
    if (n == 0)
        return true;
    cDenseMatrix Z(A);
    if (!Z.IsValid())
        return false;
    std::vector<double> d(n), e(n);
    if (!TridiagonalQL(Z, d.data(), e.data()))
        return false;
    if (sortDescending)
        SortDescending(Z, d.data(), n);
    E = std::move(Z);
    std::copy(d.begin(), d.end(), values);
    return true;
}
} // namespace

// values must have room for as many doubles as a has rows. vectors may be the same object as a,
// because the work is done on a copy.
bool EigenDecomposeSymmetric(const cDenseMatrix& a, cDenseMatrix& vectors, double* values, bool sortDescending)
{
    return DecomposeQL(a, vectors, values, sortDescending);
}

bool cDenseMatrix::EigenTridiagonalQL(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending)
{
    std::vector<double> d(A.GetSize());
    cDenseMatrix Z;
    if (!DecomposeQL(A, Z, d.data(), sortDescending))
        return false;
    E = std::move(Z);
    values.SetSize(A.GetSize());
    std::copy(d.begin(), d.end(), values.GetData());
    return true;
}

bool cDenseMatrix::EigenJacobi(const cDenseMatrix& A, cDenseMatrix& E, cDenseVector& values, bool sortDescending)
{
    const uint32_t n = A.GetSize();
    cDenseMatrix W(A);
    cDenseMatrix V(static_cast<int>(n));
    values.SetSize(n);
    // This case also returns true, with all values 0, which is why GetMinEigenvector checks the
    // size of E afterwards.
    if (n == 0 || !W.IsValid() || !V.IsValid())
    {
        E = std::move(V);
        return true;
    }
    for (uint32_t i = 0; i < n; ++i)
        V(i, i) = 1.0;

    // The stopping bound 1e-10 is scaled down for matrices whose elements are all below 1, for the
    // same reason as in the QL solver.
    double largestElement = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            largestElement = std::max(largestElement, std::fabs(A(i, j)));
    const double threshold = 1e-10 * std::min(1.0, largestElement);

    // n > 1 guarantees that element (0, 1) exists; a 1 x 1 matrix is already diagonal.
    for (int rotation = 0; rotation < 1000 && n > 1; ++rotation)
    {
        uint32_t p = 0;
        uint32_t q = 1;
        double largest = std::fabs(W(0, 1));
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i + 1; j < n; ++j)
                if (std::fabs(W(i, j)) > largest)
                {
                    largest = std::fabs(W(i, j));
                    p = i;
                    q = j;
                }
        // The test against 0 is needed for a zero matrix, whose threshold is 0 as well.
        if (largest < threshold || largest == 0.0)
            break;
        // The angle that makes element (p, q) vanish. For the rows (2, 1) and (1, 2) it is 0.5 *
        // atan2(2, 0), or 45 degrees, and the diagonal becomes 1 and 3.
        const double theta = 0.5 * std::atan2(2.0 * W(p, q), W(q, q) - W(p, p));
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        // The old values are saved because both new diagonal elements depend on all three.
        const double wpp = W(p, p);
        const double wqq = W(q, q);
        const double wpq = W(p, q);
        W(p, p) = c * c * wpp - 2.0 * s * c * wpq + s * s * wqq;
        W(q, q) = s * s * wpp + 2.0 * s * c * wpq + c * c * wqq;
        W(p, q) = 0.0;
        W(q, p) = 0.0;
        for (uint32_t k = 0; k < n; ++k)
        {
            // Rows p and q had their mutual elements set above; the vectors in V, however, are
            // rotated for all k.
            if (k != p && k != q)
            {
                const double wkp = W(k, p);
                const double wkq = W(k, q);
                W(k, p) = W(p, k) = c * wkp - s * wkq;
                W(k, q) = W(q, k) = s * wkp + c * wkq;
            }
            const double ekp = V(k, p);
            const double ekq = V(k, q);
            V(k, p) = c * ekp - s * ekq;
            V(k, q) = s * ekp + c * ekq;
        }
    }
    for (uint32_t i = 0; i < n; ++i)
        values[i] = W(i, i);
    if (sortDescending)
        SortDescending(V, values.GetData(), n);
    E = std::move(V);
    return true;
}

bool cDenseMatrix::GetMinEigenvector(const cDenseMatrix& A, double* out)
{
    const uint32_t n = A.GetSize();
    if (n == 0)
        return false;
    cDenseMatrix E(static_cast<int>(n));
    cDenseVector values(n);
    if (!EigenTridiagonalQL(A, E, values, false))
        EigenJacobi(A, E, values, false);
    if (E.GetSize() != n)
        return false;

    // Chosen by the residual |A v|_1 rather than by the eigenvalues: it picks the eigenvalue of
    // smallest magnitude and does not trust values that may be inaccurate.
    double best = DBL_MAX;
    // Stays the choice if no residual compares below the start value, as with NaN.
    uint32_t chosen = n - 1;
    // Counting down with a strict comparison gives ties to the higher column.
    for (uint32_t j = n; j-- > 0;)
    {
        double residual = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            double sum = 0.0;
            for (uint32_t k = 0; k < n; ++k)
                sum += A(i, k) * E(k, j);
            // For an exact eigenvector this sum is the eigenvalue's magnitude times the vector's
            // own sum of magnitudes, so the sign of the eigenvalue does not matter.
            residual += std::fabs(sum);
        }
        if (residual < best)
        {
            best = residual;
            chosen = j;
        }
    }
    for (uint32_t i = 0; i < n; ++i)
        out[i] = E(i, chosen);
    return true;
}
