#pragma once
// Whether two float polylines run alongside each other, and the distance of two segments.

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

// True when a segment of a and a segment of b, each shortened by the tolerance at both ends, come
// within the tolerance of each other at an angle (folded into [0, pi/2]) below angleTolerance;
// opposite tells whether the most nearly parallel such pair runs in opposite directions (it is
// left alone when the result is false).
bool PolylinesRunParallel(const tPolyline<tVertex<float>>& a, const tPolyline<tVertex<float>>& b, float tolerance,
                          double angleTolerance, bool& opposite);

// The smallest distance between the segments p0-p1 and q0-q1.
double SegmentDistance3f(const tVector3f& p0, const tVector3f& p1, const tVector3f& q0, const tVector3f& q1);
