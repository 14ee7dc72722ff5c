#pragma once
// The records of the mesh simplification engine's lists: what a caller fills (positions and
// corners) and what the packed result holds. The engine collapses on its own cache-aligned copies.

#include <cstdint>

#include "meshsimplification/engine/stquadric.h"

struct stSimplifyVertex
{
    double position[3] = {0, 0, 0};
    // The vertex's triangle references are the count records of the reference list from first on.
    // During packing count is 1 for a vertex that a surviving triangle uses, and first its new index.
    std::int32_t first = 0;
    std::int32_t count = 0;
    stQuadric quadric;
    // 1 when the vertex lies on an open edge; such a vertex is never moved or removed.
    std::uint8_t border = 0;
    // In the packed result, the filled vertex this one is: a collapse keeps one of its two vertices
    // (moved), so the source's attributes of that vertex carry over.
    std::int32_t origin = 0;
};

struct stSimplifyTriangle
{
    std::int32_t vertices[3] = {0, 0, 0};
    // Error of edge j, which runs from corner j to corner (j + 1) mod 3.
    double edgeErrors[3] = {0, 0, 0};
    std::int32_t smallestEdge = 0;
    std::uint8_t deleted = 0;
    // Changed during the current pass, so not collapsed again in it.
    std::uint8_t dirty = 0;
    // The unit face normal of the input; collapses are checked against it and never update it.
    double normal[3] = {0, 0, 0};
};

// One use of a vertex: the triangle and the corner (0, 1, 2) it sits at.
struct stTriangleRef
{
    std::int32_t triangle = 0;
    std::int32_t corner = 0;
};
