#pragma once
// The closest-point queries on a mesh's octree of inspection faces (cMeshSearchTree), in the two
// forms the callers use: a float query point with the region code of the nearest feature (the
// deviation colouring, the cage projection, the pages), and a double query point without it (the
// sketch on the scan). Both run the one branch-and-bound search of FindClosestInBucketOcTree; a
// double point is narrowed to floats, the precision of the scan itself.
//
// distance carries the search radius in (only faces strictly nearer than its absolute value count;
// FLT_MAX means no limit) and the signed distance of the nearest face out (negative behind it).
// Without a hit distance and the closest point stay as they were. The answer is the bucket slot
// holding the nearest face, valid until the tree is rebuilt. The queries only read the tree and
// may run on many threads at once, never while the tree is being built.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"

using tInspectionFaceSlot = PointToTriangleComparator::cInspectionFace* const*;
using tInspectionNode = stBucketOcTreeNodeEx<PointToTriangleComparator::cInspectionFace*, 8>;

// The tree of a search tree; region is 0 first and then the case of the nearest feature. closest
// may be null. Null without a root, distance and closest untouched.
tInspectionFaceSlot FindClosestPointOnMesh(const cMeshSearchTree::tOctree& tree, const tVector3f& p, double& distance,
                                           std::uint8_t& region, tVector3d* closest = nullptr);
// The same from a search tree's root with its skip-hidden setting, for a double point.
tInspectionFaceSlot FindClosestPointOnMesh(const cMeshSearchTree& handle, const tVector3d& p, double& distance,
                                           tVector3d& closest);
// The descent from node for a double point.
tInspectionFaceSlot FindClosestInBucketOcTree(const tInspectionNode* node, const tVector3d& p, double& distance,
                                              tVector3d& closest, bool skipHidden);

// The signed distance from p to the triangle v0 v1 v2 with face normal n, or FLT_MAX (closest not
// written) when the triangle's plane lies farther than tolerance. A triangle without area
// (collinear or repeated corners) answers the distance to the segment or point it is.
double DistancePointToTriangle(const tVector3d& p, const tVector3f& v0, const tVector3f& v1, const tVector3f& v2,
                               const tVector3f& n, double tolerance, tVector3d& closest);

// The child cell to visit first: bit 1 when p.x <= centre.x, 2 for y, 4 for z (never in a planar
// node).
unsigned GetChildOctant(const tVector3d& p, const tVector3d& centre, bool planar);
// True when distance is FLT_MAX or p (narrowed to floats) lies in the cell's box grown by distance
// (bounds included).
bool IsCellWithinDistance(const cUnitVoxel& cell, const tVector3d& p, double distance);
