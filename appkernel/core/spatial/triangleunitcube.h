#pragma once
// The triangle-cube overlap test of Graphics Gems III (Voorhies) for the cube [-0.5, 0.5]^3, on
// triangles already mapped into the cube's unit coordinates. Touching counts as overlap (the face,
// edge and corner thresholds carry FLT_EPSILON, see cubeintersectioncodes.h).

#include "appkernel/core/math/tvector3.h"

bool TriangleIntersectsUnitCube(const tVector3d& q0, const tVector3d& q1, const tVector3d& q2);
