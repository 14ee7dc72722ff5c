/*
 * Evaluates points and first partial derivatives of a tensor-product B-spline surface. Both
 * evaluators check the net against its knots, find the span in each direction, compute the basis
 * values there and let one shared double sum combine them with the control points under those
 * spans. Derivatives use the same sum, with the values of one direction swapped for the slopes in
 * the second row of the basis table. Nothing is cached, so each call repeats the span search.
 */
#include "polylines/bsplinesurface.h"

#include "polylines/bsplineinterpolation.h"

namespace
{
bool NetMatches(int degreeU, int degreeV, const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                const cPointImage& net)
{
    // At least 2p + 2 knots means at least p + 1 control points, so the columns span - p to span
    // read later stay inside the net. With p = 3, 9 knots match a width of 5, and spans 3 and 4
    // read columns 0 to 4.
    return degreeU >= 1 && degreeV >= 1 && net.HasData() && knotsU.size() >= 2 * std::size_t(degreeU) + 2 &&
           knotsV.size() >= 2 * std::size_t(degreeV) + 2 && net.GetWidth() + degreeU + 1 == knotsU.size() &&
           net.GetHeight() + degreeV + 1 == knotsV.size();
}

tVector3d ControlPoint(const cPointImage& net, int i, int j)
{
    const double* p = net.GetPixel(static_cast<unsigned>(i), static_cast<unsigned>(j));
    return tVector3d(p[0], p[1], p[2]);
}

// Sum over l of basisV[l] * (sum over k of basisU[k] * P(su - p + k, sv - q + l)).
tVector3d Combine(const cPointImage& net, int degreeU, int spanU, const double* basisU, int degreeV, int spanV,
                  const double* basisV)
{
    tVector3d sum(0.0, 0.0, 0.0);
    for (int l = 0; l <= degreeV; ++l)
    {
        tVector3d temp(0.0, 0.0, 0.0);
        for (int k = 0; k <= degreeU; ++k)
            temp += ControlPoint(net, spanU - degreeU + k, spanV - degreeV + l) * basisU[k];
        sum += temp * basisV[l];
    }
    return sum;
}
} // namespace

tVector3d& EvaluateSurfacePoint(tVector3d& point, int degreeU, int degreeV, const std::vector<double>& knotsU,
                                const std::vector<double>& knotsV, const cPointImage& net, double u, double v)
{
    point = tVector3d(0.0, 0.0, 0.0);
    if (!NetMatches(degreeU, degreeV, knotsU, knotsV, net))
        return point;
    const int spanU = FindKnotSpan(degreeU, knotsU, u);
    const int spanV = FindKnotSpan(degreeV, knotsV, v);
    std::vector<double> basisU(degreeU + 1), basisV(degreeV + 1);
    // Only the span is clamped, not u: outside the domain the polynomial of the end span is simply
    // continued.
    ComputeBasisFunctions(u, degreeU, knotsU, spanU, basisU.data());
    ComputeBasisFunctions(v, degreeV, knotsV, spanV, basisV.data());
    point = Combine(net, degreeU, spanU, basisU.data(), degreeV, spanV, basisV.data());
    return point;
}

void ComputeBasisDerivatives(int degree, int span, const std::vector<double>& knots, double u,
                             std::vector<double>& table)
{
    const int n = degree + 1;
    // ndu holds basis values on and above the diagonal and knot differences below it.
    std::vector<double> ndu(static_cast<std::size_t>(n) * n), left(n), right(n);
    auto at = [&](int r, int c) -> double& { return ndu[static_cast<std::size_t>(r) * n + c]; };
    at(0, 0) = 1.0;
    for (int j = 1; j <= degree; ++j)
    {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r)
        {
            at(j, r) = right[r + 1] + left[j - r];
            const double temp = at(r, j - 1) / at(j, r);
            at(r, j) = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        at(j, j) = saved;
    }
    table.assign(2 * static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
        table[j] = at(j, degree);
    // dN(r, p) = p * (N(r-1, p-1) / (U[s+r] - U[s+r-p]) - N(r, p-1) / (U[s+r+1] - U[s+r+1-p])).
    for (int r = 0; r < n; ++r)
    {
        // The first function has no left term and the last has no right one. For knots 0 0 0 1 1
        // 1, p = 2, span 2 and u = 0.5, the degree 1 values are 0.5 and 0.5, giving slopes of -1,
        // 0 and 1.
        double d = 0.0;
        if (r >= 1)
            d += at(r - 1, degree - 1) / at(degree, r - 1);
        if (r <= degree - 1)
            d -= at(r, degree - 1) / at(degree, r);
        table[n + r] = d * degree;
    }
}

bool EvaluateSurfaceDerivatives(int degreeU, int degreeV, const std::vector<double>& knotsU,
                                const std::vector<double>& knotsV, const cPointImage& net, double u, double v,
                                tVector3d& alongV, tVector3d& alongU)
{
    alongV = alongU = tVector3d(0.0, 0.0, 0.0);
    if (!NetMatches(degreeU, degreeV, knotsU, knotsV, net))
        return false;
    const int spanU = FindKnotSpan(degreeU, knotsU, u);
    const int spanV = FindKnotSpan(degreeV, knotsV, v);
    std::vector<double> du, dv;
    ComputeBasisDerivatives(degreeU, spanU, knotsU, u, du);
    ComputeBasisDerivatives(degreeV, spanV, knotsV, v, dv);
    // Slopes begin degree + 1 entries into a table; pairing them with the plain values of the
    // other direction gives the partial derivative.
    alongV = Combine(net, degreeU, spanU, du.data(), degreeV, spanV, dv.data() + degreeV + 1);
    alongU = Combine(net, degreeU, spanU, du.data() + degreeU + 1, degreeV, spanV, dv.data());
    return true;
}
