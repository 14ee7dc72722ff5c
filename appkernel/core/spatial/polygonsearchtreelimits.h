#pragma once
// The build settings the two 2D polygon search trees share: the margin grown around the segments'
// box and the smallest cell that is still split.
//
// The smallest cell is 2.0 model units, or 1/4096 of the tree's side when that is smaller. The
// host's model unit is the metre, where a fixed 2.0 would never split the section of any part
// smaller than two metres and every query would scan all its segments; the relative bound keeps
// the depth near 12 levels whatever the unit, and only ever splits further, so answers are the
// same. Measured on a million-segment section of a 0.5 m part (bench_polygonsearchtree): 1/4096
// answers a query near the section in 7.5 us, 1/65536 in 11 us (deeper descents), a full scan in
// 13 ms.

#include <algorithm>

#include "appkernel/core/math/talignedbbox.h"

inline constexpr float PolygonSearchTreeBoxMargin = 0.01f;
inline constexpr float PolygonSearchTreeMaximumMinimumCellSize = 2.0f;
inline constexpr float PolygonSearchTreeRelativeCellSize = 1.0f / 4096.0f;

// The box grown by the margin on every side; the minimum cell size for a tree over it.
inline float PreparePolygonSearchTreeBox(tAlignedBBox<float>& box)
{
    const tVector3f margin(PolygonSearchTreeBoxMargin, PolygonSearchTreeBoxMargin, PolygonSearchTreeBoxMargin);
    box.min = box.min.Subtract(margin);
    box.max = box.max.Add(margin);
    const float side = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
    return std::min(PolygonSearchTreeMaximumMinimumCellSize, side * PolygonSearchTreeRelativeCellSize);
}
