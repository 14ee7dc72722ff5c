#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Which values a constrained cylinder fit holds, three bytes in this order.
struct stCylinderFitFlags
{
    bool directionFixed = false;
    bool pointFixed = false;
    bool radiusFixed = false;
};

// Circular cylinder fit: an axis point c, a unit axis direction d and a radius r; the residual of
// a point p is |(p - c) x d| - r. The fit starts from a general quadric through the points, picks
// the best of several axis directions refined with the direction held (Levenberg-Marquardt), frees
// all parameters (Levenberg-Marquardt) and ends with a simplex refinement of the sum of squares.
// The fitter holds only its points; every refinement translates them by minus the centroid and
// back, so one object serves one fit at a time. The fits mark every point active.
class cNewCylinderFit : public cFitContainer,
                        public tResidualFigures<cNewCylinderFit, const tVector3d&, const tVector3d&, double>
{
public:
    cNewCylinderFit() = default;
    explicit cNewCylinderFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Unconstrained fit. False with fewer than 9 points, an unsolvable quadric or a result that is
    // no cylinder (not finite, zero radius); the outputs are written only on success.
    bool Fit(tVector3d& point, tVector3d& direction, double& radius);
    // Fit with the flagged values held at the given ones (the direction normalised; the others
    // are outputs). No flag: Fit. False when all three are set, with fewer than 9 points, when a
    // held value is unusable (not finite, zero direction) or the estimate fails; the outputs are
    // written only on success, and a held radius comes back bit for bit.
    bool FitConstrained(const stCylinderFitFlags& flags, tVector3d& point, tVector3d& direction, double& radius);

    // Moves the axis point along the axis to the start of the active points' extent less margin /
    // 2 times its length L, and returns L (1 + margin). Without active points: 0, point unchanged.
    double PlaceAtExtent(tVector3d& point, const tVector3d& direction, double margin) const;
    // L (1 + margin) without moving anything.
    double GetLength(const tVector3d& point, const tVector3d& direction, double margin) const;

    // Residual statistics over the active points (GetRMS, GetStdDeviation and GetStdError from
    // tResidualFigures); the direction is normalised first.
    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& point, const tVector3d& direction, double radius) const;
    // count (when given) receives the number of active points; 0 and 0 for none.
    double GetSquaredResidualSum(const tVector3d& point, const tVector3d& direction, double radius,
                                 uint64_t* count) const;
    // Mean |residual|; 0 without active points.
    double GetMeanDeviation(const tVector3d& point, const tVector3d& direction, double radius) const;

    // The stages of the fit, open for callers that want a part of it. Each works on the values
    // passed in and writes them back only when it produced a result.
    // Quadric candidates, principal directions and the free refinement (needs 9 active points).
    bool EstimateInitial(tVector3d& point, tVector3d& direction, double& radius);
    // Levenberg-Marquardt over (point, radius), over (point, direction components, radius) and
    // over (point, spherical angles, radius), every point of the container a residual.
    bool RefineFixedDirection(tVector3d& point, const tVector3d& direction, double& radius, int maxIterations);
    bool RefineFree(tVector3d& point, tVector3d& direction, double& radius, int maxIterations);
    bool RefineSpherical(tVector3d& point, tVector3d& direction, double& radius, int maxIterations);
    // Simplex over (r, theta, phi, point) minimising the sum of squares; skipped (true) when the
    // start already fits to rounding level. status (when given) receives the minimiser's
    // eSimplexStatus, converged for a skipped run.
    bool RefineSimplex(tVector3d& point, tVector3d& direction, double& radius, int maxEvaluations,
                       int* status = nullptr);
    // Simplex over the free values only (same objective); true at once when none is free.
    bool RefineConstrained(const stCylinderFitFlags& flags, tVector3d& point, tVector3d& direction, double& radius,
                           int maxEvaluations);

private:
    // Axis from the quadric: direction t (raw) and g = (G, H, I) / scale; the axis point solves
    // (t t^T - I) c = g. Returns the candidate's mean deviation, FLT_MAX when no axis point
    // could be solved (outputs untouched then).
    double EvaluateAxisCandidate(const tVector3d& t, const tVector3d& g, tVector3d& point, tVector3d& direction,
                                 double& radius);
    // Smallest and largest (p - point) . d over the active points, d normalised; false without any.
    bool GetAxialRange(const tVector3d& point, const tVector3d& direction, double& lo, double& hi) const;
};
