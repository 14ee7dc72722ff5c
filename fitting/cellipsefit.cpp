/*
 * Builds the 6 x 6 scatter of the conic terms over the active points and turns the eigenvector
 * that fits it best into centre, angle and semi-axes. FitActive works relative to the active
 * centroid and adds it back afterwards, because SolveConic sees the matrix alone and answers in
 * those shifted coordinates. GetRMS measures whatever ellipse it is given and does not depend on
 * an earlier fit.
 */
#include "fitting/cellipsefit.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
double Component(const tVector3d& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); }
void SetComponent(tVector3d& p, int i, double value) { (i == 0 ? p.x : (i == 1 ? p.y : p.z)) = value; }
} // namespace

bool cEllipseFit::Fit(int axis, tVector3d& centre, tVector3d& majorDirection, double& a, double& b)
{
    ActivateAllPoints();
    m_axis = axis;
    return FitActive(axis, centre, majorDirection, a, b);
}

bool cEllipseFit::FitActive(int axis, tVector3d& centre, tVector3d& majorDirection, double& a, double& b)
{
    m_axis = axis;
    // Set before the first check, so every later return of false leaves these failure values in
    // place.
    centre = Zero3d;
    majorDirection = Zero3d;
    a = -DBL_MAX;
    b = -DBL_MAX;
    if (axis < 0 || axis > 2 || GetPointCount() < 5)
        return false;
    const int i = (axis + 1) % 3;
    const int j = (axis + 2) % 3;
    // The scatter holds fourth powers of the coordinates. A point at u = 1000 would add 1e12
    // beside the 1 of the constant term; measured from the centroid, the terms stay closer in
    // size.
    const tVector3d c = GetActiveCentroid();
    cDenseMatrix M(6);
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            const double u = Component(p.position, i) - Component(c, i);
            const double v = Component(p.position, j) - Component(c, j);
            const double row[6] = {u * u, u * v, v * v, u, v, 1.0};
            for (uint32_t r = 0; r < 6; ++r)
                for (uint32_t s = 0; s < 6; ++s)
                    M(r, s) += row[r] * row[s];
        }
    double uc = 0.0, vc = 0.0, angle = 0.0, semiA = 0.0, semiB = 0.0, residual = 0.0;
    if (!SolveConic(M, uc, vc, angle, semiA, semiB, residual))
        return false;
    SetComponent(centre, i, uc + Component(c, i));
    SetComponent(centre, j, vc + Component(c, j));
    SetComponent(centre, axis, 0.0);
    SetComponent(majorDirection, i, std::cos(angle));
    SetComponent(majorDirection, j, std::sin(angle));
    SetComponent(majorDirection, axis, 0.0);
    a = semiA;
    b = semiB;
    return true;
}

bool cEllipseFit::SolveConic(const cDenseMatrix& scatter, double& uc, double& vc, double& angle, double& a, double& b,
                             double& residual)
{
    residual = FLT_MAX;
    if (scatter.GetSize() != 6)
        return false;
    double x[6];
    if (!cDenseMatrix::GetMinEigenvector(scatter, x))
        return false;
    const double A = x[0], B = x[1], C = x[2], D = x[3], E = x[4], F = x[5];
    const double delta = B * B - 4.0 * A * C;
    // Only a negative discriminant gives an ellipse. The negated test also rejects NaN, and it
    // keeps the divisors below away from zero.
    if (!(delta < 0.0))
        return false;
    const double G = A * E * E + C * D * D - B * D * E + delta * F;
    const double s = std::sqrt((A - C) * (A - C) + B * B);
    // Negative radicands mean an imaginary ellipse (or a point): no ellipse, not NaN semi-axes.
    const double radicandA = 2.0 * G * ((A + C) + s);
    const double radicandB = 2.0 * G * ((A + C) - s);
    if (!(radicandA > 0.0) || !(radicandB > 0.0))
        return false;
    // delta is negative, so the minus sign makes the lengths positive. For u^2 / 4 + v^2 = 1 (A =
    // 0.25, C = 1, F = -1), delta = -1, G = 1 and s = 0.75; the radicands are 4 and 1, the
    // semi-axes 2 and 1.
    double semiA = -std::sqrt(radicandA) / delta;
    double semiB = -std::sqrt(radicandB) / delta;
    if (!std::isfinite(semiA) || !std::isfinite(semiB))
        return false;
    uc = (B * E - 2.0 * C * D) / (4.0 * A * C - B * B);
    vc = (B * D - 2.0 * A * E) / (4.0 * A * C - B * B);
    double theta = 0.0;
    if (std::fabs(B) >= 1e-12)
        theta = std::atan2(-B, C - A) * 0.5;
    else
        theta = C > A ? 0.0 : 1.5707963267948966;
    // An eigenvector's sign is arbitrary, and negating it exchanges the two radicands and turns
    // theta by a quarter turn. The example above, negated, gives 1 and 2 at pi / 2; the swap makes
    // that 2 and 1 at pi, the same axis line.
    if (semiB > semiA)
    {
        std::swap(semiA, semiB);
        theta += 1.5707963267948966;
    }
    a = semiA;
    b = semiB;
    angle = theta;
    double sum = 0.0;
    for (uint32_t r = 0; r < 6; ++r)
    {
        double row = 0.0;
        for (uint32_t k = 0; k < 6; ++k)
            row += scatter(r, k) * x[k];
        sum += std::fabs(row);
    }
    residual = sum;
    return true;
}

double cEllipseFit::GetRMS(int axis, const tVector3d& centre, const tVector3d& majorDirection, double a, double b) const
{
    if (axis < 0 || axis > 2)
        return FLT_MAX;
    const int i = (axis + 1) % 3;
    const int j = (axis + 2) % 3;
    // Used directly as cosine and sine, so majorDirection must have unit length in the plane.
    const double c = Component(majorDirection, i), s = Component(majorDirection, j);
    double sum = 0.0;
    uint64_t k = 0;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            const double dx = Component(p.position, i) - Component(centre, i);
            const double dy = Component(p.position, j) - Component(centre, j);
            const double xr = c * dx + s * dy, yr = c * dy - s * dx;
            // Dimensionless, not a distance: a point on the major axis at 1.1 a gives 1.21 - 1 =
            // 0.21 whatever the size of a.
            const double e = xr * xr / (a * a) + yr * yr / (b * b) - 1.0;
            sum += e * e;
            ++k;
        }
    return k ? std::sqrt(sum / static_cast<double>(k)) : 0.0;
}
