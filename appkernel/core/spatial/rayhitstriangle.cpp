/*
 * Moves the corners into the pick frame, drops the triangle if a sign check on x or y rules it
 * out, and otherwise tests the origin against its x-y projection.
 */
#include "appkernel/core/spatial/rayhitstriangle.h"

#include <cfloat>

#include "appkernel/core/math/meshquerygeometry.h"

namespace
{
bool AllOnOneSide(double a, double b, double c)
{
    // Zero counts with the negatives: 0, -1, -2 is one side, while 0, 0, 5 is not and goes on.
    return (a > 0.0 && b > 0.0 && c > 0.0) || (a <= 0.0 && b <= 0.0 && c <= 0.0);
}
} // namespace

bool RayHitsTriangle(const tVector3d (&corners)[3], const tMatrix34d& pick, double& u, double& v)
{
    const tVector3d q0 = pick.TransformPoint(corners[0]), q1 = pick.TransformPoint(corners[1]),
                    q2 = pick.TransformPoint(corners[2]);
    if (AllOnOneSide(q0.x, q1.x, q2.x) || AllOnOneSide(q0.y, q1.y, q2.y))
        return false;
    return PointInTriangle2D(0.0, 0.0, q0.x, q0.y, q1.x, q1.y, q2.x, q2.y, u, v, FLT_EPSILON);
}
