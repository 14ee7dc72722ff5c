#pragma once
// The ends, directions and links of fitted 2D sketch entities (cPrimitive lines, arcs, circles and
// points in the sketch's own frame, metres): what the corner operations, the display and the host
// commit ask of an entity. An arc runs counter-clockwise about +z from its start (vertex 0) through
// its middle (1) to its end (2) about its centre (3); a circle's one reported end is
// centre + (radius, 0, 0). The undefined point has x = FLT_MAX, y = z = 0.

#include <cfloat>
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/sketch/cprimitive.h"

inline constexpr tVector3d kUndefinedEntityPoint{FLT_MAX, 0.0, 0.0};

tVector3d EntityStartPoint(const cPrimitive& entity);
tVector3d EntityEndPoint(const cPrimitive& entity);
// Unit direction into the entity at its start, and along it (out of it) at its end; a circle or a
// point answers (0, 1, 0).
tVector3d EntityStartDirection(const cPrimitive& entity);
tVector3d EntityEndDirection(const cPrimitive& entity);
// A line's midpoint, an arc's middle vertex, a point's position; undefined for a circle.
tVector3d EntityMiddlePoint(const cPrimitive& entity);
// A line whose ends differ in y (x for vertical) by less than the tolerance.
bool IsHorizontalLine(const cPrimitive& entity, double tolerance);
bool IsVerticalLine(const cPrimitive& entity, double tolerance);

cPrimitive MakeLineEntity(const tVector3d& a, const tVector3d& b);
cPrimitive MakePointEntity(const tVector3d& p);
cPrimitive MakeCircleEntity(const tVector3d& centre, double radius);
// The arc as given: start, middle, end, centre and radius.
cPrimitive MakeArcEntity(const tVector3d& start, const tVector3d& middle, const tVector3d& end, const tVector3d& centre,
                         double radius);

// New ends of an arc, centre and radius kept: the arc of less than half a turn that runs
// counter-clockwise between them (the two swapped when needed), its middle on the bisector.
void SetArcEnds(cPrimitive& arc, const tVector3d& start, const tVector3d& end);
// The entity becomes the arc through the three points, counter-clockwise; false, type 0, for
// collinear points or no positive radius.
bool SetArcThroughPoints(cPrimitive& entity, const tVector3d& start, const tVector3d& middle, const tVector3d& end);

// Recounts every entity's start and end links: the other entity ends closer than FLT_EPSILON.
void CountEndLinks(std::vector<cPrimitive>& entities);
// Starts and ends of all entities but circles closer than the tolerance to the point (a point
// entity counts twice).
std::int32_t CountEndsAtPoint(const std::vector<cPrimitive>& entities, const tVector3d& point, double tolerance);
void ClearEndMarks(std::vector<cPrimitive>& entities);
// The first end pair (start-start, start-end, end-start, end-end) closer than the distance whose
// directions there have |dot| of at least the cosine; never for a point entity.
bool AreTangentAtSharedEnd(const cPrimitive& a, const cPrimitive& b, double distance, double minimumCosine);
