/*
 * Builds fillet arcs and a mirrored corner point from two lines flattened to z = 0. The public
 * functions first intersect the lines; the corner and a bisector of the two directions then give
 * the results through right-triangle relations. Only FilletArcThroughPoint has an answer for
 * parallel lines, by way of ParallelFillet, and only it solves for an unknown radius; the other
 * constructions return false there.
 */
#include "fitting/sections/filletgeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "polylines/geometryutilities.h"

namespace
{
tVector3d Flat(const tVector3d& p) { return tVector3d(p.x, p.y, 0.0); }

tVector3d FlatDirection(const tVector3d& d)
{
    tVector3d f = Flat(d);
    // A direction along z flattens to zero and is left as it is, not divided by its length.
    if (f.Length() >= DBL_EPSILON)
        f.Normalize();
    return f;
}

tVector3d Normalised(tVector3d v)
{
    v.Normalize();
    return v;
}

// Unit direction from 'from' to 'to', or the fallback when they (nearly) coincide.
tVector3d DirectionOr(const tVector3d& from, const tVector3d& to, const tVector3d& fallback)
{
    const tVector3d d = to - from;
    return d.Length() <= FLT_EPSILON ? fallback : Normalised(d);
}

bool Intersect(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db, tVector3d& corner)
{
    tVector3d onSecond;
    // Both lines lie in z = 0, so the closest point on the first line is the crossing itself and
    // onSecond can be dropped.
    return ClosestPointsOfTwoLines(a, da, b, db, corner, onSecond, FLT_EPSILON);
}

// The reflection of p in the line through origin along the unit direction.
tVector3d Mirror(const tVector3d& p, const tVector3d& origin, const tVector3d& direction)
{
    const tVector3d r = p - origin;
    // With origin 0 and direction (1, 0), p = (1, 2) gives (2, 0) - (1, 2) = (1, -2). A direction
    // that is not of unit length would scale the result.
    return origin + direction * (2.0 * r.Dot(direction)) - r;
}

double SideSign(double x) { return x <= 0.0 ? -1.0 : 1.0; }

tVector3d Foot(const tVector3d& p, const tVector3d& origin, const tVector3d& unitDirection)
{
    return origin + unitDirection * (p - origin).Dot(unitDirection);
}

bool AllFinite(const tVector3d& p, const tVector3d& q, const tVector3d& r)
{
    for (const tVector3d* v : {&p, &q, &r})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    return true;
}

// Parallel lines: the circle through T of half the lines' distance, centred midway between them.
bool ParallelFillet(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db,
                    const tVector3d& t, tVector3d& p1, tVector3d& m, tVector3d& p2)
{
    const tVector3d f = Foot(a, b, db);
    const double r = (a - f).Length() * 0.5;
    if (r <= FLT_EPSILON)
        return false;
    const tVector3d m0 = (a + f) * 0.5;
    tVector3d first, second;
    // A centre on the midline at distance r from T gives a circle that touches both lines and
    // passes through T. For lines y = 0 and y = 2, A = (0, 0), da = (1, 0) and T = (-1, 1), r is 1
    // and the centre nearer m0 is (0, 1); the middle is (-1, 1), the tangent points (0, 0) and (0,
    // 2).
    const int hits = IntersectLineCircle2D(m0 - da * (2.0 * r), m0 + da * (2.0 * r), t, r, first, second);
    if (hits == 0)
        return false;
    const tVector3d c = hits == 1 || (first - m0).Length() <= (second - m0).Length() ? first : second;
    m = c - da * r;
    p1 = Foot(c, a, da);
    p2 = Foot(c, b, db);
    return true;
}
} // namespace

bool FilletArcThroughPoint(const tVector3d& aIn, const tVector3d& daIn, const tVector3d& bIn, const tVector3d& dbIn,
                           const tVector3d& through, tVector3d& firstTangent, tVector3d& middle,
                           tVector3d& secondTangent, double radiusStep, std::uint8_t& flag)
{
    const tVector3d a = Flat(aIn), b = Flat(bIn), da = FlatDirection(daIn), db = FlatDirection(dbIn);
    tVector3d t = Flat(through);
    tVector3d i;
    const bool intersect = Intersect(a, da, b, db, i);
    // Set before the parallel case, so that parallel lines also report 1.
    flag = 1;
    if (!intersect)
    {
        if (!ParallelFillet(a, da, b, db, t, firstTangent, middle, secondTangent))
            return false;
        return AllFinite(firstTangent, middle, secondTangent);
    }
    if ((a - b).LengthSquared() > DBL_EPSILON && (i - a).Dot(da) > 0.0 && (i - b).Dot(db) > 0.0)
        flag = 0;

    // u and w run from the corner towards B and A. When A or B sits on the corner there is no such
    // direction, and the line's own direction stands in.
    tVector3d u = DirectionOr(i, b, db), w = DirectionOr(i, a, da);
    if (flag == 1)
    {
        if (u.Dot(db) < 0.0)
            u = db;
        if (w.Dot(da) < 0.0)
            w = da;
    }
    const tVector3d m = Normalised(w + u);
    const tVector3d v = Normalised(t - i);
    // Bring T into the angle between the two lines.
    const double s0 = SideSign(w.y * u.x - w.x * u.y), s1 = SideSign(v.y * u.x - v.x * u.y),
                 s2 = SideSign(v.x * w.y - v.y * w.x);
    // s0 tells on which side of u the other leg w lies, and s1 on which side T lies. With u = (1,
    // 0), w = (0, 1) and T at (2, -1) from the corner they differ, and T moves to (2, 1).
    if (s1 != s0)
        t = Mirror(t, i, u);
    if (s2 != s0)
        t = Mirror(t, i, w);

    // Centre C = I + k m on the bisector with |C - T| = k sin(half angle).
    const double sine = CrossProduct(m, w).Length();
    // Squaring |k m - (T - I)| = k sine gives this quadratic in k. For a right angle with T at (1,
    // 1) from the corner, qa = 0.5, qb = -2.83 and qc = 2, so k is 0.83 or 4.83 and the radius
    // 0.59 or 3.41.
    const double qa = 1.0 - sine * sine, qb = -2.0 * (t - i).Dot(m), qc = (t - i).LengthSquared();
    const double discriminant = qb * qb - 4.0 * qa * qc;
    // qa vanishes when the legs form one straight line, and the discriminant when T lies on a leg
    // or on the corner.
    if (std::fabs(qa) < DBL_EPSILON || discriminant < DBL_EPSILON)
        return false;
    const double root = std::sqrt(discriminant);
    const double k1 = (root - qb) / (2.0 * qa), k2 = (-qb - root) / (2.0 * qa);
    double k = flag == 0 ? std::min(k1, k2) : std::max(k1, k2);

    tVector3d c, p1, p2;
    double r = 0.0;
    const auto place = [&] {
        c = i + m * k;
        p1 = i + da * (c - i).Dot(da);
        p2 = i + db * (c - i).Dot(db);
        r = (c - p1).Length();
    };
    place();
    if (flag == 1 && ((p1 - i).Dot(da) < 0.0 || (p2 - i).Dot(db) < 0.0))
        return false;
    if (radiusStep > 0.0 && r > FLT_EPSILON)
    {
        // The radius is proportional to k, so scaling k keeps the circle tangent, though it may no
        // longer pass through T. A radius of 3.41 with step 0.5 becomes 3.0. A radius below one
        // step gives k = 0, which the length test on q then rejects.
        k *= std::floor(r / radiusStep) * radiusStep / r;
        place();
    }
    tVector3d q = (p1 - c) + (p2 - c);
    if (q.LengthSquared() <= FLT_EPSILON)
        return false;
    q.Normalize();
    // q points from the centre to the corner. With flag 1 da leads away from the corner and the
    // near side of the circle is taken; with flag 0 da leads to the corner and the far side is
    // taken. In the right-angle example both give T itself.
    middle = q.Dot(da) <= 0.0 ? c + q * r : c - q * r;
    middle.z = 0.0;
    firstTangent = p1;
    secondTangent = p2;
    return AllFinite(firstTangent, middle, secondTangent);
}

bool FilletArcByTangentLength(const tVector3d& aIn, const tVector3d& daIn, const tVector3d& bIn, const tVector3d& dbIn,
                              tVector3d& firstTangent, tVector3d& middle, tVector3d& secondTangent,
                              bool useShorterDistance)
{
    const tVector3d a = Flat(aIn), b = Flat(bIn), da = FlatDirection(daIn), db = FlatDirection(dbIn);
    tVector3d i;
    if (!Intersect(a, da, b, db, i))
        return false;
    const double la = (a - i).Length(), lb = (b - i).Length();
    const double length = useShorterDistance ? std::min(la, lb) : std::max(la, lb);
    firstTangent = i + da * length;
    secondTangent = i + db * length;
    const tVector3d m = Normalised(da + db);
    const double theta = std::asin(CrossProduct(m, da).Length());
    // The corner, a tangent point and the centre form a right triangle with d as hypotenuse. At a
    // right angle and length 1, d is 1.41 and the radius 1, so the middle lies 0.41 from the
    // corner.
    const double d = length / std::cos(theta);
    middle = i + m * (d - (i + m * d - firstTangent).Length());
    return true;
}

bool FilletArcByRadius(const tVector3d& aIn, const tVector3d& daIn, const tVector3d& bIn, const tVector3d& dbIn,
                       double radius, tVector3d& firstTangent, tVector3d& middle, tVector3d& secondTangent,
                       tVector3d& centre)
{
    const tVector3d a = Flat(aIn), b = Flat(bIn), da = FlatDirection(daIn), db = FlatDirection(dbIn);
    tVector3d i;
    if (!Intersect(a, da, b, db, i))
        return false;
    const tVector3d m = Normalised(da + db);
    const double s = CrossProduct(m, da).Length();
    const double rho = std::fabs(radius);
    const double length = rho / std::tan(std::asin(s));
    firstTangent = i + da * length;
    secondTangent = i + db * length;
    middle = i + m * ((1.0 / s - 1.0) * rho);
    // The signed radius is used here: a negative one puts the centre on the corner's side of the
    // middle.
    centre = middle + m * radius;
    return true;
}

bool MirrorPointAtCorner(const tVector3d& aIn, const tVector3d& daIn, const tVector3d& bIn, const tVector3d& dbIn,
                         tVector3d& out)
{
    // Narrowing to float first lets a double that holds FLT_MAX with small rounding still match.
    const auto unset = [](double x) { return std::fabs(static_cast<float>(x) - FLT_MAX) < FLT_EPSILON; };
    if (std::isnan(daIn.x) || unset(daIn.x) || unset(dbIn.x))
        return false;
    const tVector3d a = Flat(aIn), b = Flat(bIn), da = FlatDirection(daIn), db = FlatDirection(dbIn);
    tVector3d i;
    if (!Intersect(a, da, b, db, i))
        return false;
    const double d = (i - a).Length();
    // If db turns counter-clockwise from da, k bisects da and db; otherwise it bisects da and -db.
    // With the corner at 0, A = (3, 0), da = (1, 0) and db = (0, 1), out is (-2.12, -2.12).
    const tVector3d k = db.y * da.x - da.y * db.x > 0.0 ? da + db : da - db;
    out = i - Normalised(k) * d;
    return true;
}
