#include "pagegeometry/selection/brushstroke.h"

#include <algorithm>

namespace
{
// The squared cross product of differences of 29-bit coordinates needs more than 64 bits.
using tWide = __int128;
constexpr std::int32_t kFarthest = 1 << 28;

stScreenPoint Held(stScreenPoint p)
{
    return {std::clamp(p.x, -kFarthest, kFarthest), std::clamp(p.y, -kFarthest, kFarthest)};
}
} // namespace

bool IsUnderBrushSegment(stScreenPoint p, stScreenPoint a, stScreenPoint b, std::int32_t radius)
{
    if (radius < 0)
        return false;
    p = Held(p);
    a = Held(a);
    b = Held(b);
    const tWide r2 = tWide(radius) * radius;
    const tWide dx = tWide(b.x) - a.x, dy = tWide(b.y) - a.y;
    const tWide wx = tWide(p.x) - a.x, wy = tWide(p.y) - a.y;
    const tWide along = wx * dx + wy * dy;
    const tWide length2 = dx * dx + dy * dy;
    if (along <= 0)
        return wx * wx + wy * wy <= r2;
    if (along >= length2)
    {
        const tWide vx = tWide(p.x) - b.x, vy = tWide(p.y) - b.y;
        return vx * vx + vy * vy <= r2;
    }
    // Beside the segment: the squared distance to its line is cross^2 / length2.
    const tWide cross = wx * dy - wy * dx;
    return cross * cross <= r2 * length2;
}
