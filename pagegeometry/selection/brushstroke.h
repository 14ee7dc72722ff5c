#pragma once
// The one brush of every page that brushes over the view: a stroke is the disc of its radius swept
// along the straight segments between successive mouse positions (a capsule each), so that it
// takes what it passed over however fast the mouse moved. A pixel lies under a segment when its
// distance to the segment is at most the radius, decided in exact integer arithmetic; a segment
// whose ends coincide is the disc about that point.

#include <algorithm>
#include <cstdint>

#include "pagegeometry/selection/cselectionmask.h"

// Whether p lies within radius of the segment from a to b (a negative radius holds nothing).
// Exact for coordinates within +-2^28 pixels, far beyond any screen; coordinates past that are
// held to it first. Defined here: the stroke's rasteriser asks it at both ends of every row.
inline bool IsUnderBrushSegment(stScreenPoint p, stScreenPoint a, stScreenPoint b, std::int32_t radius)
{
    if (radius < 0)
        return false;
    // Differences of held coordinates take 29 bits, their products 59: 64-bit integers hold every
    // sum below, and only the two squared comparisons of the band need 128 bits.
    const auto held = [](stScreenPoint q) {
        const std::int32_t farthest = 1 << 28;
        return stScreenPoint{std::clamp(q.x, -farthest, farthest), std::clamp(q.y, -farthest, farthest)};
    };
    p = held(p);
    a = held(a);
    b = held(b);
    const std::int64_t r2 = std::int64_t(radius) * radius;
    const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    const std::int64_t wx = std::int64_t(p.x) - a.x, wy = std::int64_t(p.y) - a.y;
    const std::int64_t along = wx * dx + wy * dy;
    const std::int64_t length2 = dx * dx + dy * dy;
    if (along <= 0)
        return wx * wx + wy * wy <= r2;
    if (along >= length2)
    {
        const std::int64_t vx = std::int64_t(p.x) - b.x, vy = std::int64_t(p.y) - b.y;
        return vx * vx + vy * vy <= r2;
    }
    // Beside the segment: the squared distance to its line is cross^2 / length2.
    const std::int64_t cross = wx * dy - wy * dx;
    return __int128(cross) * cross <= __int128(r2) * length2;
}
