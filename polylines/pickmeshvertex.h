#pragma once
// What lies under a position in a view of a mesh. Both queries are one pass over the mesh split
// into index ranges that run as parallel tasks, each keeping its own best candidate; the
// candidates are merged in range order, so the answer does not depend on scheduling.
//
// View placement: a world point w has view coordinates V (w - O) = R (w - O) + t; x and y lie in
// the view plane, z is the depth, and of several hits the largest depth wins.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/records/tvertex.h"

// The point of the visible triangles under (px, py) with the largest depth (with culling only on
// triangles whose view-space face normal has a non-negative z), as a record: position in the
// mesh's placed (world) coordinates, the triangle's stored face normal, the index word of its
// first corner. Nothing hit: x = FLT_MAX and flag bit 1 set. Equal depths go to the lower
// triangle index. The triangle hit is written through triangleOut when one is given.
//
// The view window (width x height) is accepted for the callers' sake but never vetoes a hit: a
// mesh that lies entirely inside the view is picked like any other.
tVertex<float>& PickMeshVertex(tVertex<float>& result, cMesh& mesh, float px, float py, const tMatrix34d& view,
                               const tVector3f& offset, double width, double height, bool culling,
                               cMeshTriangle** triangleOut);

// The centre of the view-space box of the visible vertices whose view x lies in [-a, a] and view y
// in [-b, b], mapped back to world coordinates (the mesh's placement is not applied). Nothing
// inside: (FLT_MAX, 0, 0). The vertices are split into max(8, rangeCount) ranges.
tVector3f& PickMeshPoint(tVector3f& result, cMesh& mesh, const tMatrix34d& view, const tVector3f& offset,
                         float halfWidth, float halfHeight, int rangeCount);
