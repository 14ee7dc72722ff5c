#pragma once
// An order of points along a space-filling (Morton) curve over their bounding box: points near each
// other in space mostly come near each other in the order. Queries of a search tree made in this
// order find the cells and records of the query before them still in the cache.

#include <cstdint>
#include <span>
#include <vector>

#include "appkernel/core/math/tvector3.h"

// Every index of points once, ordered by the points' cells on a grid of 256 cells a side over
// their box, the cells in Morton order and the points of one cell in index order. A coordinate that
// is not finite falls in the first or the last cell of its axis.
std::vector<std::uint32_t> SpatialOrder(std::span<const tVector3f> points);
