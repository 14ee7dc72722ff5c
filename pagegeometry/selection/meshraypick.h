#pragma once
// Picking the front-most triangle under a view pixel by casting a ray, without a spatial index:
// every visible triangle is tested once in the plane across the ray (corners scaled by 1000 so
// that the barycentric tolerance FLT_EPSILON means the same at every model size), after a quick
// rejection by the signs of its projected corners.

#include <functional>

#include "appkernel/core/math/tmatrix34d.h"
#include "render/view/czdwtransformation.h"

class cMesh;
struct cMeshTriangle;

// The inverse of the ray's frame at pixel (x, y) of the view, its translation scaled by 1000: the
// ray runs along its z axis through the origin, and a greater z lies nearer the viewer.
tMatrix34d BuildPickRayFrame(const cZDWTransformation& view, std::int32_t x, std::int32_t y);

// Whether a world point lies on the clipped-away side of the view's section planes.
using tClipTest = std::function<bool(const tVector3d& world)>;

// Tests the mesh's visible triangles (corners mapped by the placement) against the ray. A hit
// nearer than bestDepth, not clipped away (clip may be empty), becomes the best: bestDepth takes
// its depth and the answer is that triangle; a hit exactly as near as the best does not replace
// it. Null when nothing nearer was hit.
cMeshTriangle* PickFrontTriangle(cMesh& mesh, const tMatrix34d& placement, const tMatrix34d& rayFrame,
                                 double& bestDepth, const tClipTest& clip);
