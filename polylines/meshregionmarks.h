#pragma once
// Marking a region of a mesh - the triangles whose region number (the low 24 bits of the region
// word) equals a label - so that the sectioner cuts only those triangles (mask
// GetTriangleMarkMask) and the fits collect only their vertices. The operations only set bits:
// clearing old marks first is the caller's step; several labels are marked one call each.

#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"

// The triangle flag mask that makes the sectioner cut marked triangles only.
constexpr std::uint8_t GetTriangleMarkMask() { return cMeshTriangle::FlagMark; }

// Sets the mark of every triangle with the label (a label above 0xFFFFFF matches nothing).
void MarkTrianglesWithLabel(cMesh& mesh, std::uint32_t label);
// As MarkTrianglesWithLabel, and also marks the three corners of each such triangle.
void MarkRegionWithLabel(cMesh& mesh, std::uint32_t label);
// Marks the corners of the triangles with the label; triangle flags are left alone.
void MarkRegionVerticesWithLabel(cMesh& mesh, std::uint32_t label);
