#pragma once
// Small geometric operations shared by the callers of the closest-point and picking queries:
// the 2D barycentric point-in-triangle test, the projection of a point onto a segment and frame
// building from a direction. They hold no state.

#include <cmath>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

// The point (px, py) = a + u (b - a) + v (c - a): false (u and v not written) when the
// determinant's magnitude is not above the tolerance; otherwise u and v are written and the answer
// is whether u, v and u + v each lie strictly between -tolerance and 1 + tolerance.
inline bool PointInTriangle2D(double px, double py, double ax, double ay, double bx, double by, double cx, double cy,
                              double& u, double& v, double tolerance)
{
    const double det = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (!(std::fabs(det) > tolerance))
        return false;
    u = ((cy - ay) * (px - ax) - (py - ay) * (cx - ax)) / det;
    v = ((py - ay) * (bx - ax) - (by - ay) * (px - ax)) / det;
    const double low = -tolerance, high = 1.0 + tolerance;
    return low < u && u < high && low < v && v < high && low < u + v && u + v < high;
}

// The same for float coordinates (differences formed in double).
inline bool IsPointInTriangle2D(float px, float py, float ax, float ay, float bx, float by, float cx, float cy,
                                double& u, double& v, double tolerance)
{
    return PointInTriangle2D(px, py, ax, ay, bx, by, cx, cy, u, v, tolerance);
}

// The parameter t of p's foot on the line a + t (b - a), not clamped (0 for a segment shorter than
// about 0.001); nearest and distance are those of the nearest point of the segment itself. Inside
// the segment the nearest point is rounded to floats.
double ProjectPointOntoSegment(const tVector3d& p, const tVector3f& a, const tVector3f& b, tVector3d& nearest,
                               double& distance);

// A frame at origin whose Z axis is direction as passed (tMatrix34d::SetFrame with a double
// direction).
inline void BuildFrameFromDirection(tMatrix34d& frame, const tVector3d& origin, const tVector3d& direction,
                                    const tVector3f& hint)
{
    frame.SetFrame(origin, direction, tVector3d(hint));
}
inline void BuildFrameFromDirection(tMatrix34d& frame, const tVector3f& origin, const tVector3d& direction,
                                    const tVector3f& hint)
{
    BuildFrameFromDirection(frame, tVector3d(origin), direction, hint);
}
