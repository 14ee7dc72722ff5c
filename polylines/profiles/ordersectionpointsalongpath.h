#pragma once
// Sorts the marked, visible points of section polylines by how far along a path they lie: each
// point, taken into its polyline's frame, is placed into the path's plane by the first two rows
// of the placement; the distance along the path to its nearest path point is its key. The points
// come out in key order, in their sections' local coordinates; points with equal keys keep the
// order in which they were met, so none is lost.
//
// The path's vertices (at least two) receive their distance from the first vertex in their value
// (deviation) field, all but the last.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"

// Answers the number of points appended to output.
std::uint32_t OrderSectionPointsAlongPath(const tPolylineCollection<tFramePolyline<tVertex<float>>>& sections,
                                          const tMatrix34d& placement, tPolyline<tVertex<double>>& path,
                                          tPolyline<tVertex<double>>& output);
