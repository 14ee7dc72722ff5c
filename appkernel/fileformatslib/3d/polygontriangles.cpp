#include "appkernel/fileformatslib/3d/polygontriangles.h"

#include <cmath>
#include <cstdint>

namespace
{

struct stPoint2
{
    double x, y;
};

// Twice the signed area of abc: positive when it turns counter-clockwise.
double Turn(const stPoint2& a, const stPoint2& b, const stPoint2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool SamePlace(const stPoint2& a, const stPoint2& b) { return a.x == b.x && a.y == b.y; }

// Inside or on the counter-clockwise triangle abc.
bool InTriangle(const stPoint2& a, const stPoint2& b, const stPoint2& c, const stPoint2& p)
{
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

// Ear tests allowed per face, times the square of its corner count: a simple polygon needs far
// fewer; a face built to need more keeps the fan for what is left of it rather than hold the read.
constexpr std::uint64_t kEarTestsPerCornerSquared = 16;
// Faces of more corners keep the fan: their ears would cost the square of their corners.
constexpr std::uint32_t kMostEarClippedCorners = 1024;

} // namespace

void SplitPolygonFace(const std::vector<tVector3d>& corners, std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    const std::uint32_t n = static_cast<std::uint32_t>(corners.size());
    if (n < 3)
        return;
    auto appendFan = [&] {
        for (std::uint32_t j = 2; j < n; ++j)
            triangles.push_back({0, j - 1, j});
    };
    if (n == 3 || n > kMostEarClippedCorners)
        return appendFan();

    // The face's plane from the Newell normal, which every simple polygon turns counter-clockwise
    // around; the corners in the plane's frame, from the first corner.
    tVector3d normal(0.0, 0.0, 0.0);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const tVector3d& p = corners[i];
        const tVector3d& q = corners[(i + 1) % n];
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
    }
    const double length = normal.Length();
    if (!(length > 0.0) || !std::isfinite(length))
        return appendFan();
    normal *= 1.0 / length;
    tVector3d u = CrossProduct(normal, std::fabs(normal.x) < 0.9 ? tVector3d(1.0, 0.0, 0.0) : tVector3d(0.0, 1.0, 0.0));
    u *= 1.0 / u.Length();
    const tVector3d v = CrossProduct(normal, u);
    thread_local std::vector<stPoint2> q;
    q.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const tVector3d d = corners[i] - corners[0];
        q[i] = {d.Dot(u), d.Dot(v)};
    }

    bool fanCovers = true;
    for (std::uint32_t j = 2; j < n && fanCovers; ++j)
        fanCovers = Turn(q[0], q[j - 1], q[j]) >= 0;
    if (fanCovers)
        return appendFan();

    // Ear clipping over the ring of corners left.
    thread_local std::vector<std::uint32_t> previous, next;
    previous.resize(n);
    next.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        previous[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    std::uint64_t budget = kEarTestsPerCornerSquared * std::uint64_t(n) * n;
    std::uint32_t left = n, at = 0, misses = 0;
    while (left > 3 && misses < left && budget > 0)
    {
        const std::uint32_t a = previous[at], b = at, c = next[at];
        bool ear = Turn(q[a], q[b], q[c]) > 0;
        for (std::uint32_t k = next[c]; ear && k != a && budget > 0; k = next[k], --budget)
            ear = SamePlace(q[k], q[a]) || SamePlace(q[k], q[b]) || SamePlace(q[k], q[c]) ||
                  !InTriangle(q[a], q[b], q[c], q[k]);
        if (!ear)
        {
            at = c;
            ++misses;
            continue;
        }
        triangles.push_back({a, b, c});
        next[a] = c;
        previous[c] = a;
        --left;
        at = a;
        misses = 0;
    }
    // What is left: the last triangle, or the fan of a ring that has no ear (a face that crosses
    // itself) or ran out of its work.
    for (std::uint32_t k = next[at]; next[k] != at; k = next[k])
        triangles.push_back({at, k, next[k]});
}
