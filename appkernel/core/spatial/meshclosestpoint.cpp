#include "appkernel/core/spatial/meshclosestpoint.h"

#include <cfloat>

tInspectionFaceSlot FindClosestPointOnMesh(const cMeshSearchTree::tOctree& tree, const tVector3f& p, double& distance,
                                           std::uint8_t& region, tVector3d* closest)
{
    region = 0;
    if (!tree.HasRoot())
        return nullptr;
    tVector3d scratch;
    return FindClosestInBucketOcTree(tree.GetRoot(), p, distance, region, closest ? *closest : scratch,
                                     tree.IsSkipHidden());
}

tInspectionFaceSlot FindClosestPointOnMesh(const cMeshSearchTree& handle, const tVector3d& p, double& distance,
                                           tVector3d& closest)
{
    return FindClosestInBucketOcTree(handle.GetOctree().GetRoot(), p, distance, closest,
                                     handle.GetOctree().IsSkipHidden());
}

tInspectionFaceSlot FindClosestInBucketOcTree(const tInspectionNode* node, const tVector3d& p, double& distance,
                                              tVector3d& closest, bool skipHidden)
{
    std::uint8_t region = 0;
    return FindClosestInBucketOcTree(node, tVector3f(p), distance, region, closest, skipHidden);
}

double DistancePointToTriangle(const tVector3d& p, const tVector3f& v0, const tVector3f& v1, const tVector3f& v2,
                               const tVector3f& n, double tolerance, tVector3d& closest)
{
    std::uint8_t region = 0;
    return PointToTriangleComparator::Distance(tVector3f(p), v0, v1, v2, n, tolerance, region, closest);
}

unsigned GetChildOctant(const tVector3d& p, const tVector3d& centre, bool planar)
{
    unsigned octant = (p.x <= centre.x ? 1u : 0u) + (p.y <= centre.y ? 2u : 0u);
    if (!planar && p.z <= centre.z)
        octant += 4;
    return octant;
}

bool IsCellWithinDistance(const cUnitVoxel& cell, const tVector3d& p, double distance)
{
    if (distance == FLT_MAX)
        return true;
    return cell.GetBox().ContainsPoint(tVector3f(p), distance);
}
