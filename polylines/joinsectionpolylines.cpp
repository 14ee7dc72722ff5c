/*
 * Grows polylines greedily, starting from the longest active one. Both of its ends look for the
 * nearest end point among the other active pieces, the closer match is joined, and the search
 * repeats until neither end finds a partner or a join is refused. The active flag carries the
 * state: it is set on every polyline at the start and cleared once a polyline has been picked for
 * growing, which also hides it from its own search. Absorbed pieces stay in place as empty
 * records, so indices hold until the final copy drops them.
 */
#include "polylines/joinsectionpolylines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "polylines/polylineoperations.h"

namespace
{
using tSectionPolyline = tFramePolyline<tVertex<float>>;

double SquaredDistance(const tVertex<float>& a, const tVertex<float>& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Squared distance formed in float: the coincidence test of the join.
bool Coincident(const tVertex<float>& a, const tVertex<float>& b)
{
    // FLT_EPSILON is about 1.19e-7, so points closer than roughly 3.5e-4 count as one point,
    // whatever tolerance the join uses.
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < FLT_EPSILON;
}

// The nearest matching end found so far. An index of -1 means no match, the distance is squared,
// and atLast tells that the piece's last point matched rather than its first.
struct stCandidate
{
    int index = -1;
    double distance = DBL_MAX;
    bool atLast = false;
};

stCandidate FindCandidate(tSectionPolylineCollection& polylines, const tVertex<float>& q, float tolerance)
{
    // Compared with a strict less-than, so a tolerance of 0 joins nothing, not even identical
    // points. With 0.5 the squared limit is 0.25, and ends 0.4 apart (0.16) match.
    const float tol2 = tolerance * tolerance;
    stCandidate best;
    for (std::uint32_t j = 0; j < polylines.GetSize(); ++j)
    {
        tSectionPolyline& p = polylines[j];
        if (!p.active || p.vertices.empty())
            continue;
        // A cheap rejection: an end point within the tolerance of q implies that q lies in the box
        // grown by the tolerance.
        const tAlignedBBox<float>& box = p.GetBoundingBox();
        if (q.x < box.min.x - tolerance || q.x > box.max.x + tolerance || q.y < box.min.y - tolerance ||
            q.y > box.max.y + tolerance || q.z < box.min.z - tolerance || q.z > box.max.z + tolerance)
            continue;
        const double d0 = SquaredDistance(q, p.vertices.front());
        const double d1 = SquaredDistance(q, p.vertices.back());
        if (d0 < tol2 && d0 < best.distance)
        {
            // The first point qualified, but the last may be nearer still, so the smaller distance
            // is stored and atLast follows it.
            best.distance = std::min(d0, d1);
            best.index = static_cast<int>(j);
            best.atLast = d1 < d0;
        }
        else if (d1 < tol2 && d1 < best.distance)
        {
            best.distance = d1;
            best.index = static_cast<int>(j);
            best.atLast = true;
        }
    }
    return best;
}

tVector3d Direction(const tVertex<float>& from, const tVertex<float>& to)
{
    tVector3d d(double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z);
    d.Normalize();
    return d;
}

// The absorbed piece loses its points but keeps its place until the clean-up.
void Empty(tSectionPolyline& p)
{
    p.vertices.clear();
    p.box.Reset();
    p.boxValid = 0;
    p.word = 0;
}

// Appends b's points to a, skipping b's first point when it coincides with a's last.
void Append(tSectionPolyline& a, const tSectionPolyline& b, bool skipFirst)
{
    a.vertices.insert(a.vertices.end(), b.vertices.begin() + (skipFirst ? 1 : 0), b.vertices.end());
    // The cached box does not cover the added points.
    a.boxValid = 0;
}
} // namespace

int FindLongestPolyline(const tSectionPolylineCollection& polylines, bool activeOnly)
{
    int best = -1;
    // Below any length, so a one-point polyline of length 0 can still be chosen.
    double bestLength = -1.0;
    for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
    {
        const tSectionPolyline& p = polylines[i];
        if (p.vertices.empty() || (activeOnly && !p.active))
            continue;
        const double length = GetLength(p);
        if (length > bestLength)
        {
            bestLength = length;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void MarkAllPolylinesActive(tSectionPolylineCollection& polylines)
{
    for (tSectionPolyline& p : polylines)
        p.active = 1;
}

void JoinSectionPolylines(tSectionPolylineCollection& polylines, float tolerance, double angleLimit)
{
    MarkAllPolylinesActive(polylines);
    const double cosLimit = std::cos(angleLimit);
    int cur = FindLongestPolyline(polylines, true);
    while (cur >= 0)
    {
        // Keeps FindCandidate from matching the polyline with its own ends, and makes the outer
        // loop finish, since each pass retires an active polyline.
        polylines[cur].active = 0;
        for (;;)
        {
            // Fetched anew in each pass, because a join at the front moves cur to another record.
            tSectionPolyline& c = polylines[cur];
            const stCandidate front = FindCandidate(polylines, c.vertices.front(), tolerance);
            const stCandidate end = FindCandidate(polylines, c.vertices.back(), tolerance);
            if (front.index < 0 && end.index < 0)
                break;
            // On equal distances the join at the end wins.
            if (end.index >= 0 && !(front.index >= 0 && front.distance < end.distance))
            {
                tSectionPolyline& j = polylines[end.index];
                if (end.atLast)
                    std::reverse(j.vertices.begin(), j.vertices.end());
                const bool coincident = Coincident(c.vertices.back(), j.vertices.front());
                // The fold test applies only where a gap would be bridged and both pieces have a
                // segment to give a direction.
                if (!coincident && angleLimit > 0.0 && c.vertices.size() >= 2 && j.vertices.size() >= 2)
                {
                    const std::size_t n = c.vertices.size();
                    // Both directions point away from the joint, so a straight continuation gives
                    // a dot product of -1 and a full fold gives +1. With a limit of 0.5 rad the
                    // cosine is about 0.878: a right angle (0) passes, a fold (1) is refused.
                    const tVector3d a = Direction(c.vertices[n - 1], c.vertices[n - 2]);
                    const tVector3d b = Direction(j.vertices[0], j.vertices[1]);
                    // A refusal ends the growth of this polyline at both ends; the other piece
                    // stays active for a later turn.
                    if (a.Dot(b) > cosLimit)
                        break;
                }
                Append(c, j, coincident);
                Empty(j);
            }
            else
            {
                tSectionPolyline& j = polylines[front.index];
                // The piece goes in front, so its last point has to be the one that meets c's
                // first.
                if (!front.atLast)
                    std::reverse(j.vertices.begin(), j.vertices.end());
                const bool coincident = Coincident(j.vertices.back(), c.vertices.front());
                if (!coincident && angleLimit > 0.0 && c.vertices.size() >= 2 && j.vertices.size() >= 2)
                {
                    const std::size_t m = j.vertices.size();
                    const tVector3d a = Direction(c.vertices[0], c.vertices[1]);
                    const tVector3d b = Direction(j.vertices[m - 1], j.vertices[m - 2]);
                    if (a.Dot(b) > cosLimit)
                        break;
                }
                Append(j, c, coincident);
                // The joined curve now lives in j's record, which takes over as the growing
                // polyline and must be hidden from the search just as c was.
                j.active = 0;
                Empty(c);
                cur = front.index;
            }
        }
        cur = FindLongestPolyline(polylines, true);
    }

    // Keep the non-empty polylines in their order.
    tSectionPolylineCollection kept;
    for (const tSectionPolyline& p : polylines)
        if (!p.vertices.empty())
            kept.Add(p);
    polylines = kept;
}
