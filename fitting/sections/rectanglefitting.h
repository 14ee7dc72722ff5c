#pragma once
// Oriented boxes of selected section points for the rectangle, slot and hexagon tools: the
// convex hull of the points in x and y, the hull edge whose direction gives the best box, snapped
// to the x or y axis within an angle tolerance (degrees), and the points measured in the frame of
// that edge (its local y along the edge, local z the world z). The rectangle and the slot then move
// their sides (and the slot its caps) with a simplex so that they run through the points rather
// than bound them. The points are taken to lie in a plane parallel to the xy-plane.
//
// All three answer the box centre, its local x axis (unit) and the half extents along local x and
// local y. They fail, outputs untouched, when the hull has fewer than three points (fewer than
// three points, for the rectangle fewer than three distinct ones) or no hull edge scores.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

using tDoublePolyline = tPolyline<tVertex<double>>;

// In the points the slot fit hands back: set for points of the straight middle zone, clear for
// points of the two end caps.
inline constexpr std::uint32_t SlotStraightZoneFlag = 2;

// Points within 0.001 on every axis count once. The hull edge is the one whose box sides lie
// nearest the points; the sides are then fitted to the points away from the corners.
bool FitRectangleToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                          double& halfAlongX, double& halfAlongY);

// The slot's long axis runs along local y: halfAlongX is the half width, halfAlongY the half length
// including the caps. zonedPoints receives every input point (world coordinates, input order)
// with SlotStraightZoneFlag set or cleared; the other flag bits are kept.
bool FitSlotToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                     double& halfAlongX, double& halfAlongY, std::vector<tVertex<double>>& zonedPoints);

// The smallest-area box of the hull-edge directions, unrefined: the hexagon is built from it.
bool FitHexagonToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                        double& halfAlongX, double& halfAlongY);
