/*
 * Evaluates a cubic tensor-product patch and its normal. Each parameter is clamped, located in a
 * knot span and turned into four basis values and derivatives; the sixteen control points these
 * reach are then blended into the point and both partials. The normal is built from those
 * partials, so a rejected record gives it zero vectors to work on.
 */
#include "subd/patch/patchevaluation.h"

#include <algorithm>
#include <vector>

#include "subd/cage/cimagemem.h"
#include "subd/patch/patchnet.h"

namespace
{
constexpr int Degree = 3;

// Span index k with knots[k] <= t < knots[k + 1] (the last non-empty span at the end).
int FindSpan(const std::vector<double>& knots, int count, double t)
{
    // No span satisfies t < knots[k + 1] at the end of the range. With knots 0, 0, 0, 0, 9, 9, 9,
    // 9 and count 4, t = 9 gives span 3, as does t = 4.
    if (t >= knots[count])
        return count - 1;
    int k = Degree;
    // The >= steps past repeated knots, so empty spans are skipped.
    while (k < count - 1 && t >= knots[k + 1])
        ++k;
    return k;
}

// Basis values and first derivatives of the four functions non-zero on span k.
void Basis(const std::vector<double>& U, int k, double t, double value[4], double derivative[4])
{
    // The diagonal and above hold basis values, column j for degree j; below it lie the knot
    // differences that the derivatives reuse.
    double left[4], right[4], ndu[4][4];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= Degree; ++j)
    {
        left[j] = t - U[k + 1 - j];
        right[j] = U[k + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r)
        {
            ndu[j][r] = right[r + 1] + left[j - r];
            // A zero knot difference contributes nothing instead of dividing by zero.
            const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= Degree; ++j)
        value[j] = ndu[j][Degree];
    for (int r = 0; r <= Degree; ++r)
    {
        // Each derivative is the difference of two quadratic values over their knot differences;
        // the first and last functions have just one of the two. On the 0 to 9 knots at t = 0 this
        // gives -1/3, 1/3, 0, 0.
        double d = 0.0;
        if (r >= 1 && ndu[Degree][r - 1] != 0.0)
            d += ndu[r - 1][Degree - 1] / ndu[Degree][r - 1];
        if (r <= Degree - 1 && ndu[Degree][r] != 0.0)
            d -= ndu[r][Degree - 1] / ndu[Degree][r];
        derivative[r] = Degree * d;
    }
}
} // namespace

stPatchSample EvaluatePatch(const cImageMem& patch, double u, double v)
{
    stPatchSample out;
    const int columns = int(patch.GetGrid().GetWidth()), rows = int(patch.GetGrid().GetHeight());
    // These checks must precede the clamps, which index the knots by the grid size.
    if (columns < 4 || rows < 4 || !patch.GetGrid().HasData() || int(patch.m_knotsU.size()) != columns + 4 ||
        int(patch.m_knotsV.size()) != rows + 4)
        return out;
    u = std::clamp(u, patch.m_knotsU[Degree], patch.m_knotsU[columns]);
    v = std::clamp(v, patch.m_knotsV[Degree], patch.m_knotsV[rows]);
    const int ku = FindSpan(patch.m_knotsU, columns, u), kv = FindSpan(patch.m_knotsV, rows, v);
    double bu[4], dbu[4], bv[4], dbv[4];
    Basis(patch.m_knotsU, ku, u, bu, dbu);
    Basis(patch.m_knotsV, kv, v, bv, dbv);
    for (int a = 0; a <= Degree; ++a)
        for (int b = 0; b <= Degree; ++b)
        {
            // Span k uses control points k - 3 to k, so span 3 starts at index 0.
            const tVector3d p = GetNetPoint(patch, unsigned(kv - Degree + a), unsigned(ku - Degree + b));
            out.point += p * (bv[a] * bu[b]);
            out.du += p * (bv[a] * dbu[b]);
            out.dv += p * (dbv[a] * bu[b]);
        }
    return out;
}

tVector3d EvaluatePatchNormal(const cImageMem& patch, double u, double v)
{
    const stPatchSample s = EvaluatePatch(patch, u, v);
    tVector3d n = CrossProduct(s.du, s.dv);
    n.Normalize();
    return n;
}
