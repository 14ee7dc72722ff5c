/*
 * Evaluates tensor-product B-spline surfaces from a control net and two knot vectors, and measures
 * how far a point lies from a stored result surface. Two surfaces are held side by side:
 * CreateSurface fills the one that Evaluate and the batch calls read, SetResult the one behind
 * EvaluateResult and ProjectOntoResult. Both go through the same path: find the knot span, compute
 * the non-zero basis values, then sum the control points they touch in Combine. SetResult also
 * samples a seed grid, from which the projection without a start takes its first guess, so that
 * grid has to be rebuilt or cleared whenever the result changes.
 */
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "appkernel/core/system/parallelfor.h"

namespace approximatesurface
{
void cBSplineSurfaceEvaluator::stSurface::Set(const cPointImage& image, const std::vector<double>& knotValuesU,
                                              const std::vector<double>& knotValuesV,
                                              const std::vector<int>& multiplicitiesU,
                                              const std::vector<int>& multiplicitiesV, int degreeU, int degreeV)
{
    // The basis works with orders, hence degree + 1.
    basisU = BSplineBasis(knotValuesU, multiplicitiesU, degreeU + 1);
    basisV = BSplineBasis(knotValuesV, multiplicitiesV, degreeV + 1);
    countU = image.GetWidth();
    countV = image.GetHeight();
    // A degree below 32 means an order of at most 32, which keeps the (2 + 1) * k basis values
    // within the 3 * 32 stack arrays of the evaluation. The function counts must match the net, or
    // Combine would index outside it.
    valid = degreeU >= 0 && degreeV >= 0 && degreeU < 32 && degreeV < 32 && image.HasData() &&
            basisU.GetFunctionCount() == int(countU) && basisV.GetFunctionCount() == int(countV) && countU > 0 &&
            countV > 0;
    // Cleared before the early return, so a rejected surface does not keep the points of the one
    // before.
    net.clear();
    if (!valid)
        return;
    net.resize(std::size_t(countU) * countV);
    for (unsigned i = 0; i < countU; ++i)
        for (unsigned j = 0; j < countV; ++j)
        {
            const double* p = image.GetPixel(i, j);
            // v runs fastest: with countV = 5, P(2, 3) lands at 2 * 5 + 3 = 13.
            net[std::size_t(i) * countV + j] = tVector3d(p[0], p[1], p[2]);
        }
}

void cBSplineSurfaceEvaluator::stSurface::Evaluate(double u, double v, tVector3d* out, int derivatives) const
{
    // Derivatives 0, 1 and 2 give 1, 3 and 5 outputs. Combine adds onto them, so they must start
    // at zero, and an invalid surface returns these zeros.
    for (int i = 0; i <= 2 * derivatives; ++i)
        out[i] = tVector3d();
    if (!valid)
        return;
    const int spanU = basisU.FindSpan(u), spanV = basisV.FindSpan(v);
    // EvaluateNonZero writes all (derivatives + 1) k values.
    std::array<double, 3 * 32> nu, nv;
    basisU.EvaluateNonZero(spanU, u, derivatives, nu.data());
    basisV.EvaluateNonZero(spanV, v, derivatives, nv.data());
    // The run-time choice is made once here, so the inner loops carry no derivative tests.
    if (derivatives == 0)
        Combine<0>(spanU, spanV, nu.data(), nv.data(), out);
    else if (derivatives == 1)
        Combine<1>(spanU, spanV, nu.data(), nv.data(), out);
    else
        Combine<2>(spanU, spanV, nu.data(), nv.data(), out);
}

void cBSplineSurfaceEvaluator::stSurface::EvaluatePair(const tVector3d params[2], tVector3d out[10]) const
{
    // out is cleared for both points, since Combine accumulates. Only x and y of each parameter
    // are read, as u and v.
    for (int i = 0; i < 10; ++i)
        out[i] = tVector3d();
    if (!valid)
        return;
    const int spansU[2] = {basisU.FindSpan(params[0].x), basisU.FindSpan(params[1].x)};
    const int spansV[2] = {basisV.FindSpan(params[0].y), basisV.FindSpan(params[1].y)};
    const double us[2] = {params[0].x, params[1].x}, vs[2] = {params[0].y, params[1].y};
    std::array<double, 3 * 32> nu0, nu1, nv0, nv1;
    basisU.EvaluateNonZeroPair(spansU, us, 2, nu0.data(), nu1.data());
    basisV.EvaluateNonZeroPair(spansV, vs, 2, nv0.data(), nv1.data());
    Combine<2>(spansU[0], spansV[0], nu0.data(), nv0.data(), out);
    Combine<2>(spansU[1], spansV[1], nu1.data(), nv1.data(), out + 5);
}

template <int Derivatives>
void cBSplineSurfaceEvaluator::stSurface::Combine(int spanU, int spanV, const double* nu, const double* nv,
                                                  tVector3d* out) const
{
    const int ku = basisU.GetOrder(), kv = basisV.GetOrder();
    // The k functions that are non-zero on a span end at the span's own index: order 4 and span 5
    // use control points 2 to 5.
    const int firstU = spanU - ku + 1, firstV = spanV - kv + 1;
    for (int a = 0; a < ku; ++a)
    {
        // Column sums over v: value, first and second derivative in v.
        tVector3d c0, c1, c2;
        // The v neighbours of one u index are adjacent in the net, so a single pointer serves the
        // whole inner loop.
        const tVector3d* row = &net[std::size_t(firstU + a) * countV + std::size_t(firstV)];
        for (int b = 0; b < kv; ++b)
        {
            // nv holds kv values, then kv first derivatives, then kv second derivatives. Summing
            // over v first lets c0 serve S, Su and Suu without another pass over the row.
            c0 += row[b] * nv[b];
            if constexpr (Derivatives >= 1)
                c1 += row[b] * nv[kv + b];
            if constexpr (Derivatives >= 2)
                c2 += row[b] * nv[2 * kv + b];
        }
        out[0] += c0 * nu[a];
        if constexpr (Derivatives >= 1)
        {
            out[1] += c0 * nu[ku + a];
            out[2] += c1 * nu[a];
        }
        if constexpr (Derivatives >= 2)
        {
            out[3] += c0 * nu[2 * ku + a];
            out[4] += c2 * nu[a];
        }
    }
}

void cBSplineSurfaceEvaluator::CreateSurface(const cPointImage& net, const std::vector<double>& knotValuesU,
                                             const std::vector<double>& knotValuesV,
                                             const std::vector<int>& multiplicitiesU,
                                             const std::vector<int>& multiplicitiesV, int degreeU, int degreeV)
{
    ++m_CreateCount;
    m_Surface.Set(net, knotValuesU, knotValuesV, multiplicitiesU, multiplicitiesV, degreeU, degreeV);
}

void cBSplineSurfaceEvaluator::Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv,
                                        tVector3d* duu, tVector3d* dvv, tVector3d*)
{
    // All five outputs are computed even when some targets are null; the last parameter is
    // ignored.
    ++m_EvaluateCount;
    tVector3d out[5];
    m_Surface.Evaluate(u, v, out);
    tVector3d* targets[5] = {point, du, dv, duu, dvv};
    for (int i = 0; i < 5; ++i)
        if (targets[i])
            *targets[i] = out[i];
}

void cBSplineSurfaceEvaluator::EvaluateAll(const tVector3d* params, std::size_t count, tVector3d* out)
{
    EvaluateAllThen(params, count, out, [](std::size_t, std::size_t) {});
}

// out needs room for 5 * count vectors, point k filling 5 * k to 5 * k + 4. visit runs inside the
// parallel tasks, so it must tolerate calls for different ranges at the same time.
void cBSplineSurfaceEvaluator::EvaluateAllThen(const tVector3d* params, std::size_t count, tVector3d* out,
                                               const std::function<void(std::size_t begin, std::size_t end)>& visit)
{
    // Counted once before the tasks start, so the workers do not write to the shared counter.
    m_EvaluateCount += unsigned(count);
    // A task of fewer points would cost more to start than it saves, and more tasks than workers
    // leave the last round to a few of them.
    constexpr std::size_t PointsPerTask = 1024;
    // 500 points give 0 and are raised to one task; 10000 give 9, or the thread count if that is
    // lower.
    const auto parts = std::uint32_t(std::clamp<std::size_t>(count / PointsPerTask, 1, GetParallelThreadCount()));
    ParallelForRanges(std::uint32_t(count), parts, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        std::size_t k = begin;
        // A range of 0 to 5 takes the pairs 0-1 and 2-3, and point 4 is left for the single
        // evaluation.
        for (; k + 1 < end; k += 2)
            m_Surface.EvaluatePair(params + k, out + 5 * k);
        if (k < end)
            m_Surface.Evaluate(params[k].x, params[k].y, out + 5 * k);
        visit(begin, end);
    });
}

void cBSplineSurfaceEvaluator::ReleaseSurface()
{
    ++m_ReleaseCount;
    // The empty surface is invalid, so later evaluations give zeros. The stored result is
    // untouched.
    m_Surface = stSurface();
}

void cBSplineSurfaceEvaluator::SetResult(const cPointImage& net, const std::vector<double>& knotValuesU,
                                         const std::vector<double>& knotValuesV,
                                         const std::vector<int>& multiplicitiesU,
                                         const std::vector<int>& multiplicitiesV, int degreeU, int degreeV)
{
    m_Result.Set(net, knotValuesU, knotValuesV, multiplicitiesU, multiplicitiesV, degreeU, degreeV);
    m_HasResult = m_Result.valid;
    // Old seeds go before the early return; otherwise a rejected result would leave the grid of
    // the previous surface.
    m_SeedGrid.clear();
    if (!m_HasResult)
        return;
    constexpr int seeds = (SeedSteps + 1) * (SeedSteps + 1);
    const double none = std::numeric_limits<double>::quiet_NaN();
    // 17 * 17 = 289 seeds fill 145 pairs with one lane to spare.
    m_SeedGrid.assign((seeds + 1) / 2, stSeedPair{{none, none}, {none, none}, {none, none}});
    for (int s = 0; s < seeds; ++s)
    {
        // The inner division and remainder are integer ones: seed 20 is row 1, column 3, so u =
        // 1/16 and v = 3/16.
        const tVector3d q =
            EvaluateResult(double(s / (SeedSteps + 1)) / SeedSteps, double(s % (SeedSteps + 1)) / SeedSteps);
        stSeedPair& pair = m_SeedGrid[std::size_t(s / 2)];
        pair.x[s % 2] = q.x;
        pair.y[s % 2] = q.y;
        pair.z[s % 2] = q.z;
    }
}

void cBSplineSurfaceEvaluator::ClearResult()
{
    m_Result = stSurface();
    m_HasResult = false;
    m_SeedGrid.clear();
}

tVector3d cBSplineSurfaceEvaluator::EvaluateResult(double u, double v) const
{
    tVector3d point;
    // With derivatives 0 a single vector is written, so the address of one point is enough.
    m_Result.Evaluate(u, v, &point, 0);
    return point;
}

double cBSplineSurfaceEvaluator::ProjectOntoResult(const tVector3d& p, double& u, double& v) const
{
    // The point and its first derivatives: the values are those of the full evaluation.
    tVector3d out[3];
    for (int step = 0; step < 20; ++step)
    {
        m_Result.Evaluate(u, v, out, 1);
        const tVector3d r = p - out[0];
        // The 2 x 2 normal equations of the linearised distance, solved by Cramer's rule. With a =
        // 4, b = 0, c = 1, Su.r = 2 and Sv.r = 0.5, det is 4 and both steps are 0.5.
        const double a = out[1].Dot(out[1]), b = out[1].Dot(out[2]), c = out[2].Dot(out[2]);
        const double det = a * c - b * b;
        // Written as a negation so that NaN stops the loop as well as zero. Without a valid result
        // the derivatives are zero, so it stops at once with u and v unchanged.
        if (!(std::fabs(det) > 0.0))
            break;
        const double du = (c * out[1].Dot(r) - b * out[2].Dot(r)) / det;
        const double dv = (a * out[2].Dot(r) - b * out[1].Dot(r)) / det;
        u = std::clamp(u + du, 0.0, 1.0);
        v = std::clamp(v + dv, 0.0, 1.0);
        // The test looks at the steps before clamping, so a foot point held at the border can run
        // through all 20 rounds.
        if (std::fabs(du) < 1e-12 && std::fabs(dv) < 1e-12)
            break;
    }
    // The last step moved u and v after out[0] was computed, so the point is evaluated again.
    m_Result.Evaluate(u, v, out, 0);
    return std::sqrt((out[0] - p).LengthSquared());
}

double cBSplineSurfaceEvaluator::ProjectOntoResult(const tVector3d& p) const
{
    // The first nearest seed in seed order: each lane keeps the first nearest of its own seeds,
    // then the nearer lane wins, the earlier seed on a tie. Without a result the start does not
    // matter.
    const tSeedPair px{p.x, p.x}, py{p.y, p.y}, pz{p.z, p.z};
    using tSeedIndex = long long __attribute__((vector_size(16)));
    tSeedPair best{HUGE_VAL, HUGE_VAL};
    // Lane 0 walks the even seeds and lane 1 the odd ones; -1 means nothing nearer was found yet.
    tSeedIndex nearest{-1, -1}, seed{0, 1};
    for (const stSeedPair& pair : m_SeedGrid)
    {
        const tSeedPair dx = pair.x - px, dy = pair.y - py, dz = pair.z - pz;
        const tSeedPair d = dx * dx + dy * dy + dz * dz;
        // The comparison gives a mask per lane, and the selections below use it lane by lane.
        // Being strict, it keeps the earlier seed on equal distances and rejects NaN.
        const tSeedIndex nearer = d < best;
        best = nearer ? d : best;
        nearest = nearer ? seed : nearest;
        seed += 2;
    }
    // If seed 4 in lane 0 and seed 3 in lane 1 are equally near, lane 1 wins because 3 < 4.
    const int lane = best[1] < best[0] || (best[1] == best[0] && nearest[1] >= 0 && nearest[1] < nearest[0]) ? 1 : 0;
    double u = 0.5, v = 0.5;
    if (nearest[lane] >= 0)
    {
        // The inverse of the seed numbering in SetResult; both must change together.
        u = double(nearest[lane] / (SeedSteps + 1)) / SeedSteps;
        v = double(nearest[lane] % (SeedSteps + 1)) / SeedSteps;
    }
    // The steps refine locally, so the chosen seed decides which foot point is reached. The
    // parameters found are dropped.
    return ProjectOntoResult(p, u, v);
}
} // namespace approximatesurface
