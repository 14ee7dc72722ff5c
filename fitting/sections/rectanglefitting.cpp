#include "fitting/sections/rectanglefitting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <set>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "fitting/minimizesimplex.h"
#include "polylines/geometryutilities.h"

namespace
{
using tPoints = std::vector<tVector3d>;

// Points closer than the tolerance on every axis compare equal.
struct tTolerantPoint
{
    tVector3d p;
    double tolerance;

    bool operator<(const tTolerantPoint& o) const
    {
        if (p.x < o.p.x - tolerance)
            return true;
        if (std::fabs(p.x - o.p.x) > tolerance)
            return false;
        if (p.y < o.p.y - tolerance)
            return true;
        if (std::fabs(p.y - o.p.y) > tolerance)
            return false;
        return p.z < o.p.z - tolerance;
    }
};

constexpr double SimplexTolerance = 1e-10;
constexpr int SimplexIterations = 5000;
constexpr double SimplexStep = static_cast<double>(0.0003f);
constexpr double DegenerateSideSquared = 1e-6;

// Whether q lies on the same side of p as the candidate c and farther from p (in x and y).
bool IsFartherAlong(const tVector3d& p, const tVector3d& c, const tVector3d& q)
{
    const double cx = c.x - p.x, cy = c.y - p.y, qx = q.x - p.x, qy = q.y - p.y;
    return cx * qx + cy * qy > 0.0 && qx * qx + qy * qy > cx * cx + cy * cy;
}

// 0 collinear, 1 clockwise, 2 counter-clockwise.
int Orientation2D(const tVector3d& p, const tVector3d& q, const tVector3d& r)
{
    const double v = (q.y - p.y) * (r.x - q.x) - (r.y - q.y) * (q.x - p.x);
    if (std::fabs(v) < FLT_EPSILON)
        return 0;
    return v > 0.0 ? 1 : 2;
}

// Gift wrapping from the leftmost point, counter-clockwise; empty when the walk does not close
// within twice the number of points. With farthestCollinear, of the points collinear with the
// current one and its candidate the farthest is taken, so that a side sampled by many points is
// one hull edge; otherwise collinear candidates are not exchanged.
tPoints WrapHull(const tPoints& points, size_t start, bool farthestCollinear)
{
    tPoints hull;
    const size_t n = points.size();
    size_t current = start;
    do
    {
        hull.push_back(points[current]);
        if (hull.size() > 2 * n)
            return {};
        size_t candidate = (current + 1) % n;
        const tVector3d& from = points[current];
        for (size_t i = 0; i < n; ++i)
        {
            const int turn = Orientation2D(from, points[i], points[candidate]);
            if (turn == 2 || (farthestCollinear && turn == 0 && IsFartherAlong(from, points[candidate], points[i])))
                candidate = i;
        }
        current = candidate;
    } while (current != start);
    return hull;
}

// The hull of the points in x and y; empty below three points. Stepping through collinear points
// one by one made the walk and the edge scores quadratic in the points, so a side is taken whole;
// only points that all lie on one line keep the step-by-step walk, whose hull of three or more
// points the fits turn into a box of zero width.
tPoints ConvexHull2D(const tPoints& points)
{
    const size_t n = points.size();
    if (n < 3)
        return {};
    // The lowest of the leftmost points, so that the walk starts on a corner it comes back to.
    size_t start = 0;
    for (size_t i = 1; i < n; ++i)
        if (points[i].x < points[start].x || (points[i].x == points[start].x && points[i].y < points[start].y))
            start = i;
    tPoints hull = WrapHull(points, start, true);
    if (hull.size() < 3)
        hull = WrapHull(points, start, false);
    return hull;
}

struct stBox
{
    tVector3d lo{DBL_MAX, DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};

    void Add(const tVector3d& p)
    {
        lo = tVector3d(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = tVector3d(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    tVector3d Centre() const { return (lo + hi) * 0.5; }
    double HalfX() const { return (hi.x - lo.x) * 0.5; }
    double HalfY() const { return (hi.y - lo.y) * 0.5; }
};

// Local y along d, local z the world z, origin on the hull.
tMatrix34d EdgeFrame(const tVector3d& origin, const tVector3d& d)
{
    tMatrix34d frame;
    BuildLocalFrame(frame, origin, AxisZ3d, d);
    return frame;
}

tPoints ToLocal(const tMatrix34d& frame, const tPoints& points, stBox& box)
{
    tPoints local;
    local.reserve(points.size());
    box = stBox();
    for (const tVector3d& p : points)
    {
        local.push_back(frame.TransformPointInverse(p));
        box.Add(local.back());
    }
    return local;
}

tVector3d EdgeDirection(const tPoints& hull, size_t i)
{
    tVector3d d = hull[(i + 1) % hull.size()] - hull[i];
    if (d.Length() >= DBL_EPSILON)
        d.Normalize();
    return d;
}

double DistanceToSide(const tVector3d& p, const tVector3d& a, const tVector3d& b, double& t)
{
    tVector3d closest;
    double distance = 0.0;
    t = ClosestPointOnSegment3d(p, a, b, closest, distance);
    if ((b - a).LengthSquared() <= DegenerateSideSquared)
        t = 0.0;
    return distance;
}

double HullEdgeRectangleArea(const tPoints& points, const tPoints& hull, size_t i)
{
    stBox box;
    ToLocal(EdgeFrame(hull[i], EdgeDirection(hull, i)), points, box);
    return std::fabs((box.hi.y - box.lo.y) * (box.hi.x - box.lo.x));
}

// Root of the mean distance of the points from the nearest side of the edge's box.
double HullEdgeRectangleError(const tPoints& points, const tPoints& hull, size_t i)
{
    if (points.empty())
        return FLT_MAX;
    stBox box;
    const tPoints local = ToLocal(EdgeFrame(hull[i], EdgeDirection(hull, i)), points, box);
    const tVector3d c[4] = {
        {box.hi.x, box.lo.y, 0}, {box.hi.x, box.hi.y, 0}, {box.lo.x, box.hi.y, 0}, {box.lo.x, box.lo.y, 0}};
    double sum = 0.0;
    for (const tVector3d& p : local)
    {
        const tVector3d q(p.x, p.y, 0.0);
        double nearest = DBL_MAX, t = 0.0;
        for (int s = 0; s < 4; ++s)
            nearest = std::min(nearest, DistanceToSide(q, c[s], c[(s + 1) % 4], t));
        sum += nearest;
    }
    return std::sqrt(sum / static_cast<double>(local.size()));
}

// The frame of the best-scoring hull edge, its direction snapped to an axis within the
// tolerance; false when no edge scores.
template <typename Score>
bool ChooseEdgeFrame(const tPoints& hull, double angleTolerance, Score score, tMatrix34d& frame)
{
    double best = FLT_MAX;
    size_t chosen = 0;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const double s = score(i);
        if (s < best)
        {
            best = s;
            chosen = i;
        }
    }
    if (best == FLT_MAX)
        return false;
    tVector3d d = EdgeDirection(hull, chosen);
    const double c = std::cos(angleTolerance * std::numbers::pi / 180.0);
    if (std::fabs(d.x) >= c)
        d = AxisX3d;
    if (std::fabs(d.y) >= c)
        d = tVector3d(0.0, 1.0, 0.0);
    frame = EdgeFrame(hull[chosen], d);
    return true;
}

tPoints Positions(const tDoublePolyline& polyline)
{
    tPoints points;
    points.reserve(polyline.vertices.size());
    for (const tVertex<double>& v : polyline.vertices)
        points.emplace_back(v.x, v.y, v.z);
    return points;
}

// Local points relative to the box centre, in the xy-plane.
tPoints Centred(const tPoints& local, const tVector3d& centre)
{
    tPoints out;
    out.reserve(local.size());
    for (const tVector3d& p : local)
        out.emplace_back(p.x - centre.x, p.y - centre.y, 0.0);
    return out;
}

// Minimises over x; true when the minimiser ran (converged or used its budget).
bool Refine(cDenseVector& x, tObjectiveFunction objective, void* context)
{
    return MinimizeSimplex(x, objective, context, SimplexTolerance, SimplexIterations, SimplexStep, nullptr) !=
           SimplexNothingDone;
}

// Sides (right a, left b, top e, bottom f) of the rectangle; points within 5 % of a side's ends
// pull on no side.
double RectangleSidesObjective(const cDenseVector& p, void* context)
{
    const tPoints& points = *static_cast<const tPoints*>(context);
    const tVector3d d(p[0], p[3], 0), a(p[0], p[2], 0), b(p[1], p[2], 0), c(p[1], p[3], 0);
    const tVector3d corners[4] = {d, a, b, c};
    double sum = 0.0;
    for (const tVector3d& q : points)
    {
        double nearest = FLT_MAX, t = 0.0;
        for (int s = 0; s < 4; ++s)
        {
            const double distance = DistanceToSide(q, corners[s], corners[(s + 1) % 4], t);
            if (t > 0.05 && t < 0.95)
                nearest = std::min(nearest, distance);
        }
        if (nearest != FLT_MAX)
            sum += nearest * nearest;
    }
    return sum;
}

struct stSlotContext
{
    tPoints points; // centred local points
    std::vector<bool> straight;
    double hy = 0.0;
    double a = 0.0, b = 0.0; // the sides found by the first stage
};

double SlotSidesObjective(const cDenseVector& p, void* context)
{
    const stSlotContext& s = *static_cast<const stSlotContext*>(context);
    const tVector3d sides[2][2] = {{{p[0], s.hy, 0}, {p[0], -s.hy, 0}}, {{p[1], s.hy, 0}, {p[1], -s.hy, 0}}};
    double sum = 0.0;
    for (size_t i = 0; i < s.points.size(); ++i)
    {
        if (!s.straight[i])
            continue;
        double nearest = FLT_MAX, t = 0.0;
        for (const auto& side : sides)
        {
            const double distance = DistanceToSide(s.points[i], side[0], side[1], t);
            if ((side[1] - side[0]).LengthSquared() > DegenerateSideSquared && t > 0.0 && t < 1.0)
                nearest = std::min(nearest, distance);
        }
        sum += nearest * nearest;
    }
    return sum;
}

double SlotCapsObjective(const cDenseVector& p, void* context)
{
    const stSlotContext& s = *static_cast<const stSlotContext*>(context);
    const double r = std::fabs(s.a - s.b) * 0.5, mid = (s.a + s.b) * 0.5;
    const tVector3d top(mid, p[0] - r, 0), bottom(mid, p[1] + r, 0);
    double sum = 0.0;
    for (size_t i = 0; i < s.points.size(); ++i)
    {
        if (s.straight[i])
            continue;
        const double e =
            std::min(std::fabs((s.points[i] - top).Length() - r), std::fabs((s.points[i] - bottom).Length() - r));
        sum += e * e;
    }
    return sum;
}

void Output(const tMatrix34d& frame, const tVector3d& localCentre, double hx, double hy, tVector3d& centre,
            tVector3d& direction, double& halfAlongX, double& halfAlongY)
{
    centre = frame.TransformPoint(localCentre);
    direction = frame.GetAxisX();
    halfAlongX = hx;
    halfAlongY = hy;
}
} // namespace

bool FitRectangleToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                          double& halfAlongX, double& halfAlongY)
{
    std::set<tTolerantPoint> unique;
    for (const tVector3d& p : Positions(points))
        unique.insert({p, 0.001});
    tPoints distinct;
    for (const tTolerantPoint& p : unique)
        distinct.push_back(p.p);
    const tPoints hull = ConvexHull2D(distinct);
    tMatrix34d frame;
    if (hull.size() < 3 ||
        !ChooseEdgeFrame(
            hull, angleTolerance, [&](size_t i) { return HullEdgeRectangleError(distinct, hull, i); }, frame))
        return false;
    stBox box;
    const tPoints local = ToLocal(frame, distinct, box);
    tVector3d c = box.Centre();
    double hx = box.HalfX(), hy = box.HalfY();
    tPoints centred = Centred(local, c);
    cDenseVector x(4);
    x[0] = hx;
    x[1] = -hx;
    x[2] = hy;
    x[3] = -hy;
    if (Refine(x, RectangleSidesObjective, &centred))
    {
        hx = std::fabs(x[0] - x[1]) * 0.5;
        hy = std::fabs(x[2] - x[3]) * 0.5;
        c.x += (x[0] + x[1]) * 0.5;
        c.y += (x[2] + x[3]) * 0.5;
    }
    Output(frame, c, hx, hy, centre, direction, halfAlongX, halfAlongY);
    return true;
}

bool FitSlotToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                     double& halfAlongX, double& halfAlongY, std::vector<tVertex<double>>& zonedPoints)
{
    const tPoints world = Positions(points);
    const tPoints hull = ConvexHull2D(world);
    tMatrix34d frame;
    if (hull.size() < 3 ||
        !ChooseEdgeFrame(
            hull, angleTolerance, [&](size_t i) { return HullEdgeRectangleArea(world, hull, i); }, frame))
        return false;
    stBox box;
    tPoints local = ToLocal(frame, world, box);
    // The long side runs along local y.
    if (box.hi.y - box.lo.y < box.hi.x - box.lo.x)
    {
        frame = EdgeFrame(frame.GetTranslation(), frame.GetAxisX());
        local = ToLocal(frame, world, box);
    }
    tVector3d c = box.Centre();
    double hx = box.HalfX(), hy = box.HalfY();

    stSlotContext context;
    context.points = Centred(local, c);
    context.hy = hy;
    const double r = hx;
    for (const tVector3d& p : local)
        context.straight.push_back(!(p.y >= c.y + hy - r || p.y <= c.y - hy + r));

    cDenseVector sides(2);
    sides[0] = hx;
    sides[1] = -hx;
    if (Refine(sides, SlotSidesObjective, &context))
    {
        context.a = sides[0];
        context.b = sides[1];
        cDenseVector caps(2);
        caps[0] = hy;
        caps[1] = -hy;
        if (!Refine(caps, SlotCapsObjective, &context))
        {
            caps[0] = hy;
            caps[1] = -hy;
        }
        hx = std::fabs(context.a - context.b) * 0.5;
        hy = std::fabs(caps[0] - caps[1]) * 0.5;
        c.x += (context.a + context.b) * 0.5;
        c.y += (caps[0] + caps[1]) * 0.5;
    }
    Output(frame, c, hx, hy, centre, direction, halfAlongX, halfAlongY);
    zonedPoints = points.vertices;
    for (size_t i = 0; i < zonedPoints.size(); ++i)
    {
        tVertex<double>& v = zonedPoints[i];
        v.flags = context.straight[i] ? (v.flags | SlotStraightZoneFlag) : (v.flags & ~SlotStraightZoneFlag);
    }
    return true;
}

bool FitHexagonToPoints(const tDoublePolyline& points, double angleTolerance, tVector3d& centre, tVector3d& direction,
                        double& halfAlongX, double& halfAlongY)
{
    const tPoints world = Positions(points);
    const tPoints hull = ConvexHull2D(world);
    tMatrix34d frame;
    if (hull.size() < 3 ||
        !ChooseEdgeFrame(
            hull, angleTolerance, [&](size_t i) { return HullEdgeRectangleArea(world, hull, i); }, frame))
        return false;
    stBox box;
    ToLocal(frame, world, box);
    Output(frame, box.Centre(), box.HalfX(), box.HalfY(), centre, direction, halfAlongX, halfAlongY);
    return true;
}
