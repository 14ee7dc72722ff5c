#pragma once
// Joining of the raw chains of a plane section into as few polylines as possible: pieces whose
// end points lie within a tolerance are joined, longest piece first, absorbed pieces reversed as
// needed; joins that would fold the curve back (the two pieces meeting at an angle below the
// limit) are refused; empty polylines are removed. A polyline is never joined to itself, so no
// join closes a loop. Frames are neither read nor changed.

#include <vector>

#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"

using tSectionPolylineCollection =
    tGeomCollection<tFramePolyline<tVertex<float>>, std::vector<tFramePolyline<tVertex<float>>>>;

// Angle limit in radians; 0 refuses nothing. Every polyline ends with its active flag clear.
void JoinSectionPolylines(tSectionPolylineCollection& polylines, float tolerance, double angleLimit);

// Index of the longest non-empty polyline (among the active ones when asked), -1 when none; ties
// go to the lower index.
int FindLongestPolyline(const tSectionPolylineCollection& polylines, bool activeOnly);

void MarkAllPolylinesActive(tSectionPolylineCollection& polylines);
