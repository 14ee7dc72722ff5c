#include "appkernel/core/spatial/cmeshsearchtree.h"

#include "appkernel/core/spatial/meshclosestpoint.h"

#include <cfloat>
#include <cmath>

namespace
{
using cInspectionFace = PointToTriangleComparator::cInspectionFace;
using tNode = stBucketOcTreeNodeEx<cInspectionFace*, 8>;

bool OutsideWidened(const tAlignedBBox<float>& box, const tVector3d& p, double d)
{
    return box.min.x - d > p.x || p.x > box.max.x + d || box.min.y - d > p.y || p.y > box.max.y + d ||
           box.min.z - d > p.z || p.z > box.max.z + d;
}

struct stSearch
{
    tVector3f p;
    tVector3d pd;
    bool skipHidden;
    bool wantEdgeBits;
};

// Searches node with radius d (the search's absolute distance); on a strictly nearer hit updates
// d and the outputs.
cInspectionFace* const* Search(const tNode* node, const stSearch& search, double& d, double& distance,
                               std::uint8_t& region, tVector3d& closest, std::uint8_t& edgeBits)
{
    if (!node)
        return nullptr;
    if (!IsCellWithinDistance(node->cell, search.pd, d))
        return nullptr;
    cInspectionFace* const* best = nullptr;
    if (node->bucket.empty())
    {
        const unsigned first = GetChildOctant(search.pd, node->cell.GetCentre(), node->planar != 0);
        const auto visit = [&](unsigned i) {
            if (cInspectionFace* const* hit = Search(node->children[i], search, d, distance, region, closest, edgeBits))
                best = hit;
        };
        visit(first);
        for (unsigned i = 0; i < 8; ++i)
            if (i != first)
                visit(i);
        return best;
    }
    for (cInspectionFace* const& slot : node->bucket)
    {
        const cInspectionFace& face = *slot;
        if (search.skipHidden && (!face.triangle || face.triangle->IsHidden()))
            continue;
        if (!face.triangle || OutsideWidened(face.box, search.pd, d))
            continue;
        const cMeshTriangle& t = *face.triangle;
        std::uint8_t r = 0, bits = 0;
        tVector3d q;
        const double dist = PointToTriangleComparator::Distance(
            search.p, t.corners[0]->GetPosition(), t.corners[1]->GetPosition(), t.corners[2]->GetPosition(), t.normal,
            d, r, q, search.wantEdgeBits ? &bits : nullptr);
        if (std::fabs(dist) < d)
        {
            d = std::fabs(dist);
            distance = dist;
            region = r;
            closest = q;
            edgeBits = bits;
            best = &slot;
        }
    }
    return best;
}
} // namespace

PointToTriangleComparator::cInspectionFace* const* FindClosestInBucketOcTree(const tNode* node, const tVector3f& p,
                                                                             double& distance, std::uint8_t& region,
                                                                             tVector3d& closest, bool skipHidden,
                                                                             std::uint8_t* edgeBits)
{
    const stSearch search{p, tVector3d(p), skipHidden, edgeBits != nullptr};
    double d = std::fabs(distance);
    std::uint8_t bits = 0;
    cInspectionFace* const* hit = Search(node, search, d, distance, region, closest, bits);
    if (hit && edgeBits)
        *edgeBits = bits;
    return hit;
}

PointToTriangleComparator::cInspectionFace* const* cMeshSearchTree::FindClosest(const tVector3f& p, double& distance,
                                                                                std::uint8_t& region,
                                                                                tVector3d& closest,
                                                                                std::uint8_t* edgeBits) const
{
    return FindClosestInBucketOcTree(m_Octree.GetRoot(), p, distance, region, closest, m_Octree.IsSkipHidden(),
                                     edgeBits);
}
