#pragma once
// The ray test every pick on a scan makes of one triangle. The ray runs along the z axis of the
// pick frame through its origin; the corners come scaled by 1000, so that the barycentric
// tolerance FLT_EPSILON means the same at every model size. A triangle whose corners, in the pick
// frame, lie all on one side of the ray in x or all on one side in y is rejected at once;
// otherwise the barycentric test in the frame's x-y plane decides and writes the weights u and v
// of the second and third corners. The caller blends the hit from them, takes its depth and keeps
// the best.

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

bool RayHitsTriangle(const tVector3d (&corners)[3], const tMatrix34d& pick, double& u, double& v);
