/*
 * Fits a general quadric to the active points and reads an axis direction from its coefficients.
 * Fit solves for the nine coefficients s about the centroid, then ranks the squared terms into k,
 * j and m. MixedTermDirection needs that ranking and s, so Fit must succeed first.
 */
#include "fitting/staxisquadric.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/solvegaussjordan.h"
#include "fitting/choleskysolve.h"

namespace
{
double& Component(tVector3d& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
} // namespace

bool stAxisQuadric::Fit(cFitContainer& container)
{
    const tVector3d c = container.GetCentroid();
    stNormalEquations system(9);
    if (!system.IsValid())
        return false;
    // Only the upper triangle is summed and then mirrored: the same sums as A += x x^T in full.
    double* a = system.A.GetData();
    for (const tFitPoint& p : container.GetPoints())
    {
        if (!p.active)
            continue;
        const float x = static_cast<float>(p.position.x - c.x);
        const float y = static_cast<float>(p.position.y - c.y);
        const float z = static_cast<float>(p.position.z - c.z);
        // The coefficients are sought so that row . s = 1 at each point. The minus signs make s[3]
        // to s[5] the negated off-diagonal elements of the quadric's matrix.
        const float row[9] = {x * x,         y * y,    z * z,    -2.0f * x * y, -2.0f * x * z,
                              -2.0f * y * z, 2.0f * x, 2.0f * y, 2.0f * z};
        for (int i = 0; i < 9; ++i)
        {
            const double ri = row[i];
            double* line = a + i * 9;
            for (int jj = i; jj < 9; ++jj)
                line[jj] += ri * static_cast<double>(row[jj]);
            system.b[i] += ri;
        }
    }
    for (int i = 0; i < 9; ++i)
        for (int jj = 0; jj < i; ++jj)
            a[i * 9 + jj] = a[jj * 9 + i];

    if (!SolveGaussJordan(system, s, 1e-10) && !SolveCholesky(system, s, DBL_EPSILON))
        return false;

    const double A = std::fabs(s[0]), B = std::fabs(s[1]), C = std::fabs(s[2]);
    // Equal magnitudes give no order; the fit still succeeds, and MixedTermDirection asks
    // HasAxisOrder before indexing.
    if (A == B && B == C)
    {
        k = j = m = -1;
        return true;
    }
    // k is the smallest magnitude, j the largest, m the one left. Ties still keep them apart: 2,
    // 2, 1 gives k = 2, j = 0, m = 1.
    k = (B >= A && C >= A) ? 0 : (C < B ? 2 : 1);
    j = (A >= B && A >= C) ? 0 : (B < C ? 2 : 1);
    m = 3 - k - j;
    return true;
}

// The order of a and b does not matter, but they must differ.
double stAxisQuadric::Mixed(int a, int b) const
{
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    if (lo == 0)
        return hi == 1 ? s[3] : s[4];
    return s[5];
}

bool stAxisQuadric::MixedTermDirection(tVector3d& u, double& sigma) const
{
    if (!HasAxisOrder())
        return false;
    const double sk = s[k], sj = s[j];
    const double ojm = Mixed(j, m), okm = Mixed(k, m), ojk = Mixed(j, k);
    const double den = ojm * ojm * sk - okm * okm * sj;
    if (!(std::fabs(den) > DBL_EPSILON))
        return false;
    // For a matrix sigma * (I - u u^T), q is the square of u's k component. With s = (13, 45, 40,
    // 12, 18, 6), q = 36/49, sigma = 49 and u = (6, 2, 3) / 7.
    const double q = okm * okm * (sk - sj) / den;
    if (!(q > 0.0))
        return false;
    tVector3d result;
    const double uk = std::sqrt(q);
    const double scale = sk / (1.0 - uk * uk);
    Component(result, k) = uk;
    Component(result, j) = ojk / (uk * scale);
    Component(result, m) = okm / (uk * scale);
    // Also catches uk = 1, where the division for scale has a zero divisor; u and sigma are then
    // left untouched.
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z) || !std::isfinite(scale))
        return false;
    u = result;
    sigma = scale;
    return true;
}
