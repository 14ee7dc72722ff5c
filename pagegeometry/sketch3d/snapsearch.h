#pragma once
// Snapping the cursor of the 3D sketch to a point already there: the targets are tried in order
// (the sketch's own points, then the points of the host sketches, then the closing point, the
// first point of the spline being placed once it has three placed points) and the first whose
// pixel lies within a square window around the cursor (|dx| < r and |dy| < r) decides.

#include <span>

#include "pagegeometry/sketch3d/screenprojector.h"

struct stSnapTargets
{
    std::span<const tVector3d> own;
    std::span<const tVector3d> sketches;
    // Null when the spline being placed cannot be closed yet.
    const tVector3d* closing = nullptr;
};

// snap becomes the first target in the window, or undefined (x = FLT_MAX) when none is. True when
// it changed: it takes a point at least FLT_EPSILON from where it was, or it was defined and now
// is not.
bool UpdateSnapPoint(tVector3d& snap, const stSnapTargets& targets, const tScreenProjector& project, std::int32_t x,
                     std::int32_t y, std::int32_t radius);
