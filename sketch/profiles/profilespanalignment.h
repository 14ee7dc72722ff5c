#pragma once
// Extends the open profiles of a path's stations along their end tangents so that all of them
// cover one range of local x (their common span, optionally widened), and refits them. Added
// points carry vertex flag 4.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"
#include "sketch/curves/st_icurve.h"

class IStationProfileTarget;

// Profiles that are missing, closed, without a valid edge or with fewer than two points take no
// part and stay as they are; with fewer than two stations nothing changes. An end whose tangent
// has no x component gets no extension.
void AlignProfileSpans(IStationProfileTarget& target, double fraction);

// The end tangents of a curve of the same class fitted through n points of the curve's edge at
// even parameters; the zero vector where that curve has no valid edge.
void GetRefittedEndTangents(const ST_ICurve& curve, std::int32_t n, tVector3d& start, tVector3d& end);

// Smallest and largest x over the vertices; FLT_MAX and -FLT_MAX for an empty polyline.
void GetPolylineXRange(const tCurvePolyline& polyline, double& minimum, double& maximum);
