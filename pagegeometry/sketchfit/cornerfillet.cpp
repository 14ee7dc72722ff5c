/*
 * Rounds the corner where two sketch entities meet, by finding a circle that touches both and
 * returning its tangent points and arc middle. ComputeFillet turns down pairs without a usable
 * corner and hands the rest to the line-line, line-arc or arc-arc solver, which places the centre
 * where the two entities, shifted by the radius, cross. ComputeAutoFillet has no radius to start
 * from: it finds the meeting ends, gathers nearby section points, estimates a radius and refines
 * it by a simplex search whose objective calls ComputeFillet again. The entities are only read,
 * and nothing is kept between calls.
 */
#include "pagegeometry/sketchfit/cornerfillet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/meshquerygeometry.h"
#include "fitting/circumcentre.h"
#include "fitting/minimizesimplex.h"
#include "pagegeometry/sketchfit/fittedentityends.h"
#include "polylines/geometryutilities.h"

namespace
{
constexpr double kMeetTolerance = 1e-7;

tVector3d Unit(tVector3d v)
{
    v.Normalize();
    return v;
}

tVector3d LeftNormal(const tVector3d& v) { return {-v.y, v.x, 0.0}; }

// Only x is looked at, so y and z do not matter here.
bool IsUndefined(const tVector3d& p) { return std::isnan(p.x) || p.x == FLT_MAX; }

// The corner and the unit directions from it into the two entities.
struct stCorner
{
    tVector3d point, intoFirst, intoSecond;
};

// Entity directions follow the travel from start to end, so at the end they point out of the
// entity and are negated. A line from (0,0) to (2,0) gives (1,0) at its start and (-1,0) at its
// end.
tVector3d IntoEntity(const cPrimitive& entity, bool atStart)
{
    return atStart ? EntityStartDirection(entity) : -EntityEndDirection(entity);
}

// The corner is read from the first entity alone, so the chosen ends must already coincide; the
// second adds just its direction.
stCorner CornerOf(const cPrimitive& first, const cPrimitive& second, bool atStart1, bool atStart2)
{
    return {atStart1 ? EntityStartPoint(first) : EntityEndPoint(first), IntoEntity(first, atStart1),
            IntoEntity(second, atStart2)};
}

// The sum of the two radius vectors bisects their angle, which gives the middle of the shorter
// arc. Centre (1,1), radius 1 and tangent points (1,0) and (0,1) give about (0.293, 0.293).
tVector3d FilletMiddle(const tVector3d& centre, double radius, const tVector3d& t1, const tVector3d& t2)
{
    return centre + Unit((t1 - centre) + (t2 - centre)) * radius;
}

// Of the intersections, the one nearer to p (the second only when strictly nearer).
tVector3d Nearer(const tVector3d& p, const tVector3d& a, const tVector3d& b, int count)
{
    return count == 2 && (b - p).Length() < (a - p).Length() ? b : a;
}
} // namespace

int IntersectCircles2D(const tVector3d& centre1, double radius1, const tVector3d& centre2, double radius2,
                       tVector3d& p1, tVector3d& p2)
{
    const tVector3d between(centre2.x - centre1.x, centre2.y - centre1.y, 0.0);
    const double d = between.Length();
    const double spread = std::fabs(radius2 - radius1);
    // Too far apart, one inside the other, or the same circle. Together the tests also keep d from
    // being zero in the division below.
    if (d > radius1 + radius2 || spread > d || (d < FLT_EPSILON && spread < FLT_EPSILON))
        return 0;
    // a is the distance from centre1 to the shared chord and h half the chord. Radii of 5 with
    // centres (0,0) and (6,0) give a = 3, h = 4 and the points (3,-4) and (3,4).
    const double a = (radius1 * radius1 - radius2 * radius2 + d * d) / (2.0 * d);
    // For touching circles rounding can make the difference slightly negative, and its root would
    // be NaN.
    const double h = std::sqrt(std::max(0.0, radius1 * radius1 - a * a));
    const tVector3d u = between * (1.0 / d);
    const double z = 0.5 * (centre1.z + centre2.z);
    const double bx = centre1.x + a * u.x, by = centre1.y + a * u.y;
    p1 = tVector3d(bx + h * u.y, by - h * u.x, z);
    if (h < FLT_EPSILON)
    {
        p2 = p1;
        return 1;
    }
    p2 = tVector3d(bx - h * u.y, by + h * u.x, z);
    return 2;
}

// An intersection at p itself does not count; another one ahead means that d enters the circle.
// With radius 5 about the origin and p = (5,0), the direction (-1,0) meets (-5,0) ahead and gives
// -1, while (1,0) leaves it behind and gives 1.
double ArcOffsetSide(const tVector3d& p, const tVector3d& d, const tVector3d& centre, double radius)
{
    tVector3d first, second;
    const int count = IntersectLineCircle2D(p, p + d, centre, radius, first, second);
    if (count == 0)
        return FLT_MAX;
    const auto ahead = [&](const tVector3d& i) {
        const tVector3d flat(i.x - p.x, i.y - p.y, 0.0);
        return flat.Length() > DBL_EPSILON && flat.Dot(d) > 0.0;
    };
    return ahead(first) || (count == 2 && ahead(second)) ? -1.0 : 1.0;
}

// Each line is moved by the radius towards the other, and the centre is where they cross.
// Directions (1,0) and (0,1) from the origin with radius 2 give the centre (2,2) and the tangent
// points (2,0) and (0,2).
bool FilletLineLine(const cPrimitive& line1, const cPrimitive& line2, bool atStart1, bool atStart2, double radius,
                    stFilletPoints& fillet)
{
    const stCorner c = CornerOf(line1, line2, atStart1, atStart2);
    const double turn = CrossProduct(c.intoFirst, c.intoSecond).z;
    tVector3d n1 = LeftNormal(c.intoFirst), n2 = LeftNormal(c.intoSecond);
    // With a positive turn the first left normal already faces the second line, while the second
    // faces away from the first; a negative turn reverses this. So one normal is flipped in either
    // case.
    if (turn < 0.0)
        n1 = -n1;
    if (turn > 0.0)
        n2 = -n2;
    tVector3d centre, onSecond;
    if (!ClosestPointsOfTwoLines(c.point + n1 * radius, c.intoFirst, c.point + n2 * radius, c.intoSecond, centre,
                                 onSecond, DBL_EPSILON))
        return false;
    ProjectPointToLine(centre, c.point, c.intoFirst, fillet.tangent1);
    ProjectPointToLine(centre, c.point, c.intoSecond, fillet.tangent2);
    fillet.middle = FilletMiddle(centre, radius, fillet.tangent1, fillet.tangent2);
    return true;
}

bool FilletLineArc(const cPrimitive& line, const cPrimitive& arc, bool atStart1, bool atStart2, double radius,
                   stFilletPoints& fillet)
{
    const double arcRadius = arc.value;
    // An inside fillet uses the offset radius arcRadius - radius, which must stay positive. In
    // this form the test refuses NaN as well.
    if (!(radius < arcRadius))
        return false;
    const stCorner c = CornerOf(line, arc, atStart1, atStart2);
    tVector3d n1 = LeftNormal(c.intoFirst);
    if (CrossProduct(c.intoFirst, c.intoSecond).z < 0.0)
        n1 = -n1;
    const tVector3d arcCentre = arc.vertex[3].GetPosition();
    const double side = ArcOffsetSide(c.point, c.intoFirst, arcCentre, arcRadius);
    if (side == FLT_MAX)
        return false;
    const tVector3d offsetStart = c.point + n1 * radius;
    tVector3d first, second;
    // The centre lies on the moved line and on a circle about the arc's centre: for an arc of
    // radius 5 and a fillet of radius 1, that circle has radius 4 inside or 6 outside.
    const int count = IntersectLineCircle2D(offsetStart, offsetStart + c.intoFirst, arcCentre,
                                            arcRadius + side * radius, first, second);
    if (count == 0)
        return false;
    const tVector3d centre = Nearer(c.point, first, second, count);
    ProjectPointToLine(centre, c.point, c.intoFirst, fillet.tangent1);
    // From outside this steps towards the arc's centre, from inside away from it, and either way
    // lands on the arc: 6 - 1 = 5 or 4 + 1 = 5.
    fillet.tangent2 = centre + Unit(arcCentre - centre) * (side * radius);
    fillet.middle = FilletMiddle(centre, radius, fillet.tangent1, fillet.tangent2);
    return true;
}

bool FilletArcArc(const cPrimitive& arc1, const cPrimitive& arc2, bool atStart1, bool atStart2, double radius,
                  stFilletPoints& fillet)
{
    const double r1 = arc1.value, r2 = arc2.value;
    if (!(radius < r1) || !(radius < r2))
        return false;
    const stCorner c = CornerOf(arc1, arc2, atStart1, atStart2);
    const tVector3d centre1 = arc1.vertex[3].GetPosition(), centre2 = arc2.vertex[3].GetPosition();
    // The arguments are crossed on purpose: the side of each circle is decided by the direction in
    // which the other entity leaves the corner.
    const double side1 = ArcOffsetSide(c.point, c.intoSecond, centre1, r1);
    const double side2 = ArcOffsetSide(c.point, c.intoFirst, centre2, r2);
    if (side1 == FLT_MAX || side2 == FLT_MAX)
        return false;
    tVector3d first, second;
    const int count = IntersectCircles2D(centre1, r1 + side1 * radius, centre2, r2 + side2 * radius, first, second);
    if (count == 0)
        return false;
    const tVector3d centre = Nearer(c.point, first, second, count);
    fillet.tangent1 = centre + Unit(centre1 - centre) * (side1 * radius);
    fillet.tangent2 = centre + Unit(centre2 - centre) * (side2 * radius);
    fillet.middle = FilletMiddle(centre, radius, fillet.tangent1, fillet.tangent2);
    return true;
}

bool ComputeFillet(const cPrimitive& first, const cPrimitive& second, bool atStart1, bool atStart2, double radius,
                   stFilletPoints& fillet)
{
    // The solvers write their output after their last refusal, so these values survive a false
    // return.
    fillet = {kUndefinedEntityPoint, kUndefinedEntityPoint, kUndefinedEntityPoint};
    const auto isCurve = [](const cPrimitive& e) {
        return e.type == cPrimitive::TypeLine || e.type == cPrimitive::TypeArc;
    };
    if (!isCurve(first) || !isCurve(second))
        return false;
    const stCorner c = CornerOf(first, second, atStart1, atStart2);
    // For unit vectors this length is the sine of the angle between them, so entities folding back
    // on each other are refused as well as straight continuations.
    if (CrossProduct(c.intoFirst, c.intoSecond).Length() < FLT_EPSILON)
        return false;
    const bool line1 = first.type == cPrimitive::TypeLine, line2 = second.type == cPrimitive::TypeLine;
    if (line1 && line2)
        return FilletLineLine(first, second, atStart1, atStart2, radius, fillet);
    if (line1)
        return FilletLineArc(first, second, atStart1, atStart2, radius, fillet);
    if (line2)
    {
        // The solver puts tangent1 on the line, which is the second entity here, so the tangent
        // points are exchanged afterwards.
        stFilletPoints swapped;
        if (!FilletLineArc(second, first, atStart2, atStart1, radius, swapped))
            return false;
        fillet = {swapped.tangent2, swapped.middle, swapped.tangent1};
        return true;
    }
    return FilletArcArc(first, second, atStart1, atStart2, radius, fillet);
}

double FilletRadiusObjective(double radius, const stAutoFillet& context)
{
    stFilletPoints fillet;
    if (radius < 0.0001 ||
        !ComputeFillet(*context.first, *context.second, context.atStart1, context.atStart2, radius, fillet))
        return FLT_MAX;
    tVector3d centre;
    const double circle = CircleRadiusThroughPoints(fillet.tangent1, fillet.middle, fillet.tangent2, centre);
    const tVector3d toT1 = fillet.tangent1 - centre, toT2 = fillet.tangent2 - centre;
    // The sign lets the sector test work for either winding. With toT2 = (1,0) and toT1 = (0,1), v
    // = (1,1) gives 1 and 1 and counts, while v = (-1,1) gives 1 and -1 and does not.
    const double sense = CrossProduct(toT2, toT1).z < 0.0 ? -1.0 : 1.0;
    double sum = 0.0;
    bool any = false;
    for (const tVector3d& p : context.points)
    {
        const tVector3d v = p - centre;
        if (CrossProduct(toT2, v).z * sense > 0.0 && CrossProduct(v, toT1).z * sense > 0.0)
        {
            sum += Square(v.Length() - circle);
            any = true;
        }
    }
    // A sum of 0 for an empty sector would look like a perfect fit to the minimiser.
    return any ? sum : FLT_MAX;
}

bool OptimiseFilletRadius(const stAutoFillet& context, double& radius)
{
    cDenseVector x(1);
    x[0] = radius;
    const auto objective = [](const cDenseVector& parameters, void* data) {
        return FilletRadiusObjective(parameters[0], *static_cast<const stAutoFillet*>(data));
    };
    // The const_cast serves the untyped data argument; the objective reads the record as const.
    if (MinimizeSimplex(x, objective, const_cast<stAutoFillet*>(&context), 1e-10, 10000, 0.005, nullptr) ==
        SimplexNothingDone)
        return false;
    radius = x[0];
    return true;
}

// The fillet is filled in before the minimum radius is tested, so callers must go by the return
// value and not by the points.
bool ComputeAutoFillet(const std::vector<tVector3d>* sectionPoints, const cPrimitive& first, const cPrimitive& second,
                       double minimumRadius, bool& atStart1, bool& atStart2, stFilletPoints& fillet)
{
    if (!sectionPoints)
        return false;
    atStart1 = atStart2 = false;
    const struct
    {
        bool start1, start2;
    } pairs[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& pair : pairs)
    {
        const tVector3d p1 = pair.start1 ? EntityStartPoint(first) : EntityEndPoint(first);
        const tVector3d p2 = pair.start2 ? EntityStartPoint(second) : EntityEndPoint(second);
        if ((p1 - p2).Length() < kMeetTolerance)
        {
            atStart1 = pair.start1;
            atStart2 = pair.start2;
            break;
        }
    }
    stAutoFillet context;
    context.first = &first;
    context.second = &second;
    context.atStart1 = atStart1;
    context.atStart2 = atStart2;
    const stCorner c = CornerOf(first, second, atStart1, atStart2);
    context.corner = c.point;
    context.intoFirst = c.intoFirst;
    context.intoSecond = c.intoSecond;
    tVector3d bisector = (c.intoFirst + c.intoSecond) * 0.5;
    // The length is the cosine of half the angle between the directions, near zero when the
    // entities run straight on. Refusing that also keeps 1 - s above zero further down.
    if (bisector.Length() < 0.0001)
        return false;
    bisector.Normalize();
    context.bisector = bisector;

    const tVector3d midA = EntityMiddlePoint(first), midB = EntityMiddlePoint(second);
    const tVector3d* nearest = nullptr;
    double nearestDistance = DBL_MAX;
    for (const tVector3d& p : *sectionPoints)
    {
        double u = 0.0, v = 0.0;
        if (!PointInTriangle2D(p.x, p.y, c.point.x, c.point.y, midA.x, midA.y, midB.x, midB.y, u, v, 1e-7))
            continue;
        context.points.push_back(p);
        const double distance = (p - c.point).Length();
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            // This points into the caller's vector, because context.points may reallocate as it
            // grows.
            nearest = &p;
        }
    }
    if (!nearest)
        return false;

    tVector3d foot;
    ProjectPointToLine(*nearest, c.point, bisector, foot);
    const double d = (foot - c.point).Length();
    const double s = CrossProduct(bisector, c.intoFirst).Length();
    // A circle of radius r touching both sides has its centre r / s from the corner, s being the
    // sine of half the corner angle, so its near side is at d = r / s - r. Solved for r, a right
    // angle (s = 0.7071) with d = 0.01 gives about 0.0241.
    double radius = d * s / (1.0 - s);
    // The result can be ignored: when nothing was done, the estimate stays in radius.
    OptimiseFilletRadius(context, radius);
    if (!ComputeFillet(first, second, atStart1, atStart2, radius, fillet) || IsUndefined(fillet.tangent1) ||
        IsUndefined(fillet.tangent2))
        return false;
    tVector3d centre;
    return CircleRadiusThroughPoints(fillet.tangent1, fillet.middle, fillet.tangent2, centre) >= minimumRadius;
}
