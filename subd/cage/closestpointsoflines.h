#pragma once
// The mutually closest points of two infinite lines p0 + s d1 and p2 + t d3, in double precision.
// The determinant is not normalised by the direction lengths, so short directions count as
// parallel sooner. Parallel lines (|determinant| <= eps) answer false and leave q1 and q2 as they were.

#include "appkernel/core/math/tvector3.h"

bool ClosestPointsOfLines(const tVector3f& p0, const tVector3d& d1, const tVector3f& p2, const tVector3d& d3,
                          tVector3f& q1, tVector3f& q2, double eps);
