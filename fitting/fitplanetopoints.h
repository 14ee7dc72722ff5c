#pragma once
// The least-squares plane of a sequence of fit points, stored into a plane object.

#include <deque>

#include "appkernel/core/math/cplane.h"
#include "fitting/tfitpoint.h"

// Fits the points in place (each is made active with value 0 and stays so). On success the
// plane gets the fitted normal, and the origin, in-plane x direction and half extents of the
// rectangle that bounds the points; on failure (fewer than three usable points) it is left as it
// was. rms, when given, receives the RMS distance of the points to the fitted plane, or FLT_MAX
// when the fit failed, so that a failed fit never reports a plausible figure.
// A plane object's own fit: it lives with the fitters, which sit above the geometry core.
bool FitPlaneToPoints(cPlane& plane, std::deque<tFitPoint>& points, double* rms = nullptr);
