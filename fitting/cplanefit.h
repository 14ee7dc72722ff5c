#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Plane fit n . p + d = 0 (n unit length) of the container's points, and the rectangle that bounds
// them in that plane. Every fit returns false instead of throwing; outputs are written only on
// success unless stated otherwise.
class cPlaneFit : public cFitContainer, public tResidualFigures<cPlaneFit, const tVector3d&, double>
{
public:
    cPlaneFit() = default;
    explicit cPlaneFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Activates all points, then FitActive.
    bool FitPlane(tVector3d& n, double& d);
    // Eigenvector plane of the active points refined by the simplex to the least mean absolute
    // distance.
    bool FitActive(tVector3d& n, double& d);
    // d = -mean(n . p) over all points for the given unit normal; false without points.
    bool FitOffset(const tVector3d& n, double& d);
    // Least squares with some values held: free flags for n.x, n.y, n.z and d, in that order. The
    // caller's normal is conditioned (fixed components clamped to [-1, 1]; a fixed +-1 fixes the
    // other two at 0) even when the fit fails.
    bool FitConstrained(tVector3d& n, double& d, const bool freeFlags[4]);

    // Minimum-area rectangle of all points in the plane over in-plane rotations of -90..90 degrees
    // in steps of 3; margin grows both half extents by margin / 2 times the larger one.
    bool Fit(const tVector3d& n, double d, tVector3d& centre, tVector3d& u, double& halfWidth, tVector3d& v,
             double& halfHeight, double margin);
    // The rectangle with its v axis along the caller's in-plane reference direction (written back
    // made perpendicular to n).
    bool FitAlongDirection(const tVector3d& n, double d, tVector3d& centre, tVector3d& u, double& halfWidth,
                           tVector3d& v, double& halfHeight, double margin);

    // Repeated fits that keep active only the points within one standard deviation of the last
    // plane, until the deviation settles (or, after it has grown in 5 passes, stops growing) or a
    // pass would leave fewer than half of the points. Each point's value holds its squared
    // residual to the last plane.
    bool FitRejectingOutliers(tVector3d& n, double& d);
    // The same passes while the deviation exceeds the tolerance (stopped after it has grown in 15).
    bool FitToTolerance(tVector3d& n, double& d, double tolerance);
    // The unit normal n of the least-squares plane n . p = c through all points (c = 0: through
    // the origin). False with fewer than 3 points or a degenerate system.
    bool FitNormalForOffset(tVector3d& n, double c);

    // Residual measures over the active points (residual n . p + d; the figures GetRMS,
    // GetStdDeviation and GetStdError from tResidualFigures).
    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& n, double d) const;
    double GetSquaredResidualSum(const tVector3d& n, double d, uint64_t& count) const;

private:
    // Stores every point's squared residual as its value; returns the standard deviation of the
    // active points (FLT_MAX with fewer than two).
    double StoreResiduals(const tVector3d& n, double d);
    bool RejectionPasses(tVector3d& n, double& d, double tolerance, int growthLimit);
    void GetExtents(const tVector3d& q, const tVector3d& u, const tVector3d& v, double extents[4]) const;
};
