#pragma once
// Picking on a mesh through its octree of inspection faces: the point where the pick ray meets the
// deepest visible triangle. The pick transform maps mesh coordinates multiplied by 1000 into the
// pick frame, whose z axis through the origin is the ray and whose z is the depth; the caller
// scales its transform's translation by 1000 to match.
//
// Cells are culled by their bounding spheres against the ray (x and y of the pick frame only, with
// a margin of 0.001), triangles by the signs of their projected corners, then by the barycentric
// test. Hidden triangles are never hit. Call it for the root of each mesh's tree in turn with the
// same best depth (starting at -FLT_MAX) and hit record: the deepest hit over all meshes remains.

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/spatial/meshclosestpoint.h"

class cMesh;
struct cMeshTriangle;

// On a hit strictly deeper than bestDepth: bestDepth becomes its depth, hit's position the hit
// point (in the scaled coordinates) and its normal the triangle's face normal, and *triangle (when
// given) the triangle. Nothing changes otherwise. Among equally deep hits the first met stays:
// children in octant order before a node's own bucket, bucket order within a node. With
// frontFacingOnly, triangles facing away from the viewer are skipped as the search triangle by
// triangle skips them.
void PickTriangleInBucketOcTree(const tInspectionNode* node, const tMatrix34d& pick, cMeshTriangle** triangle,
                                double& bestDepth, tVertex<float>& hit, bool frontFacingOnly = false);

// The test of one triangle against the ray, hidden or not: true when its hit is strictly deeper
// than bestDepth, which then takes its depth, and hit its scaled position and face normal.
bool PickTriangle(cMeshTriangle& triangle, const tMatrix34d& pick, double& bestDepth, tVertex<float>& hit);

// The same search over the whole mesh in triangle order, for a mesh without a tree: hidden
// triangles and those facing away from the viewer (face normal against the ray's direction, the
// third row of the pick transform) are skipped.
void PickMeshTriangleByTriangle(cMesh& mesh, const tMatrix34d& pick, cMeshTriangle** triangle, double& bestDepth,
                                tVertex<float>& hit);
