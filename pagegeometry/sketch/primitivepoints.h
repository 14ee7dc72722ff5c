#pragma once
// Point operations of the sketch pages over their primitive lists and polylines: selection of
// point primitives and spline points, the nearest polyline point, the closest point on a segment,
// and the point edit state of the 3D sketch page.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/sketch/cprimitive.h"

// Clears the four flags of every primitive and the selected bit of every spline point (the
// polylines are left alone).
void DeselectAllPrimitivePoints(std::vector<cPrimitive>& primitives);
// A point primitive with flag 0 set or a spline with a selected point; other types never count.
bool HasSelectedPrimitivePoint(const std::vector<cPrimitive>& primitives);
// Selects exactly the point primitives and spline points whose squared distance to point is below
// the threshold; an undefined point (x NaN or FLT_MAX) deselects them all. Other types are left.
void SelectPrimitivePointsNear(std::vector<cPrimitive>& primitives, const tVector3d& point, double squaredThreshold);

// One point grabbed by a drag: which primitive, which of its points (0 for a point primitive, the
// point-list index for a spline) and its depth in the view the drag started in.
struct stPointEditEntry
{
    std::int32_t primitive = 0;
    std::int32_t point = -1;
    double depth = 0.0;
};

// The points one press of the mouse has grabbed, whether they are being dragged, and the pixel at
// which they were grabbed (-1, -1 before a grab).
struct stPointEditState
{
    std::vector<stPointEditEntry> entries;
    bool dragging = false;
    std::int32_t startX = -1;
    std::int32_t startY = -1;
};
// No entries, not dragging, start pixel (-1, -1).
void ResetPointEditState(stPointEditState& state);

// The distance to the nearest polyline point other than excluded (an index outside the polyline
// excludes nothing), and its index; FLT_MAX and -1 when there is none. The lowest index wins a tie.
double FindNearestPolylinePoint(const tPolyline<tVertex<double>>& polyline, const tVector3d& point,
                                std::int32_t excluded, std::int32_t& index);

// The closest point to p on segment ab and its distance; returns the unclamped parameter t of p's
// projection (below 0 before a, above 1 beyond b; 0 for a segment of squared length up to 1e-6).
double ClosestPointOnSegment(const tVector3f& p, const tVector3f& a, const tVector3f& b, double closest[3],
                             double& distance);
