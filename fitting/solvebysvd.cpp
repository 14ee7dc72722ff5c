/*
 * Solves square linear systems through a singular value decomposition, which also copes with
 * singular matrices. DecomposeSVD reduces a copy of A to two diagonals, w and rv1, keeping the
 * reflections in the zeroed parts of that copy. It then unfolds them into V and U, in that order,
 * and rotates rv1 away while applying the same rotations to U and V. SolveBySVD divides by the
 * singular values large enough to keep and overwrites b only at the end.
 */
#include "fitting/solvebysvd.h"

#include <cmath>
#include <vector>

namespace
{
// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Hypotenuse(double a, double b)
{
    const double absA = std::fabs(a), absB = std::fabs(b);
    // Dividing by the larger magnitude keeps the square at or below 1: for 3 and 4, r = 0.75 and 4
    // * sqrt(1.5625) = 5.
    if (absA > absB)
    {
        const double r = absB / absA;
        return absA * std::sqrt(1.0 + r * r);
    }
    // Both values are zero here, and the ratio below would be 0 / 0.
    if (absB == 0.0)
        return 0.0;
    const double r = absA / absB;
    return absB * std::sqrt(1.0 + r * r);
}

// A zero `sign` counts as positive, so a Householder step with f = 0 still gets a nonzero g.
double WithSignOf(double magnitude, double sign) { return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude); }
} // namespace

bool DecomposeSVD(const cDenseMatrix& A, cDenseMatrix& U, cDenseVector& w, cDenseMatrix& V)
{
    const int n = static_cast<int>(A.GetSize());
    if (n == 0)
        return false;
    // U doubles as the working matrix: it starts as A, holds the reflection vectors during the
    // reduction and ends as the left factor.
    U = A;
    if (U.GetSize() != A.GetSize() || !V.SetSize(A.GetSize()))
        return false;
    w.SetSize(A.GetSize());
    std::vector<double> rv1(n, 0.0);
    cDenseMatrix& a = U;
    cDenseMatrix& v = V;

    // Householder reduction to bidiagonal form.
    double g = 0.0, scale = 0.0, anorm = 0.0;
    int l = 0;
    for (int i = 0; i < n; ++i)
    {
        l = i + 1;
        // Stores the superdiagonal element left by the previous row's step; on the first pass both
        // factors are 0, hence rv1[0] = 0.
        rv1[i] = scale * g;
        g = 0.0;
        double s = 0.0;
        scale = 0.0;
        for (int k = i; k < n; ++k)
            scale += std::fabs(a(k, i));
        if (scale != 0.0)
        {
            for (int k = i; k < n; ++k)
            {
                a(k, i) /= scale;
                s += a(k, i) * a(k, i);
            }
            const double f = a(i, i);
            // g takes the sign opposite to f, so f - g cannot cancel and h stays below zero. For a
            // column (3, 4), scale = 7, f = 3/7, s = 25/49 and g = -5/7, which makes w[i] = -5;
            // negative values are turned round after convergence.
            g = -WithSignOf(std::sqrt(s), f);
            const double h = f * g - s;
            a(i, i) = f - g;
            for (int j = l; j < n; ++j)
            {
                double sum = 0.0;
                for (int k = i; k < n; ++k)
                    sum += a(k, i) * a(k, j);
                const double factor = sum / h;
                for (int k = i; k < n; ++k)
                    a(k, j) += factor * a(k, i);
            }
            for (int k = i; k < n; ++k)
                a(k, i) *= scale;
        }
        w[i] = scale * g;
        g = 0.0;
        s = 0.0;
        scale = 0.0;
        if (i != n - 1)
        {
            for (int k = l; k < n; ++k)
                scale += std::fabs(a(i, k));
            if (scale != 0.0)
            {
                for (int k = l; k < n; ++k)
                {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                const double f = a(i, l);
                g = -WithSignOf(std::sqrt(s), f);
                const double h = f * g - s;
                a(i, l) = f - g;
                // The part of rv1 not yet filled serves as scratch space; each entry gets its
                // final superdiagonal value when the outer loop reaches it.
                for (int k = l; k < n; ++k)
                    rv1[k] = a(i, k) / h;
                for (int j = l; j < n; ++j)
                {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += a(j, k) * a(i, k);
                    for (int k = l; k < n; ++k)
                        a(j, k) += sum * rv1[k];
                }
                for (int k = l; k < n; ++k)
                    a(i, k) *= scale;
            }
        }
        // The yardstick for "negligible" below: a value is dropped when adding it to anorm changes
        // nothing.
        anorm = std::fmax(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }

    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; --i)
    {
        // g and l still describe row i + 1 from the previous pass, so the loop must run backwards;
        // the last row has no reflection to apply.
        if (i < n - 1)
        {
            if (g != 0.0)
            {
                // Two divisions instead of one by a(i, l) * g, since that product could underflow.
                for (int j = l; j < n; ++j)
                    v(j, i) = (a(i, j) / a(i, l)) / g;
                for (int j = l; j < n; ++j)
                {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += a(i, k) * v(k, j);
                    for (int k = l; k < n; ++k)
                        v(k, j) += sum * v(k, i);
                }
            }
            for (int j = l; j < n; ++j)
                v(i, j) = v(j, i) = 0.0;
        }
        v(i, i) = 1.0;
        g = rv1[i];
        l = i;
    }

    // Accumulation of the left-hand transformations.
    for (int i = n - 1; i >= 0; --i)
    {
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; ++j)
            a(i, j) = 0.0;
        // With w[i] = 0 there is no reflection to unfold, and the column becomes a unit vector
        // through the 1 added below.
        if (g != 0.0)
        {
            g = 1.0 / g;
            for (int j = l; j < n; ++j)
            {
                double sum = 0.0;
                for (int k = l; k < n; ++k)
                    sum += a(k, i) * a(k, j);
                const double f = (sum / a(i, i)) * g;
                for (int k = i; k < n; ++k)
                    a(k, j) += f * a(k, i);
            }
            for (int j = i; j < n; ++j)
                a(j, i) *= g;
        }
        else
        {
            for (int j = i; j < n; ++j)
                a(j, i) = 0.0;
        }
        a(i, i) += 1.0;
    }

    // Diagonalisation of the bidiagonal form by implicit-shift QR.
    for (int k = n - 1; k >= 0; --k)
    {
        for (int sweep = 1;; ++sweep)
        {
            bool split = true;
            int nm = 0;
            // Finds the start l of the block ending at k that is still coupled. A negligible
            // rv1[l] separates it already; a negligible w[l - 1] leaves `split` true, and rv1[l]
            // must first be rotated away.
            for (l = k; l >= 0; --l)
            {
                nm = l - 1;
                // rv1[0] is always 0, so the scan stops at l = 0 at the latest.
                if (std::fabs(rv1[l]) + anorm == anorm)
                {
                    split = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (split)
            {
                // Cancellation of rv1[l].
                double c = 0.0, s = 1.0;
                // Starting with c = 0 and s = 1 moves the whole of rv1[l] into f and clears it;
                // the rotations then push the remainder along the block, mixing column nm of U
                // with column i.
                for (int i = l; i <= k; ++i)
                {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = w[i];
                    double h = Hypotenuse(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 0; j < n; ++j)
                    {
                        const double y = a(j, nm), z = a(j, i);
                        a(j, nm) = y * c + z * s;
                        a(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k)
            {
                // Flipping the value together with its column of V leaves the product U diag(w)
                // V^T unchanged.
                if (z < 0.0)
                {
                    w[k] = -z;
                    for (int j = 0; j < n; ++j)
                        v(j, k) = -v(j, k);
                }
                break;
            }
            // The 30th pass only tests for convergence, so at most 29 shifted QR steps are made
            // for each value.
            if (sweep == 30)
                return false;
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = rv1[nm];
            double h = rv1[k];
            // The shift comes from the lower end of the block. As l < k, the scan passed rv1[k],
            // w[nm] and w[l] without finding them negligible, and these are the divisors here.
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSignOf(g, f))) - h)) / x;
            double c = 1.0, s = 1.0;
            // Each step rotates columns j and i of V, which puts an unwanted element beside the
            // diagonals, then the same columns of U, which moves it on until it leaves at the
            // block's end.
            for (int j = l; j <= nm; ++j)
            {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = Hypotenuse(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; ++jj)
                {
                    x = v(jj, j);
                    z = v(jj, i);
                    v(jj, j) = x * c + z * s;
                    v(jj, i) = z * c - x * s;
                }
                z = Hypotenuse(f, h);
                w[j] = z;
                // With z = 0 any rotation serves, so the previous c and s are kept.
                if (z != 0.0)
                {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < n; ++jj)
                {
                    y = a(jj, j);
                    z = a(jj, i);
                    a(jj, j) = y * c + z * s;
                    a(jj, i) = z * c - y * s;
                }
            }
            // Cuts the block off at l again and stores the new last pair, which the next pass
            // tests.
            rv1[l] = 0.0;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return true;
}

bool SolveBySVD(const cDenseMatrix& A, cDenseVector& b, double threshold)
{
    const uint32_t n = A.GetSize();
    if (n == 0 || b.GetSize() != n)
        return false;
    cDenseMatrix U, V;
    cDenseVector w;
    if (!DecomposeSVD(A, U, w, V))
        return false;
    double largest = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        largest = std::fmax(largest, w[i]);
    if (!(largest > 0.0))
        return false;
    // For singular values 8, 1 and 1e-12 and a threshold of 1e-10 the cutoff is 8e-10, and the
    // third is left out.
    const double cutoff = threshold * largest;
    // x = V diag(1 / w) U^T b over the values kept.
    std::vector<double> scaled(n, 0.0);
    for (uint32_t j = 0; j < n; ++j)
    {
        // The test for zero matters when threshold is 0: the cutoff is then 0 too and would let a
        // zero divisor through.
        if (w[j] < cutoff || w[j] == 0.0)
            continue;
        double sum = 0.0;
        for (uint32_t i = 0; i < n; ++i)
            sum += U(i, j) * b[i];
        scaled[j] = sum / w[j];
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (uint32_t j = 0; j < n; ++j)
            sum += V(i, j) * scaled[j];
        b[i] = sum;
    }
    return true;
}
