/*
 * Fits a conic A x^2 + B xy + C y^2 + D x + E y + F = 0 to the points and converts it to centre,
 * axes and angle. Sums over the points are split into quadratic and linear parts, and the linear
 * part is eliminated, which leaves a 3 x 3 eigenproblem for A, B and C. The helpers solve it
 * through the characteristic cubic and row cross products. D, E and F then follow from the same
 * elimination matrix, and each stage that cannot go on throws.
 */
#include "fitting/fitellipsedirect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
using tMatrix3 = double[3][3];

// Builds the inverse from cofactors divided by the determinant; inverse is left untouched on
// failure.
bool InvertByAdjugate(const tMatrix3& m, tMatrix3& inverse)
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // Written as a negated comparison so that a NaN determinant is refused too.
    if (!(std::fabs(det) >= 1e-14))
        return false;
    const double inv = 1.0 / det;
    inverse[0][0] = c00 * inv;
    inverse[1][0] = c01 * inv;
    inverse[2][0] = c02 * inv;
    inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

// Real eigenvalues of a general 3 x 3 matrix: the roots of its characteristic cubic.
std::vector<double> RealEigenvalues(const tMatrix3& k)
{
    const double trace = k[0][0] + k[1][1] + k[2][2];
    const double minors = k[0][0] * k[1][1] - k[0][1] * k[1][0] + k[0][0] * k[2][2] - k[0][2] * k[2][0] +
                          k[1][1] * k[2][2] - k[1][2] * k[2][1];
    const double det = k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) -
                       k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
                       k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
    // lambda^3 - trace lambda^2 + minors lambda - det = 0; lambda = t + trace / 3.
    const double shift = trace / 3.0;
    // The shift removes the squared term and leaves t^3 + p t + q = 0.
    const double p = minors - trace * trace / 3.0;
    const double q = -2.0 * shift * shift * shift + minors * shift - det;
    std::vector<double> roots;
    const double disc = q * q / 4.0 + p * p * p / 27.0;
    if (p < 0.0 && disc <= 0.0)
    {
        // Three real roots, by the cosine formula. For eigenvalues 1, 2 and 3: shift = 2, p = -1,
        // q = 0, r = 1.1547 and phi = 30 degrees, so the roots come out as 3, 2 and 1. The clamp
        // keeps rounding from pushing the argument outside the domain of acos.
        const double r = 2.0 * std::sqrt(-p / 3.0);
        const double phi = std::acos(std::clamp(3.0 * q / (p * r), -1.0, 1.0)) / 3.0;
        for (int i = 0; i < 3; ++i)
            roots.push_back(r * std::cos(phi - 2.0 * M_PI * i / 3.0) + shift);
    }
    else
    {
        // One real root, by Cardano's formula; a complex pair is left out, so callers may get a
        // single value.
        const double s = std::sqrt(std::max(disc, 0.0));
        roots.push_back(std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s) + shift);
    }
    return roots;
}

// A null vector of K - lambda I: the longest cross product of two of its rows.
void Eigenvector(const tMatrix3& k, double lambda, double v[3])
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = k[i][j] - (i == j ? lambda : 0.0);
    // Starting below zero makes the first product always copied, so v is set even when all
    // products vanish. That happens when the rows are all parallel, as for a repeated eigenvalue
    // with several eigenvectors; the zero vector then fails the caller's ellipse condition.
    double best = -1.0;
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
        {
            const double c[3] = {r[a][1] * r[b][2] - r[a][2] * r[b][1], r[a][2] * r[b][0] - r[a][0] * r[b][2],
                                 r[a][0] * r[b][1] - r[a][1] * r[b][0]};
            const double length = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
            if (length > best)
            {
                best = length;
                std::copy(c, c + 3, v);
            }
        }
}
} // namespace

EllipseParameters FitEllipseDirect(const std::vector<std::pair<double, double>>& points)
{
    // A conic has six coefficients but only their ratios matter, so five points are the least that
    // can determine it.
    if (points.size() < 5)
        throw std::runtime_error("Need at least 5 points for ellipse fitting.");
    // Blocks of the 6 x 6 scatter matrix: quadratic by quadratic terms, quadratic by linear, and
    // linear by linear.
    tMatrix3 S1 = {}, S2 = {}, S3 = {};
    for (const auto& [x, y] : points)
    {
        const double q[3] = {x * x, x * y, y * y};
        const double l[3] = {x, y, 1.0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                S1[i][j] += q[i] * q[j];
                S2[i][j] += q[i] * l[j];
                S3[i][j] += l[i] * l[j];
            }
    }
    tMatrix3 S3inv;
    // Collinear points make x, y and 1 linearly dependent, which leaves this block singular.
    if (!InvertByAdjugate(S3, S3inv))
        throw std::runtime_error("S22 is singular; points may be degenerate.");
    // T = -S3^-1 S2^T gives the best D, E and F for any given A, B and C. Putting that back leaves
    // M = S1 + S2 T as the error in A, B and C alone.
    tMatrix3 T = {}, M = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                T[i][j] -= S3inv[i][k] * S2[j][k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            M[i][j] = S1[i][j];
            for (int k = 0; k < 3; ++k)
                M[i][j] += S2[i][k] * T[k][j];
        }
    // C1^-1 M with C1 = [[0, 0, 2], [0, -1, 0], [2, 0, 0]].
    const tMatrix3 K = {{0.5 * M[2][0], 0.5 * M[2][1], 0.5 * M[2][2]},
                        {-M[1][0], -M[1][1], -M[1][2]},
                        {0.5 * M[0][0], 0.5 * M[0][1], 0.5 * M[0][2]}};

    // The ellipse is the eigenvector a with 4 a0 a2 - a1^2 > 0 (Halir and Flusser). Its eigenvalue
    // a^T M a / a^T C1 a is 0 for points exactly on an ellipse, so it cannot be told by a positive
    // eigenvalue. The matrix is not symmetric: the eigenvalues come from its characteristic cubic.
    bool found = false;
    double chosen = 0.0;
    double v[3] = {0.0, 0.0, 0.0};
    for (double lambda : RealEigenvalues(K))
    {
        double candidate[3] = {0.0, 0.0, 0.0};
        Eigenvector(K, lambda, candidate);
        const double condition = 4.0 * candidate[0] * candidate[2] - candidate[1] * candidate[1];
        // The condition does not depend on the candidate's sign or on its positive scale. Should
        // several candidates pass, the smallest eigenvalue wins, as it stands for the smallest
        // error.
        if (condition > 0.0 && (!found || lambda < chosen))
        {
            chosen = lambda;
            std::copy(candidate, candidate + 3, v);
            found = true;
        }
    }
    if (!found)
        throw std::runtime_error("No valid ellipse eigenvalue found; check input points.");
    // The eigenvector's sign is arbitrary; with the quadratic form made positive (A + C > 0) the
    // smaller eigenvalue belongs to the major axis and the angle formula below names it.
    if (v[0] + v[2] < 0.0)
        for (double& c : v)
            c = -c;
    const double A = v[0], B = v[1], C = v[2];
    const double D = T[0][0] * A + T[0][1] * B + T[0][2] * C;
    const double E = T[1][0] * A + T[1][1] * B + T[1][2] * C;
    const double F = T[2][0] * A + T[2][1] * B + T[2][2] * C;
    if (!(B * B - 4.0 * A * C < 0.0))
        throw std::runtime_error("Result is not an ellipse (discriminant >= 0).");

    EllipseParameters e;
    // The centre is where both derivatives of the conic vanish, and f0 is the conic's value there.
    // For (x - 1)^2 / 4 + y^2 = 1, A = 0.25, C = 1, D = -0.5 and F = -0.75: the denominator is 1,
    // the centre (1, 0) and f0 = -1.
    const double denominator = 4.0 * A * C - B * B;
    e.cx = (B * E - 2.0 * C * D) / denominator;
    e.cy = (B * D - 2.0 * A * E) / denominator;
    const double f0 = F - (C * D * D - B * D * E + A * E * E) / denominator;
    // Eigenvalues of [[A, B/2], [B/2, C]]. The example gives half = 0.625 and root = 0.375, hence
    // 0.25 and 1, and semi-axes 2 and 1. The eigenvector's scale cancels in the quotients with f0.
    const double half = (A + C) / 2.0;
    const double root = std::sqrt(std::max(0.0, half * half - (A * C - B * B / 4.0)));
    const double lambdaMinus = half - root, lambdaPlus = half + root;
    e.a = std::sqrt(std::fabs(f0 / lambdaMinus));
    e.b = std::sqrt(std::fabs(f0 / lambdaPlus));
    // Without a mixed term the axes lie along x and y, and the smaller coefficient marks the major
    // one. A circle, with A = C, gets 90 degrees.
    double theta = std::fabs(B) >= 1e-12 ? 0.5 * std::atan2(-B, C - A) : (C > A ? 0.0 : M_PI / 2.0);
    theta *= 180.0 / M_PI;
    if (e.b > e.a)
    {
        std::swap(e.a, e.b);
        theta += 90.0;
    }
    // An axis has no direction, so half turns may be added or taken off freely.
    while (theta < 0.0)
        theta += 180.0;
    while (theta >= 180.0)
        theta -= 180.0;
    e.angle = theta;
    return e;
}

std::ostream& operator<<(std::ostream& stream, const EllipseParameters& ellipse)
{
    stream << "Center    : (" << ellipse.cx << ", " << ellipse.cy << ")\n"
           << "Semi-axes : a=" << ellipse.a << "  b=" << ellipse.b << "\n"
           << "Angle     : " << ellipse.angle << " deg (major axis CCW from +X)\n";
    return stream;
}
