/*
 * Answers closest-point queries by passing them to one float search of the tree, and supplies
 * geometric helpers for single triangles and cells. The double overloads narrow the point and drop
 * the region code. The triangle distance goes to the comparator unless the corners span no usable
 * area; then the nearest of the three sides decides.
 */
#include "appkernel/core/spatial/meshclosestpoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The nearest point to p on the segment from a to b (a itself when the segment has no length).
tVector3d NearestOnSegment(const tVector3d& p, const tVector3d& a, const tVector3d& b)
{
    const tVector3d ab = b - a;
    const double lengthSquared = ab.LengthSquared();
    // Without this exit a repeated corner would divide 0 by 0 below.
    if (lengthSquared == 0)
        return a;
    // With a at x = 0, b at 4 and p at 6, t is 24 / 16 = 1.5 and is clamped to 1, which gives b.
    const double t = std::clamp((p - a).Dot(ab) / lengthSquared, 0.0, 1.0);
    return a + ab * t;
}

// Whether the triangle spans no area the clamping can divide by: collinear or coincident corners.
bool IsDegenerate(const tVector3f& v0, const tVector3f& v1, const tVector3f& v2)
{
    const tVector3d e0(v1 - v0), e1(v2 - v0);
    const double A = e0.LengthSquared(), C = e1.LengthSquared();
    // Relative to the edge lengths, so scale does not matter: it holds for a sine up to about
    // 1.5e-8. The equality admits zero-length edges, where both sides are 0.
    return CrossProduct(e0, e1).LengthSquared() <= DBL_EPSILON * A * C;
}
} // namespace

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
    if (!IsDegenerate(v0, v1, v2))
    {
        std::uint8_t region = 0;
        return PointToTriangleComparator::Distance(tVector3f(p), v0, v1, v2, n, tolerance, region, closest);
    }
    // A sliver, a repeated corner or a point: the nearest point of its three sides.
    const tVector3f q(p);
    // Tests the distance to the plane only: a point in the plane 5 away from the sliver passes a
    // tolerance of 1 and gets 5.
    if (std::fabs(tVector3d(n).Dot(tVector3d(q - v0))) > tolerance)
        return FLT_MAX;
    const tVector3d target(q), corners[3] = {tVector3d(v0), tVector3d(v1), tVector3d(v2)};
    double best = DBL_MAX;
    for (int k = 0; k < 3; ++k)
    {
        const tVector3d candidate = NearestOnSegment(target, corners[k], corners[(k + 1) % 3]);
        const double distance = (target - candidate).Length();
        if (distance < best)
        {
            best = distance;
            closest = candidate;
        }
    }
    // A point level with the closest one along n counts as in front, so the result stays positive.
    return tVector3d(n).Dot(target - closest) < 0 ? -best : best;
}

unsigned GetChildOctant(const tVector3d& p, const tVector3d& centre, bool planar)
{
    // For p (1, 5, 2) and centre (3, 3, 3) this gives 1, and z adds 4 to make 5, or stays 1 when
    // planar.
    unsigned octant = (p.x <= centre.x ? 1u : 0u) + (p.y <= centre.y ? 2u : 0u);
    if (!planar && p.z <= centre.z)
        octant += 4;
    return octant;
}

bool IsCellWithinDistance(const cUnitVoxel& cell, const tVector3d& p, double distance)
{
    if (distance == FLT_MAX)
        return true;
    // The grown box contains the whole ball of that radius, so a cell near a corner may pass
    // though it lies farther away.
    return cell.GetBox().ContainsPoint(tVector3f(p), distance);
}
