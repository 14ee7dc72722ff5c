/*
 * Gives lines, arcs, circles and points a common start, end, middle and travel direction, so that
 * callers need not know which key point holds what. An arc keeps start, middle, end and centre in
 * key points 0 to 3 and its radius in value; a circle has its centre in 0. Arcs run
 * counterclockwise: the direction functions rely on it, and the two functions that reshape an arc
 * reorder its ends to keep it. Connection counts do not follow such edits, so CountEndLinks has to
 * run again after ends move or entities are added.
 */
#include "pagegeometry/sketchfit/fittedentityends.h"

#include <cmath>

#include "fitting/circumcentre.h"

namespace
{
tVector3d Position(const cPrimitive& entity, int key) { return entity.vertex[key].GetPosition(); }

tVector3d Unit(tVector3d v)
{
    v.Normalize();
    return v;
}

tVector3d LeftNormal(const tVector3d& v) { return {-v.y, v.x, 0.0}; }

// A circle has no ends, so its rightmost point stands for both; the direction (0,1) returned for
// circles is the counterclockwise tangent there. Centre (1,2) and radius 3 give (4,2).
tVector3d CircleEnd(const cPrimitive& circle) { return Position(circle, 0) + tVector3d(circle.value, 0.0, 0.0); }
} // namespace

tVector3d EntityStartPoint(const cPrimitive& entity)
{
    switch (entity.type)
    {
    case cPrimitive::TypeLine:
    case cPrimitive::TypeArc:
    case cPrimitive::TypePoint:
        return Position(entity, 0);
    case cPrimitive::TypeCircle:
        return CircleEnd(entity);
    default:
        return kUndefinedEntityPoint;
    }
}

tVector3d EntityEndPoint(const cPrimitive& entity)
{
    switch (entity.type)
    {
    case cPrimitive::TypeLine:
        return Position(entity, 1);
    case cPrimitive::TypeArc:
        return Position(entity, 2);
    case cPrimitive::TypePoint:
        return Position(entity, 0);
    case cPrimitive::TypeCircle:
        return CircleEnd(entity);
    default:
        return kUndefinedEntityPoint;
    }
}

tVector3d EntityStartDirection(const cPrimitive& entity)
{
    switch (entity.type)
    {
    case cPrimitive::TypeLine:
        return Unit(Position(entity, 1) - Position(entity, 0));
    case cPrimitive::TypeArc:
        // The radius vector turned left by 90 degrees is the counterclockwise tangent: centre
        // (0,0) and start (2,0) give (0,1).
        return Unit(LeftNormal(Position(entity, 0) - Position(entity, 3)));
    case cPrimitive::TypeCircle:
    case cPrimitive::TypePoint:
        return {0.0, 1.0, 0.0};
    default:
        return kUndefinedEntityPoint;
    }
}

// The result still points along the travel, so at the end it leads out of the entity.
tVector3d EntityEndDirection(const cPrimitive& entity)
{
    if (entity.type == cPrimitive::TypeArc)
        return Unit(LeftNormal(Position(entity, 2) - Position(entity, 3)));
    return EntityStartDirection(entity);
}

tVector3d EntityMiddlePoint(const cPrimitive& entity)
{
    switch (entity.type)
    {
    case cPrimitive::TypeLine:
        return (Position(entity, 0) + Position(entity, 1)) * 0.5;
    case cPrimitive::TypeArc:
        return Position(entity, 1);
    case cPrimitive::TypePoint:
        return Position(entity, 0);
    // Circles end up here too, as they have no middle.
    default:
        return kUndefinedEntityPoint;
    }
}

// The tolerance limits the height difference over the whole line, not its angle: with 0.001, a
// rise of 0.0005 passes at any length.
bool IsHorizontalLine(const cPrimitive& entity, double tolerance)
{
    return entity.type == cPrimitive::TypeLine && std::fabs(entity.vertex[0].y - entity.vertex[1].y) < tolerance;
}

bool IsVerticalLine(const cPrimitive& entity, double tolerance)
{
    return entity.type == cPrimitive::TypeLine && std::fabs(entity.vertex[0].x - entity.vertex[1].x) < tolerance;
}

cPrimitive MakeLineEntity(const tVector3d& a, const tVector3d& b)
{
    cPrimitive line;
    line.type = cPrimitive::TypeLine;
    line.vertex[0].SetPosition(a);
    line.vertex[1].SetPosition(b);
    return line;
}

cPrimitive MakePointEntity(const tVector3d& p)
{
    cPrimitive point;
    point.type = cPrimitive::TypePoint;
    point.vertex[0].SetPosition(p);
    return point;
}

cPrimitive MakeCircleEntity(const tVector3d& centre, double radius)
{
    cPrimitive circle;
    circle.type = cPrimitive::TypeCircle;
    circle.vertex[0].SetPosition(centre);
    circle.value = radius;
    return circle;
}

// The points are stored as given, so the caller must pass them in counterclockwise order with a
// matching centre and radius.
cPrimitive MakeArcEntity(const tVector3d& start, const tVector3d& middle, const tVector3d& end, const tVector3d& centre,
                         double radius)
{
    cPrimitive arc;
    arc.type = cPrimitive::TypeArc;
    arc.vertex[0].SetPosition(start);
    arc.vertex[1].SetPosition(middle);
    arc.vertex[2].SetPosition(end);
    arc.vertex[3].SetPosition(centre);
    arc.value = radius;
    return arc;
}

// Centre and radius stay, and the arc takes the shorter way round, so the given start may end up
// in key point 2. About (0,0) with radius 1, start (0,1) and end (1,0) have a cross product of -1
// and are swapped; the middle becomes about (0.707, 0.707).
void SetArcEnds(cPrimitive& arc, const tVector3d& start, const tVector3d& end)
{
    const tVector3d centre = Position(arc, 3);
    tVector3d s = start, e = end;
    if (CrossProduct(s - centre, e - centre).z < 0.0)
        std::swap(s, e);
    const tVector3d middle = centre + Unit((s - centre) + (e - centre)) * arc.value;
    arc.vertex[0].SetPosition(s);
    arc.vertex[1].SetPosition(middle);
    arc.vertex[2].SetPosition(e);
}

bool SetArcThroughPoints(cPrimitive& entity, const tVector3d& start, const tVector3d& middle, const tVector3d& end)
{
    // A refusal below leaves the entity with type 0, so callers must check the result before using
    // it.
    entity.type = 0;
    // The flatness test compares a fourth power of length with a fixed limit, so its outcome
    // depends on this scale; the results are scaled back when stored.
    const tVector3d s = start * 1000.0, m = middle * 1000.0, e = end * 1000.0;
    const double d1 = (e - s).Dot(m - s), d2 = (e - m).Dot(s - m), d3 = (m - e).Dot(s - e);
    // The sum is four times the squared area of the triangle, zero for points in a line or
    // coinciding. For 0, 1 and 2 along x, d1 = 2, d2 = -1 and d3 = 2 give -2 + 4 - 2 = 0.
    if (std::fabs(d2 * d3 + d3 * d1 + d1 * d2) < DBL_EPSILON)
        return false;
    tVector3d centre;
    const double radius = CircleRadiusThroughPoints(s, m, e, centre);
    if (!(radius > 0.0))
        return false;
    // Going clockwise from start to middle means that the ends must change places. About (0,0),
    // the points (0,1), (1,0), (0,-1) are stored as running from (0,-1) to (0,1).
    const bool reversed = CrossProduct(s - centre, m - centre).z < 0.0;
    // The whole entity is replaced, so earlier marks and connection counts do not carry over.
    entity = MakeArcEntity((reversed ? e : s) * 0.001, m * 0.001, (reversed ? s : e) * 0.001, centre * 0.001,
                           radius * 0.001);
    return true;
}

void CountEndLinks(std::vector<cPrimitive>& entities)
{
    // The counts are only ever incremented below, so old values have to go first.
    for (cPrimitive& e : entities)
        e.startConnections = e.endConnections = 0;
    const double tolerance = FLT_EPSILON;
    for (std::size_t i = 0; i < entities.size(); ++i)
        for (std::size_t j = i + 1; j < entities.size(); ++j)
        {
            cPrimitive& a = entities[i];
            cPrimitive& b = entities[j];
            const tVector3d as = EntityStartPoint(a), ae = EntityEndPoint(a);
            const tVector3d bs = EntityStartPoint(b), be = EntityEndPoint(b);
            const auto link = [tolerance](const tVector3d& p, const tVector3d& q, std::int32_t& cp, std::int32_t& cq) {
                if ((p - q).Length() < tolerance)
                {
                    ++cp;
                    ++cq;
                }
            };
            link(as, bs, a.startConnections, b.startConnections);
            link(as, be, a.startConnections, b.endConnections);
            link(ae, bs, a.endConnections, b.startConnections);
            link(ae, be, a.endConnections, b.endConnections);
        }
}

std::int32_t CountEndsAtPoint(const std::vector<cPrimitive>& entities, const tVector3d& point, double tolerance)
{
    std::int32_t count = 0;
    for (const cPrimitive& e : entities)
    {
        if (e.type == cPrimitive::TypeCircle)
            continue;
        count += (EntityStartPoint(e) - point).Length() < tolerance ? 1 : 0;
        count += (EntityEndPoint(e) - point).Length() < tolerance ? 1 : 0;
    }
    return count;
}

void ClearEndMarks(std::vector<cPrimitive>& entities)
{
    for (cPrimitive& e : entities)
        for (std::uint8_t& mark : e.flag)
            mark = 0;
}

bool AreTangentAtSharedEnd(const cPrimitive& a, const cPrimitive& b, double distance, double minimumCosine)
{
    // The direction of a point entity is a fixed (0,1) and says nothing about tangency.
    if (a.type == cPrimitive::TypePoint || b.type == cPrimitive::TypePoint)
        return false;
    const struct
    {
        bool aStart, bStart;
    } pairs[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& pair : pairs)
    {
        const tVector3d pa = pair.aStart ? EntityStartPoint(a) : EntityEndPoint(a);
        const tVector3d pb = pair.bStart ? EntityStartPoint(b) : EntityEndPoint(b);
        // The search goes on after a pair that is apart or not tangent, as two entities can share
        // both ends.
        if ((pa - pb).Length() >= distance)
            continue;
        const tVector3d da = pair.aStart ? EntityStartDirection(a) : EntityEndDirection(a);
        const tVector3d db = pair.bStart ? EntityStartDirection(b) : EntityEndDirection(b);
        // Directions follow the travel, so a smooth joint of two starts gives about -1 and one of
        // an end and a start about 1; the absolute value accepts both. A minimum of 0.999 allows
        // about 2.6 degrees.
        if (std::fabs(da.Dot(db)) >= minimumCosine)
            return true;
    }
    return false;
}
