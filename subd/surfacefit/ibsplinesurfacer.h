#pragma once
// What the surface approximation needs from whoever turns a control net and knot vectors into a
// surface: evaluate the current surface during the parameter correction, and take the fitted
// surface at the end. The surface is S(u, v) = sum_i sum_j N_i(u) M_j(v) P(i, j) on [0, 1]^2;
// P(i, j) is element (i, j) of the net (i along u); the knots are given as distinct values with
// their multiplicities. The arrays belong to the caller and are valid only during the call.
//
// During one fit, per correction pass: CreateSurface, EvaluateAllThen over the points,
// ReleaseSurface; then SetResult once when the fit succeeded. All calls come from the thread running
// the fit.

#include <cstddef>
#include <functional>
#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/math/tvector3.h"

namespace approximatesurface
{
class IBSplineSurfacer
{
public:
    virtual ~IBSplineSurfacer() = default;

    virtual void CreateSurface(const cPointImage& net, const std::vector<double>& knotValuesU,
                               const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                               const std::vector<int>& multiplicitiesV, int degreeU, int degreeV) = 0;
    // S, dS/du, dS/dv, d2S/du2 and d2S/dv2 at (u, v) of the surface of the last CreateSurface.
    // The caller zeroes all six outputs first; the sixth is not read.
    virtual void Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv, tVector3d* duu,
                          tVector3d* dvv, tVector3d* unused) = 0;
    // Evaluate at (params[k].x, params[k].y) into out[5 k] .. out[5 k + 4] (S, Su, Sv, Suu, Svv) for
    // every k < count. By default point by point on the calling thread; a surfacer whose surface
    // may be read from several threads at once can spread the points over workers.
    virtual void EvaluateAll(const tVector3d* params, std::size_t count, tVector3d* out)
    {
        for (std::size_t k = 0; k < count; ++k)
        {
            tVector3d* o = out + 5 * k;
            tVector3d unused;
            for (int i = 0; i < 5; ++i)
                o[i] = tVector3d();
            Evaluate(params[k].x, params[k].y, &o[0], &o[1], &o[2], &o[3], &o[4], &unused);
        }
    }
    // EvaluateAll, and visit(begin, end) for ranges that together cover [0, count) once, each after
    // its own points are evaluated. By default visit(0, count) after EvaluateAll on the calling
    // thread; a surfacer that spreads the points over workers may visit each range on the worker
    // that evaluated it, so visit must allow disjoint ranges at once.
    virtual void EvaluateAllThen(const tVector3d* params, std::size_t count, tVector3d* out,
                                 const std::function<void(std::size_t begin, std::size_t end)>& visit)
    {
        EvaluateAll(params, count, out);
        visit(0, count);
    }
    virtual void ReleaseSurface() = 0;
    // The fitted surface; the implementation copies what it keeps.
    virtual void SetResult(const cPointImage& net, const std::vector<double>& knotValuesU,
                           const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                           const std::vector<int>& multiplicitiesV, int degreeU, int degreeV) = 0;
};
} // namespace approximatesurface
