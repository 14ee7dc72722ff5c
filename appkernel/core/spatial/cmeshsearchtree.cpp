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

// Written with max rather than branches: which side p lies on is close to random from one face
// or cell to the next.
inline double SquaredOutside(double v, double low, double high)
{
    const double out = std::max(std::max(low - v, v - high), 0.0);
    return out * out;
}

// The squared distance from p to the box, 0 inside it.
template <typename T>
inline double SquaredDistanceToBox(const tAlignedBBox<T>& box, const tVector3d& p)
{
    return SquaredOutside(p.x, box.min.x, box.max.x) + SquaredOutside(p.y, box.min.y, box.max.y) +
           SquaredOutside(p.z, box.min.z, box.max.z);
}

// The same for a face's float box and the float query point, the differences taken in float: each
// is exact to a relative half unit, far inside the relative slack of Reach, so the faces it prunes
// are beyond reach for the double test too. The squares are taken in double, where they cannot
// overflow. This is the one test made for every bucket entry.
inline double SquaredDistanceToFloatBox(const tAlignedBBox<float>& box, const tVector3f& p)
{
    const auto outside = [](float v, float low, float high) {
        const double out = std::max(std::max(low - v, v - high), 0.0f);
        return out * out;
    };
    return outside(p.x, box.min.x, box.max.x) + outside(p.y, box.min.y, box.max.y) + outside(p.z, box.min.z, box.max.z);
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
        // Left uninitialised: only the first count entries are written and read.
        double rank[8];
        const tNode* order[8];
        unsigned count = 0;
        const double reach = search.Reach(d);
        // The octant cells laid out as cUnitVoxel::GetOctant does, so the children are ranked
        // without loading them; per axis, [0] is the upper half and [1] the lower.
        const cUnitVoxel& cell = node->cell;
        const tVector3d& centre = cell.GetCentre();
        const auto halves = [](double v, double c, double q, double out[2]) {
            out[0] = SquaredOutside(v, (c + q) - q, (c + q) + q);
            out[1] = SquaredOutside(v, (c - q) - q, (c - q) + q);
        };
        double ox[2], oy[2], oz[2];
        halves(search.pd.x, centre.x, cell.GetSizeX() * 0.25, ox);
        halves(search.pd.y, centre.y, cell.GetSizeY() * 0.25, oy);
        halves(search.pd.z, centre.z, cell.GetSizeZ() * 0.25, oz);
        for (unsigned i = 0; i < 8; ++i)
        {
            const tNode* child = node->children[i];
            if (!child)
                continue;
            const double d2 = ox[i & 1] + oy[(i >> 1) & 1] + oz[(i >> 2) & 1];
            if (d2 > reach)
                continue;
            unsigned k = count++;
            for (; k > 0 && rank[k - 1] > d2; --k)
            {
                rank[k] = rank[k - 1];
                order[k] = order[k - 1];
            }
            rank[k] = d2;
            order[k] = child;
        }
        for (unsigned k = 0; k < count; ++k)
        {
            if (rank[k] > search.Reach(d))
                break;
            if (cInspectionFace* const* hit = Search(order[k], search, d, distance, region, closest, edgeBits))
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
        if (SquaredDistanceToFloatBox(face.box, search.p) > search.Reach(d))
            continue;
        std::uint8_t r = 0, bits = 0;
        tVector3d q;
        const double dist =
            PointToTriangleComparator::Distance(search.p, face.corners[0], face.corners[1], face.corners[2],
                                                face.normal, d, r, q, search.wantEdgeBits ? &bits : nullptr);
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
                                                                             std::uint8_t* edgeBits,
                                                                             const cInspectionFace* hint)
{
    const tVector3d pd(p);
    const double magnitude = std::max({std::fabs(pd.x), std::fabs(pd.y), std::fabs(pd.z)});
    const stSearch search{p, pd, 8.0 * FLT_EPSILON * magnitude, skipHidden, edgeBits != nullptr};
    const double radius = std::fabs(distance);
    if (!node || SquaredDistanceToBox(node->cell.GetBox(), pd) > search.Reach(radius))
        return nullptr;
    std::uint8_t bits = 0;
    cInspectionFace* const* hit = nullptr;
    // The hint's distance, widened as the pruning is, bounds the search from the start: the search
    // visits the same cells in the same order and skips only what lies beyond the bound, so it
    // answers what it would without the hint. A hint that is not in the tree may find nothing;
    // the search then runs again without it.
    if (hint && hint->triangle && !(skipHidden && hint->triangle->IsHidden()))
    {
        std::uint8_t r = 0;
        tVector3d q;
        const double bound = std::sqrt(search.Reach(std::fabs(PointToTriangleComparator::Distance(
            p, hint->corners[0], hint->corners[1], hint->corners[2], hint->normal, FLT_MAX, r, q))));
        double d = bound;
        if (bound < radius)
            hit = Search(node, search, d, distance, region, closest, bits);
    }
    if (!hit)
    {
        double d = radius;
        hit = Search(node, search, d, distance, region, closest, bits);
    }
    if (hit && edgeBits)
        *edgeBits = bits;
    return hit;
}

PointToTriangleComparator::cInspectionFace* const* cMeshSearchTree::FindClosest(const tVector3f& p, double& distance,
                                                                                std::uint8_t& region,
                                                                                tVector3d& closest,
                                                                                std::uint8_t* edgeBits,
                                                                                const cInspectionFace* hint) const
{
    return FindClosestInBucketOcTree(m_Octree.GetRoot(), p, distance, region, closest, m_Octree.IsSkipHidden(),
                                     edgeBits, hint);
}
