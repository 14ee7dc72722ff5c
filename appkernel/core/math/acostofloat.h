#pragma once
// The arc cosine rounded to single precision, as static_cast<float>(std::acos(cosine)) gives it,
// bit for bit, at a fraction of the cost: a polynomial in double precision that lies within a
// known bound of the true angle, and the library's acos only where that bound straddles the
// midpoint between two floats (about one call in a hundred thousand). The angle weights of vertex
// normals need a float angle per triangle corner, tens of millions of them on a scan.

#include <cmath>
#include <iterator>
#include <numbers>

namespace acostofloat
{
// acos(x) = sqrt(1 - x) P(x) on [0, 1]: P is smooth there (its nearest singularity lies at -1),
// so a Chebyshev interpolation of degree 16 comes within 2e-15 of the angle, rounding included,
// and needs no branch.
constexpr double kCoefficients[] = {
    1.5707963267948954,     -0.21460183660182866,   0.089048622478137898,   -0.050792811847320533,
    0.033681232198168272,   -0.02437365322246755,   0.018666751652338415,   -0.014854289462978544,
    0.012083057280460375,   -0.0098096960242756298, 0.0076416976974388534,  -0.0054043323235331165,
    0.0032500530152205155,  -0.0015461442592397717, 0.00053343203380275164, -0.00011697848169483264,
    1.2131445971917302e-05,
};
static_assert(std::size(kCoefficients) == 17);

// How far the polynomial may lie from the library's acos: a wide margin over the error measured.
constexpr double kBound = 1e-13;
} // namespace acostofloat

// cosine must lie in [-1, 1]. Inline, so that the corners of a triangle overlap their polynomials.
inline float AcosToFloat(double cosine)
{
    // Estrin's scheme: pairs, then pairs of pairs, so that the terms are formed side by side
    // rather than in one long chain of multiply-adds.
    const double x = std::fabs(cosine);
    const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    const double* c = acostofloat::kCoefficients;
    const double p01 = c[0] + c[1] * x, p23 = c[2] + c[3] * x, p45 = c[4] + c[5] * x, p67 = c[6] + c[7] * x;
    const double p89 = c[8] + c[9] * x, pab = c[10] + c[11] * x, pcd = c[12] + c[13] * x, pef = c[14] + c[15] * x;
    const double p03 = p01 + p23 * x2, p47 = p45 + p67 * x2, p8b = p89 + pab * x2, pcf = pcd + pef * x2;
    const double p07 = p03 + p47 * x4, p8f = p8b + pcf * x4;
    const double p = p07 + p8f * x8 + c[16] * x16;
    const double half = std::sqrt(1 - x) * p;
    // acos(-x) = pi - acos(x).
    const double angle = cosine < 0 ? std::numbers::pi - half : half;
    const float low = static_cast<float>(angle - acostofloat::kBound);
    if (low == static_cast<float>(angle + acostofloat::kBound))
        return low;
    return static_cast<float>(std::acos(cosine));
}
