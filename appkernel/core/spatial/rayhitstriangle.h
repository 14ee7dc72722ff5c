#pragma once
// The ray test every pick on a scan makes of one triangle. The ray runs along the z axis of the
// pick frame through its origin; the corners come scaled by 1000, so that the barycentric
// tolerance FLT_EPSILON means the same at every model size. A triangle whose corners, in the pick
// frame, lie all on one side of the ray in x or all on one side in y is rejected at once;
// otherwise the barycentric test in the frame's x-y plane decides and writes the weights u and v
// of the second and third corners. The caller blends the hit from them, takes its depth and keeps
// the best. Defined here so that the pick loops over millions of triangles inline it.

#include <cfloat>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

inline bool AllOnOneSideOfZero(double a, double b, double c)
{
    return (a > 0.0 && b > 0.0 && c > 0.0) || (a <= 0.0 && b <= 0.0 && c <= 0.0);
}

inline bool RayHitsTriangle(const tVector3d (&corners)[3], const tMatrix34d& pick, double& u, double& v)
{
    const tVector3d q0 = pick.TransformPoint(corners[0]), q1 = pick.TransformPoint(corners[1]),
                    q2 = pick.TransformPoint(corners[2]);
    if (AllOnOneSideOfZero(q0.x, q1.x, q2.x) || AllOnOneSideOfZero(q0.y, q1.y, q2.y))
        return false;
    return PointInTriangle2D(0.0, 0.0, q0.x, q0.y, q1.x, q1.y, q2.x, q2.y, u, v, FLT_EPSILON);
}
