#pragma once
// What the surface approximation needs from whoever turns a control net and knot vectors into a
// surface: evaluate the current surface during the parameter correction, and take the fitted
// surface at the end. The surface is S(u, v) = sum_i sum_j N_i(u) M_j(v) P(i, j) on [0, 1]^2;
// P(i, j) is element (i, j) of the net (i along u); the knots are given as distinct values with
// their multiplicities. The arrays belong to the caller and are valid only during the call.
//
// During one fit, per correction pass: CreateSurface, Evaluate for every point, ReleaseSurface;
// then SetResult once when the fit succeeded. All calls come from the thread running the fit.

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
    virtual void ReleaseSurface() = 0;
    // The fitted surface; the implementation copies what it keeps.
    virtual void SetResult(const cPointImage& net, const std::vector<double>& knotValuesU,
                           const std::vector<double>& knotValuesV, const std::vector<int>& multiplicitiesU,
                           const std::vector<int>& multiplicitiesV, int degreeU, int degreeV) = 0;
};
} // namespace approximatesurface
