#include "appkernel/core/spatial/cmeshsearchtree.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
using cInspectionFace = PointToTriangleComparator::cInspectionFace;
using tNode = stBucketOcTreeNodeEx<cInspectionFace*, 8>;

inline double SquaredOutside(double v, double low, double high)
{
    const double out = v < low ? low - v : (v > high ? v - high : 0.0);
    return out * out;
}

// The squared distance from p to the box, 0 inside it.
template <typename T>
inline double SquaredDistanceToBox(const tAlignedBBox<T>& box, const tVector3d& p)
{
    return SquaredOutside(p.x, box.min.x, box.max.x) + SquaredOutside(p.y, box.min.y, box.max.y) +
           SquaredOutside(p.z, box.min.z, box.max.z);
}

// The closest points are rounded to floats, so a face may measure nearer than its true distance by a
// few units in the last place of the coordinates; cells and boxes are pruned only beyond that.
constexpr double kRelativeSlack = 1.0 + 8.0 * FLT_EPSILON;

struct stSearch
{
    tVector3f p;
    tVector3d pd;
    double slack;
    bool skipHidden;
    bool wantEdgeBits;

    // The squared radius beyond which nothing can be strictly nearer than d.
    double Reach(double d) const
    {
        const double r = d * kRelativeSlack + slack;
        return r * r;
    }
};

// Searches node with radius d (the search's absolute distance); on a strictly nearer hit updates
// d and the outputs. Children are visited nearest first, so the radius shrinks early and the
// farther ones are pruned by their true (Euclidean) distance.
cInspectionFace* const* Search(const tNode* node, const stSearch& search, double& d, double& distance,
                               std::uint8_t& region, tVector3d& closest, std::uint8_t& edgeBits)
{
    cInspectionFace* const* best = nullptr;
    if (node->bucket.empty())
    {
        std::array<std::pair<double, const tNode*>, 8> order;
        unsigned count = 0;
        const double reach = search.Reach(d);
        // The octant cells laid out as cUnitVoxel::GetOctant does, so the children are ranked
        // without loading them.
        const cUnitVoxel& cell = node->cell;
        const tVector3d q(cell.GetSizeX() * 0.25, cell.GetSizeY() * 0.25, cell.GetSizeZ() * 0.25);
        const tVector3d& centre = cell.GetCentre();
        for (unsigned i = 0; i < 8; ++i)
        {
            const tNode* child = node->children[i];
            if (!child)
                continue;
            const double cx = centre.x + ((i & 1) ? -q.x : q.x), cy = centre.y + ((i & 2) ? -q.y : q.y),
                         cz = centre.z + ((i & 4) ? -q.z : q.z);
            const double d2 = SquaredOutside(search.pd.x, cx - q.x, cx + q.x) +
                              SquaredOutside(search.pd.y, cy - q.y, cy + q.y) +
                              SquaredOutside(search.pd.z, cz - q.z, cz + q.z);
            if (d2 > reach)
                continue;
            unsigned k = count++;
            for (; k > 0 && order[k - 1].first > d2; --k)
                order[k] = order[k - 1];
            order[k] = {d2, child};
        }
        for (unsigned k = 0; k < count; ++k)
        {
            if (order[k].first > search.Reach(d))
                break;
            if (cInspectionFace* const* hit = Search(order[k].second, search, d, distance, region, closest, edgeBits))
                best = hit;
        }
        return best;
    }
    const std::size_t count = node->bucket.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        cInspectionFace* const& slot = node->bucket[i];
        // The records lie apart in memory; fetching the next while this one is measured hides most
        // of the wait.
        if (i + 1 < count)
            __builtin_prefetch(node->bucket[i + 1]);
        const cInspectionFace& face = *slot;
        if (!face.triangle || (search.skipHidden && face.triangle->IsHidden()))
            continue;
        if (SquaredDistanceToBox(face.box, search.pd) > search.Reach(d))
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
    const tVector3d pd(p);
    const double magnitude = std::max({std::fabs(pd.x), std::fabs(pd.y), std::fabs(pd.z)});
    const stSearch search{p, pd, 8.0 * FLT_EPSILON * magnitude, skipHidden, edgeBits != nullptr};
    double d = std::fabs(distance);
    if (!node || SquaredDistanceToBox(node->cell.GetBox(), pd) > search.Reach(d))
        return nullptr;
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
