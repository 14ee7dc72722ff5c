#pragma once

#include <cstdint>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cfitcontainer.h"

// Fills the container (reset first) with the vertices of the mesh regions that the listed
// triangles belong to: each listed triangle names its region (the low 24 bits of its region word),
// and every vertex of every triangle of those regions is appended once, in vertex order, with its
// position and normal; a listed triangle without a region adds its own corners. Indices beyond
// the triangle count are ignored. Uses and clears the vertex mark bit (4) of the whole mesh; an
// invalid vertex (bit 1) is never taken. Returns the number of points appended.
uint64_t AddMeshRegionPoints(cFitContainer& container, const std::vector<unsigned>& triangles, cMesh& mesh);
