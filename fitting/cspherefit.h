#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Sphere fit (centre c, radius r; residual |p - c| - r): an algebraic start refined by the simplex.
class cSphereFit : public cFitContainer, public tResidualFigures<cSphereFit, const tVector3d&, double>
{
public:
    // Refinement objectives.
    static constexpr int ModeLeastSquares = 0;
    static constexpr int ModeLeastAbsolute = 1; // any other mode skips the refinement

    cSphereFit() = default;
    explicit cSphereFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // FitAlgebraic, then Refine. Outputs are written only on success, except that a failed
    // refinement leaves the algebraic sphere in them.
    bool Fit(tVector3d& centre, double& radius, bool activateAll, int mode);
    // Four active points: their circumsphere; more: the linear least-squares sphere. False with
    // fewer than 4 active points, coplanar points or a degenerate radius.
    bool FitAlgebraic(tVector3d& centre, double& radius);
    // Simplex refinement over the centred points (shifted back on every path).
    bool Refine(tVector3d& centre, double& radius, int mode);
    // Least squares with some values held: free flags for centre x, y, z and the radius.
    bool FitConstrained(tVector3d& centre, double& radius, const bool freeFlags[4]);

    // Algebraic fits repeated over the points whose squared residual is at most the mean plus two
    // standard deviations, until the RMS is within the tolerance (at most 16 passes, stopping
    // when half the points are rejected or 20 or fewer remain); refined (least squares) when asked.
    bool FitRejectingOutliers(tVector3d& centre, double& radius, double tolerance, bool refine);
    // The same passes around FitCentreForRadius; succeeds only when at most three quarters of the
    // points were rejected and the RMS ends within twice the tolerance.
    bool FitWithRadiusRejectingOutliers(tVector3d& centre, double radius, double tolerance);
    // The centre of the sphere of the given radius: the better (by RMS) of two algebraic starts
    // refined over the centre alone.
    bool FitCentreForRadius(tVector3d& centre, double radius, bool activateAll, double& rms);
    // The mean distance of all points from the centre; false without points.
    bool FitRadiusForCentre(const tVector3d& centre, double& radius);

    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& centre, double radius) const;
    double GetSquaredResidualSum(const tVector3d& centre, double radius, uint64_t& count) const;

    // Mean |residual| of the active points; FLT_MAX when none is active.
    double GetMeanAbsoluteResidual(const tVector3d& centre, double radius) const;

private:
    // countFlags: decide the method by the active flags rather than by the active count field.
    bool FitAlgebraic(tVector3d& centre, double& radius, bool countFlags);
    // Stores every point's squared residual as its value and keeps active the points within the
    // mean plus two standard deviations; returns the number kept.
    uint64_t RejectByResiduals(const tVector3d& centre, double radius);
};
