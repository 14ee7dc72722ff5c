#pragma once
// Fillets between two fitted 2D sketch entities (lines and arcs, metres, sketch frame) that meet at
// a corner: the tangent points and the arc's middle for a given radius, and the radius that best
// follows the section points lying in the corner. T1 always lies on the first entity, T2 on the
// second; a refused fillet leaves them undefined.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/sketch/cprimitive.h"

struct stFilletPoints
{
    tVector3d tangent1, middle, tangent2;
};

// The working record of one automatic fillet: the section points in the corner, the corner, the
// unit bisector and the unit directions into the two entities, the entities and which of their
// ends lies at the corner.
struct stAutoFillet
{
    std::vector<tVector3d> points;
    tVector3d corner, bisector, intoFirst, intoSecond;
    const cPrimitive* first = nullptr;
    const cPrimitive* second = nullptr;
    bool atStart1 = false;
    bool atStart2 = false;
};

// Intersections of two circles in the XY plane (z the mean of the centres'): 0, 1 (touching, both
// outputs equal) or 2; none for the same circle.
int IntersectCircles2D(const tVector3d& centre1, double radius1, const tVector3d& centre2, double radius2,
                       tVector3d& p1, tVector3d& p2);

// On which side of the circle the fillet runs where the line from p along d meets it: -1 inside
// (the line cuts the circle again ahead of p), +1 outside; FLT_MAX when the line misses it.
double ArcOffsetSide(const tVector3d& p, const tVector3d& d, const tVector3d& centre, double radius);

bool FilletLineLine(const cPrimitive& line1, const cPrimitive& line2, bool atStart1, bool atStart2, double radius,
                    stFilletPoints& fillet);
// The line first.
bool FilletLineArc(const cPrimitive& line, const cPrimitive& arc, bool atStart1, bool atStart2, double radius,
                   stFilletPoints& fillet);
bool FilletArcArc(const cPrimitive& arc1, const cPrimitive& arc2, bool atStart1, bool atStart2, double radius,
                  stFilletPoints& fillet);
// Any order of lines and arcs; points, circles and entities parallel at the corner are refused.
bool ComputeFillet(const cPrimitive& first, const cPrimitive& second, bool atStart1, bool atStart2, double radius,
                   stFilletPoints& fillet);

// The sum of squared radial residuals of the context's points inside the fillet's sector for the
// radius; FLT_MAX below 0.0001, for a refused fillet, or with no point in the sector.
double FilletRadiusObjective(double radius, const stAutoFillet& context);
// Refines the radius with a downhill simplex; false, radius unchanged, when nothing was done.
bool OptimiseFilletRadius(const stAutoFillet& context, double& radius);

// The fillet that follows the section points (sketch frame, metres) in the corner where the two
// entities meet: false without section points, when they do not meet (within 1e-7) or run on
// straight, when no point lies in the corner triangle, or when the radius comes out below the
// minimum. atStart1 and atStart2 tell which ends are at the corner.
bool ComputeAutoFillet(const std::vector<tVector3d>* sectionPoints, const cPrimitive& first, const cPrimitive& second,
                       double minimumRadius, bool& atStart1, bool& atStart2, stFilletPoints& fillet);
