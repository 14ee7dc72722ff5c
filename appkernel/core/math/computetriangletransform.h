#pragma once
// The rigid transformation between two triangles given by corresponding corners: A's centroid goes
// to B's centroid and A's frame (first edge a1 - a0, second edge a2 - a0) onto B's.

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

// False (out unspecified) when an edge of either triangle has a squared length below FLT_EPSILON
// or its two edge directions are nearly parallel (|cos| above 0.9962, about 5 degrees).
bool ComputeTriangleTransform(tMatrix34d& out, const tVector3d& a0, const tVector3d& a1, const tVector3d& a2,
                              const tVector3d& b0, const tVector3d& b1, const tVector3d& b2);
