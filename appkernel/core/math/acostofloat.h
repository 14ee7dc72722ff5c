#pragma once
// The arc cosine rounded to single precision, as static_cast<float>(std::acos(cosine)) gives it,
// bit for bit, at a fraction of the cost: a polynomial in double precision that lies within a
// known bound of the true angle, and the library's acos only where that bound straddles the
// midpoint between two floats (about one call in a hundred thousand). The angle weights of vertex
// normals need a float angle per triangle corner, tens of millions of them on a scan.

#include <immintrin.h>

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

// c[i] + c[i + 1] x and low + high power on four lanes (a lambda would not take the target).
[[gnu::always_inline, gnu::target("avx")]] inline __m256d Linear(int i, __m256d x)
{
    return _mm256_add_pd(_mm256_set1_pd(kCoefficients[i]), _mm256_mul_pd(_mm256_set1_pd(kCoefficients[i + 1]), x));
}
[[gnu::always_inline, gnu::target("avx")]] inline __m256d Step(__m256d low, __m256d high, __m256d power)
{
    return _mm256_add_pd(low, _mm256_mul_pd(high, power));
}
} // namespace acostofloat

// The arc cosines of the two double lanes, each in [-1, 1], in the two low float lanes (the upper
// two are zero). Always inline, so that the corners of a triangle overlap their polynomials.
[[gnu::always_inline]] inline __m128 AcosToFloatPair(__m128d cosine)
{
    // Estrin's scheme: pairs, then pairs of pairs, so that the terms are formed side by side
    // rather than in one long chain of multiply-adds.
    const __m128d x = _mm_andnot_pd(_mm_set1_pd(-0.0), cosine);
    const __m128d x2 = _mm_mul_pd(x, x), x4 = _mm_mul_pd(x2, x2), x8 = _mm_mul_pd(x4, x4), x16 = _mm_mul_pd(x8, x8);
    const auto linear = [&](int i) {
        return _mm_add_pd(_mm_set1_pd(acostofloat::kCoefficients[i]),
                          _mm_mul_pd(_mm_set1_pd(acostofloat::kCoefficients[i + 1]), x));
    };
    const auto step = [](__m128d low, __m128d high, __m128d power) { return _mm_add_pd(low, _mm_mul_pd(high, power)); };
    const __m128d p03 = step(linear(0), linear(2), x2), p47 = step(linear(4), linear(6), x2);
    const __m128d p8b = step(linear(8), linear(10), x2), pcf = step(linear(12), linear(14), x2);
    const __m128d p07 = step(p03, p47, x4), p8f = step(p8b, pcf, x4);
    const __m128d p = _mm_add_pd(step(p07, p8f, x8), _mm_mul_pd(_mm_set1_pd(acostofloat::kCoefficients[16]), x16));
    const __m128d half = _mm_mul_pd(_mm_sqrt_pd(_mm_sub_pd(_mm_set1_pd(1.0), x)), p);
    // acos(-x) = pi - acos(x).
    const __m128d negative = _mm_cmplt_pd(cosine, _mm_setzero_pd());
    const __m128d angle =
        _mm_or_pd(_mm_and_pd(negative, _mm_sub_pd(_mm_set1_pd(std::numbers::pi), half)), _mm_andnot_pd(negative, half));
    const __m128 low = _mm_cvtpd_ps(_mm_sub_pd(angle, _mm_set1_pd(acostofloat::kBound)));
    const __m128 high = _mm_cvtpd_ps(_mm_add_pd(angle, _mm_set1_pd(acostofloat::kBound)));
    if ((_mm_movemask_ps(_mm_cmpeq_ps(low, high)) & 3) == 3)
        return low;
    alignas(16) double cosines[2];
    alignas(16) float lows[4], highs[4];
    _mm_store_pd(cosines, cosine);
    _mm_store_ps(lows, low);
    _mm_store_ps(highs, high);
    for (int i = 0; i < 2; ++i)
        if (!(lows[i] == highs[i]))
            lows[i] = static_cast<float>(std::acos(cosines[i]));
    return _mm_load_ps(lows);
}

// AcosToFloatPair on four lanes, by the same operations, for processors with AVX (the caller checks).
[[gnu::always_inline, gnu::target("avx")]] inline __m128 AcosToFloatQuad(__m256d cosine)
{
    const __m256d x = _mm256_andnot_pd(_mm256_set1_pd(-0.0), cosine);
    const __m256d x2 = _mm256_mul_pd(x, x), x4 = _mm256_mul_pd(x2, x2), x8 = _mm256_mul_pd(x4, x4);
    const __m256d x16 = _mm256_mul_pd(x8, x8);
    using acostofloat::Linear, acostofloat::Step;
    const __m256d p03 = Step(Linear(0, x), Linear(2, x), x2), p47 = Step(Linear(4, x), Linear(6, x), x2);
    const __m256d p8b = Step(Linear(8, x), Linear(10, x), x2), pcf = Step(Linear(12, x), Linear(14, x), x2);
    const __m256d p07 = Step(p03, p47, x4), p8f = Step(p8b, pcf, x4);
    const __m256d p =
        _mm256_add_pd(Step(p07, p8f, x8), _mm256_mul_pd(_mm256_set1_pd(acostofloat::kCoefficients[16]), x16));
    const __m256d half = _mm256_mul_pd(_mm256_sqrt_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), x)), p);
    const __m256d negative = _mm256_cmp_pd(cosine, _mm256_setzero_pd(), _CMP_LT_OQ);
    const __m256d angle = _mm256_blendv_pd(half, _mm256_sub_pd(_mm256_set1_pd(std::numbers::pi), half), negative);
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(angle, _mm256_set1_pd(acostofloat::kBound)));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(angle, _mm256_set1_pd(acostofloat::kBound)));
    if (_mm_movemask_ps(_mm_cmpeq_ps(low, high)) == 15)
        return low;
    alignas(32) double cosines[4];
    alignas(16) float lows[4], highs[4];
    _mm256_store_pd(cosines, cosine);
    _mm_store_ps(lows, low);
    _mm_store_ps(highs, high);
    for (int i = 0; i < 4; ++i)
        if (!(lows[i] == highs[i]))
            lows[i] = static_cast<float>(std::acos(cosines[i]));
    return _mm_load_ps(lows);
}

// cosine must lie in [-1, 1].
inline float AcosToFloat(double cosine) { return _mm_cvtss_f32(AcosToFloatPair(_mm_set1_pd(cosine))); }
