#pragma once
// The circle through three points, shared by the circle fit and the arc curves. The centre comes
// from the corner dot products of the triangle; collinear or coincident points have none.

#include "appkernel/core/math/tvector3.h"

// Circumcentre of a, b, c. False, with the centroid written, when the sum of the pairwise products
// of the corner dot products is below DBL_EPSILON in magnitude (collinear or coincident points).
bool CircumCentre(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre);

// Distance from the circumcentre to c (its square for the second form); -FLT_MAX when there is no
// circumcentre. The centre is written as CircumCentre writes it.
double CircleRadiusThroughPoints(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre);
double CircleRadiusSquaredThroughPoints(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre);
