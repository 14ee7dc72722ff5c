/*
 * Decides in pixels which target the cursor snaps to, then reports only a real change of the snap
 * point, so a caller can tell whether anything needs updating.
 */
#include "pagegeometry/sketch3d/snapsearch.h"

#include <cfloat>
#include <cstdlib>

#include "polylines/undefinedpoint.h"

namespace
{
bool InWindow(const tScreenProjector& project, const tVector3d& p, std::int32_t x, std::int32_t y, std::int32_t r)
{
    const stPixel pixel = project(p);
    // The differences are taken in 64 bits so that extreme pixel values cannot overflow. The bound
    // is exclusive: radius 5 accepts an offset of 4 but not 5.
    return std::llabs(std::int64_t(pixel.x) - x) < r && std::llabs(std::int64_t(pixel.y) - y) < r;
}

bool SnapTo(tVector3d& snap, const tVector3d& target)
{
    if (!IsUndefinedPoint(snap) && (snap - target).Length() < FLT_EPSILON)
        return false;
    snap = target;
    return true;
}
} // namespace

bool UpdateSnapPoint(tVector3d& snap, const stSnapTargets& targets, const tScreenProjector& project, std::int32_t x,
                     std::int32_t y, std::int32_t radius)
{
    for (std::span<const tVector3d> list : {targets.own, targets.sketches})
        for (const tVector3d& p : list)
            if (InWindow(project, p, x, y, radius))
                return SnapTo(snap, p);
    if (targets.closing && InWindow(project, *targets.closing, x, y, radius))
        return SnapTo(snap, *targets.closing);
    const bool wasDefined = !IsUndefinedPoint(snap);
    SetUndefinedPoint(snap);
    return wasDefined;
}
