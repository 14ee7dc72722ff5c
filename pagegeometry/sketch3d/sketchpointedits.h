#pragma once
// Point edits of a 3D sketch (a list of point primitives and splines): its snap targets, the
// splines by their ordinal among the splines, the points a drag grabs, the point under the cursor
// at a grabbed point's view depth, the nearest segment of a spline's curve on screen, inserting a
// point into a spline and deleting the selected points.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "pagegeometry/sketch/cprimitive.h"
#include "pagegeometry/sketch/primitivepoints.h"
#include "pagegeometry/sketch3d/screenprojector.h"

struct stSketchEditTolerances
{
    // Points this close to the snap point are grabbed together (compared squared).
    static constexpr double Grab = 1e-4;
    // No point is inserted where a spline point already lies this close.
    static constexpr double Insert = 1e-6;
};

// Every point primitive's position, then every spline point, in list order.
void CollectOwnSnapPoints(const std::vector<cPrimitive>& sketch, std::vector<tVector3d>& points);

// The list index of the ordinal-th spline (counting splines only, from 0), or -1.
std::int32_t FindSplineIndex(const std::vector<cPrimitive>& sketch, std::int32_t ordinal);

// Resets the state, then adds an entry for every point primitive and every spline point closer
// than the grab tolerance to the snap point, in list order; nothing when the snap is undefined.
void GrabPointsAt(const std::vector<cPrimitive>& sketch, const tVector3d& snap, stPointEditState& state);

// The position of a grabbed point (a point primitive's vertex 0 or a spline point).
tVertex<double>& GrabbedPoint(std::vector<cPrimitive>& sketch, const stPointEditEntry& entry);

// The world point whose view coordinates are those of viewPlanePoint with z replaced by depth.
tVector3d PointAtViewDepth(const tMatrix34d& view, const tVector3d& viewPlanePoint, double depth);

// The first polyline segment nearest the cursor on screen and closer than tolerance pixels (any
// distance when tolerance is not positive), or -1. When point is given it is made undefined, then,
// for a segment found within a positive tolerance, set to the 3D point at the screen parameter of
// the cursor's foot on the projected segment.
std::int32_t FindNearestSegmentOnScreen(const tPolyline<tVertex<double>>& polyline, stPixel cursor,
                                        const tScreenProjector& project, double tolerance, tVector3d* point);

// Whether a point of the spline lies within the insert tolerance of p.
bool HasSplinePointNear(const cPrimitive& spline, const tVector3d& p);

// Inserts p into the spline's point list before the first point whose nearest curve vertex lies
// beyond the hovered segment, so that it lands between the points enclosing that segment. False
// (nothing changed) when the spline has no curve.
bool InsertSplinePoint(cPrimitive& spline, std::int32_t hoveredSegment, const tVector3d& p);

// Removes the selected point primitives and the selected spline points; a spline left with fewer
// than two points goes. Answers the list indices of the splines that lost points and stay, whose
// curves must be rebuilt.
std::vector<std::size_t> DeleteSelectedSketchPoints(std::vector<cPrimitive>& sketch);
