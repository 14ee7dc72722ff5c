#pragma once
// The triangles of a polygon face of a mesh file (an OBJ face of four and more corners), shared by
// the readers so that every reader gives a face the same triangles.
//
// A face is split in its own plane (the Newell normal of its corners): into the fan around its first
// corner when that fan covers it, which is so for every convex face and for every face whose first
// corner sees all of it; otherwise by clipping ears, so that the triangles of a concave face cover
// it and nothing outside it. Faces that have no plane (corners on one line, positions that are not
// finite), faces that are not simple polygons and faces of more than 1024 corners keep the fan, as do
// the last corners of a face that runs out of the work allowed for it.

#include <array>
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"

// Appends the triangles of the face with these corner positions, in order, to triangles as triples
// of corner numbers (0 to corners.size() - 1), each turning as the face does. Nothing for fewer than
// three corners; corners.size() - 2 triangles otherwise.
void SplitPolygonFace(const std::vector<tVector3d>& corners, std::vector<std::array<std::uint32_t, 3>>& triangles);
