#pragma once
// What the cross-section page shows over the scan: the section polylines (as points, and as
// lines unless only points are asked for) and the interactive section plane (a see-through square
// with its outline, and its drag arrow, in the plane's colour). Both leave the GL state as they found it.
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"
#include "appservices/gditypes.h"

class ST_CInteractiveSectionPlane;

using tSectionPolylines = tPolylineCollection<tFramePolyline<tVertex<float>>>;

// Every vertex as a point of pointSize; then, unless pointsOnly, each polyline whose flag byte is
// 0 as a line strip of width 1.5 (a polyline with its flag set stays points only). Unlit, without
// depth test or culling. Nothing for an empty collection.
void DrawCrossSectionsGL(const tSectionPolylines& polylines, COLORREF colour, float pointSize, bool pointsOnly);
// The plane's rectangle (half extents along its x direction and along normal x x direction) in
// handleColour at alpha 0.6 with an outline of width 3; with handleSize above 0 the arrow of that
// length from the handle base along the normal, in the same colour.
void DrawSectionPlaneGL(const ST_CInteractiveSectionPlane& plane, COLORREF handleColour, float handleSize);
