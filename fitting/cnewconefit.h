#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Which values a constrained cone fit holds, three bytes in this order (not the cylinder's order).
struct stConeFitFlags
{
    // The apex may move only along the axis through the given point.
    bool apexOnLine = false;
    bool directionFixed = false;
    bool angleFixed = false;
};

// Right circular cone fit: apex a, unit axis direction d from the apex into the cone and half-angle
// alpha (radians). With f the foot of a point p on the axis, rho = |p - f| and h = |f - a|, the
// residual is rho - h tan(alpha); h is unsigned, so points behind the apex are measured against
// the mirrored nappe. Candidate axes come from a general quadric through the points and from their
// principal directions; apex and angle from the points' spread about each axis; every refinement
// is a simplex. The fitter holds only its points, translated by minus the centroid and back
// during each refinement; the fits mark every point active.
class cNewConeFit : public cFitContainer,
                    public tResidualFigures<cNewConeFit, const tVector3d&, const tVector3d&, double>
{
public:
    cNewConeFit() = default;
    explicit cNewConeFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Unconstrained fit. False with fewer than 9 points, when no candidate axis gives a cone or
    // the result is no cone (not finite, half-angle not strictly between 0 and pi / 2); the outputs
    // are written only on success.
    bool Fit(tVector3d& apex, tVector3d& direction, double& angle);
    // Fit with the flagged values held: for apexOnLine, apex is a point of the axis and the fitted
    // apex lies on the axis through it; a held direction is normalised and reversed when needed so
    // that it points into the cone; a held angle comes back bit for bit. No flag: Fit. False when
    // all three are set, with fewer than 9 points, when a held value is unusable or the estimate
    // fails; the outputs are written only on success.
    bool FitConstrained(const stConeFitFlags& flags, tVector3d& apex, tVector3d& direction, double& angle);

    // L (1 + margin / 2) for the extent L of the active points along the axis; 0 without any.
    double GetLength(const tVector3d& apex, const tVector3d& direction, double margin) const;
    // The distance from the apex to the nearer end of that extent; 0 without active points.
    double GetStartOffset(const tVector3d& apex, const tVector3d& direction) const;

    // Residual statistics over the active points (GetRMS, GetStdDeviation and GetStdError from
    // tResidualFigures); the direction is normalised first.
    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& apex, const tVector3d& direction, double angle) const;
    double GetSquaredResidualSum(const tVector3d& apex, const tVector3d& direction, double angle,
                                 uint64_t* count) const;
    // Mean |residual|; FLT_MAX without active points.
    double GetMeanDeviation(const tVector3d& apex, const tVector3d& direction, double angle) const;

    // The stages of the fit. Each writes its outputs only when it produced a result.
    // Quadric and principal-direction candidates, each refined with its direction held.
    bool EstimateInitial(tVector3d& apex, tVector3d& direction, double& angle);
    // Apex, direction and angle from the points' extent along the axis through axisPoint and their
    // largest and smallest distances from it. False when every point lies at the same distance
    // from the axis (no apex follows) or the points have no extent along it.
    bool EstimateFromAxis(const tVector3d& axisPoint, const tVector3d& axis, tVector3d& apex, tVector3d& direction,
                          double& angle) const;
    // Simplex over the free values (the apex, or its slide along the line through the held
    // point, is always free) minimising the mean |residual|; a free angle stays within [0, pi / 2].
    bool RefineConstrained(const stConeFitFlags& flags, tVector3d& apex, tVector3d& direction, double& angle,
                           int maxEvaluations);
    // Simplex over (alpha, theta, phi, apex) minimising the sum of squares; skipped (true) when the
    // start already fits to rounding level. status (when given) receives the minimiser's
    // eSimplexStatus, converged for a skipped run.
    bool RefineSimplex(tVector3d& apex, tVector3d& direction, double& angle, int maxEvaluations, int* status = nullptr);

private:
    // RefineConstrained with the apex on the line through pivot at the signed distance slide
    // along the direction (both the start and the result); without apexOnLine pivot and slide
    // are not used.
    bool RefineAbout(const stConeFitFlags& flags, const tVector3d& pivot, double& slide, tVector3d& apex,
                     tVector3d& direction, double& angle, int maxEvaluations);
    bool GetAxialRange(const tVector3d& apex, const tVector3d& direction, double& lo, double& hi) const;
};
