#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Circle fit in a coordinate plane, in a given plane or freely in space: a direct estimate (the
// circumcircle of three points or an algebraic circle) refined by the simplex. The residual of a
// point is its in-plane distance from the centre minus the radius. A coordinate plane of axis a
// (0 x, 1 y, 2 z) is spanned by the axes (a + 1) mod 3 and (a + 2) mod 3; centres found in it have
// their a-coordinate 0.
class cCircleFit : public cFitContainer, public tResidualFigures<cCircleFit, const tVector3d&, const tVector3d&, double>
{
public:
    // Refinement objectives; any other mode skips the refinement.
    static constexpr int ModeLeastSquares = 0;
    static constexpr int ModeLeastAbsolute = 1;

    cCircleFit() = default;
    explicit cCircleFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Activates all points; estimate; refined (least squares) when there are more than 3 points.
    bool Fit(int axis, tVector3d& centre, double& radius);
    // The radius output is -DBL_MAX after any failure.
    bool EstimateInAxisPlane(int axis, tVector3d& centre, double& radius) const;
    // Outputs unchanged on failure; the refined radius is at least 0.0001.
    bool RefineInAxisPlane(int axis, tVector3d& centre, double& radius, int mode);

    // In the plane n . p + d = 0 (n unit length).
    bool FitInPlane(const tVector3d& n, double d, tVector3d& centre, double& radius, int mode);
    bool EstimateInPlane(const tVector3d& n, double d, tVector3d& centre, double& radius) const;
    bool RefineInPlane(const tVector3d& n, tVector3d& centre, double& radius, int mode);

    // In space: the plane of the points, then the circle in it.
    bool Fit3D(tVector3d& normal, tVector3d& centre, double& radius, int mode);
    bool Estimate3D(tVector3d& normal, tVector3d& centre, double& radius);

    // Mean absolute residual minimised with some values held at their inputs: fixed flags (non-zero
    // fixes) for normal x, y, z, centre x, y, z and the radius. The normal is repaired in place
    // (fixed components clamped to [-1, 1]; a fixed +-1 fixes the other two at 0) even on failure.
    // Every point's value holds its residual to the last circle evaluated.
    bool RefineBySimplex(tVector3d& normal, tVector3d& centre, double& radius, const unsigned char fixedFlags[7]);

    // Coordinate-plane fits that reject points beyond 1.5 RMS and refit until the RMS is within the
    // tolerance (at most 16 passes, never below 16 active points); refined when asked.
    bool FitToTolerance(int axis, tVector3d& centre, double& radius, double tolerance, bool refine);
    // A consensus start: the circle through spread point triples with the most points within 5
    // tolerances, then the rejection passes of FitToTolerance (down to 25 active points). The
    // work grows with the square of the number of points.
    bool FitRobust(int axis, tVector3d& centre, double& radius, double tolerance, bool refine);
    // Activates all, then deactivates the points whose |residual| exceeds the tolerance; returns
    // their number (the active count stays at the number of points).
    uint64_t RejectOutsideTolerance(int axis, const tVector3d& centre, double radius, double tolerance);
    // Keeps active the points whose value is at most the threshold; returns the number rejected.
    uint64_t ActivateByValue(double threshold);
    // Mean |residual| over the active points in the coordinate plane; every point's value receives
    // its residual. FLT_MAX when none is active.
    double GetMeanResidualInAxisPlane(int axis, const tVector3d& centre, double radius);
    // Smallest and largest residual over all points in the frame of (normal, centre), stored as the
    // points' values; FLT_MAX and -FLT_MAX without points.
    void GetResidualRange(const tVector3d& normal, const tVector3d& centre, double radius, double& smallest,
                          double& largest);

    // Start, middle and end of the arc that the points cover on a circle in space (the middle in
    // the direction of the points' centroid; angles counterclockwise about the normal).
    void ComputeArcPoints(const tVector3d& normal, const tVector3d& centre, double radius, tVector3d& start,
                          tVector3d& middle, tVector3d& end);
    // The same in a coordinate plane; the middle is the active point farthest from the chord.
    void ComputeArcPointsInAxisPlane(int axis, const tVector3d& centre, double radius, tVector3d& start,
                                     tVector3d& middle, tVector3d& end) const;

    // Measures over the active points; FLT_MAX when none is active (and for the deviations when
    // fewer than two are).
    double GetRMSInAxisPlane(int axis, const tVector3d& centre, double radius) const;
    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& normal, const tVector3d& centre, double radius) const;
    double GetSquaredResidualSum(const tMatrix34d& frame, const tVector3d& centre, double radius,
                                 uint64_t& count) const;
    double GetSquaredResidualSumInAxisPlane(int axis, const tVector3d& centre, double radius, uint64_t& count) const;
    double GetMeanAbsResidual(const tMatrix34d& frame, const tVector3d& centre, double radius) const;
    double GetMeanAbsResidualInAxisPlane(int axis, const tVector3d& centre, double radius) const;

    // The axis of the last coordinate-plane refinement, else the axis along which the box of all
    // points is thinnest.
    int GetWorkingAxis() const;

private:
    // Stores every point's |residual| as its value and keeps active those within the threshold.
    void RejectAbove(int axis, const tVector3d& centre, double radius, double threshold);
    bool FitAlgebraicInAxisPlane(int axis, tVector3d& centre, double& radius) const;
    bool FitAlgebraicInFrame(const tMatrix34d& frame, tVector3d& centre, double& radius) const;

    tMatrix34d m_frame;
    int m_axis = -1;
};
