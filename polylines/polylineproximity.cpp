/*
 * Decides whether two polylines run alongside each other, and measures the distance between two
 * segments. The parallel test goes through the segment pairs, shortens both segments, drops pairs
 * that are not close and keeps the smallest folded angle among the rest. Both queries fall back on
 * point-to-segment distances, each with its own limit for what counts as a point.
 */
#include "polylines/polylineproximity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "polylines/geometryutilities.h"

namespace
{
// A segment of squared length at most degenerate counts as its first point.
double PointToSegment(const tVector3d& p, const tVector3d& a, const tVector3d& b, double degenerate)
{
    if ((b - a).LengthSquared() <= degenerate)
        return (p - a).Length();
    tVector3d closest;
    double distance = 0.0;
    ClosestPointOnSegment3d(p, a, b, closest, distance);
    return distance;
}

struct stShortened
{
    tVector3d a, b;
};

// Pulling the ends in keeps segments that merely share a corner from counting as close. At a
// right-angled corner with tolerance 1 the shortened ends lie about 1.41 apart, which Close
// rejects when both segments are long enough.
stShortened Shorten(const tVector3f& p0, const tVector3f& p1, double by)
{
    tVector3d d = tVector3d(p1) - tVector3d(p0);
    if (d.Length() >= DBL_EPSILON)
        d.Normalize();
    return {tVector3d(p0) + d * by, tVector3d(p1) - d * by};
}

bool Close(const stShortened& s, const stShortened& t, double tolerance)
{
    // Compared with a squared length, so segments up to about 3e-5 long are treated as points.
    constexpr double degenerate = 1e-9;
    return PointToSegment(s.a, t.a, t.b, degenerate) < tolerance ||
           PointToSegment(s.b, t.a, t.b, degenerate) < tolerance ||
           PointToSegment(t.a, s.a, s.b, degenerate) < tolerance ||
           PointToSegment(t.b, s.a, s.b, degenerate) < tolerance;
}

// Angle in [0, pi] between the two directions. A segment shorter than 1e-5 has no usable direction
// and yields 0, the same as a perfectly parallel pair.
double Angle(const stShortened& s, const stShortened& t)
{
    tVector3d u = s.b - s.a, v = t.b - t.a;
    if (u.Length() < 1e-5 || v.Length() < 1e-5)
        return 0.0;
    u.Normalize();
    v.Normalize();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    return std::acos(std::clamp(u.Dot(v), -1.0, 1.0));
}
} // namespace

bool PolylinesRunParallel(const tPolyline<tVertex<float>>& a, const tPolyline<tVertex<float>>& b, float tolerance,
                          double angleTolerance, bool& opposite)
{
    const auto& va = a.vertices;
    const auto& vb = b.vertices;
    double best = DBL_MAX;
    bool found = false;
    for (size_t i = 0; i + 1 < va.size(); ++i)
    {
        const stShortened s = Shorten(va[i].GetPosition(), va[i + 1].GetPosition(), tolerance);
        for (size_t j = 0; j + 1 < vb.size(); ++j)
        {
            const stShortened t = Shorten(vb[j].GetPosition(), vb[j + 1].GetPosition(), tolerance);
            if (!Close(s, t, tolerance))
                continue;
            const double angle = Angle(s, t);
            // An angle of 170 degrees folds to 10 and marks the pair as opposite. The strict
            // comparison with best below lets the first of equally parallel pairs decide the
            // direction.
            const double folded = angle > std::numbers::pi / 2 ? std::numbers::pi - angle : angle;
            if (folded < angleTolerance && folded < best)
            {
                found = true;
                opposite = angle > std::numbers::pi / 2;
                best = folded;
            }
        }
    }
    return found;
}

double SegmentDistance3f(const tVector3f& p0f, const tVector3f& p1f, const tVector3f& q0f, const tVector3f& q1f)
{
    const tVector3d p0(p0f), p1(p1f), q0(q0f), q1(q1f);
    const tVector3d d1 = p1 - p0, d2 = q1 - q0;
    tVector3d c1, c2;
    // When the closest points of the carrier lines lie on both segments they are the answer;
    // otherwise the nearest points lie on a segment's end.
    if (ClosestPointsOfTwoLines(p0, d1, q0, d2, c1, c2, FLT_EPSILON))
    {
        // Positions along each segment as fractions of its length: with d1 = (4,0,0) and c1 one
        // unit past p0, s is 4 / 16 = 0.25.
        const double s = (c1 - p0).Dot(d1) / d1.LengthSquared(), t = (c2 - q0).Dot(d2) / d2.LengthSquared();
        if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0)
            return (c1 - c2).Length();
    }
    constexpr double degenerate = 0.0;
    return std::min({PointToSegment(p0, q0, q1, degenerate), PointToSegment(p1, q0, q1, degenerate),
                     PointToSegment(q0, p0, p1, degenerate), PointToSegment(q1, p0, p1, degenerate)});
}
