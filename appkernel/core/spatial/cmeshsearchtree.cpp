#include "appkernel/core/spatial/cmeshsearchtree.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/facesearchreach.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
constexpr float kBoxGrowth = 0.01f;
using cInspectionFace = PointToTriangleComparator::cInspectionFace;
using tNode = stBucketOcTreeNodeEx<cInspectionFace*, 8>;
using facesearch::FloatReach;
using facesearch::tFloat4;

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

// Backs [p, p + bytes) with huge pages where the kernel offers them and maps its pages on all
// cores, a slice a task. Only advice: where it is refused the pages fault in on first touch.
void MapPagesInParallel(void* p, std::size_t bytes)
{
    constexpr std::uintptr_t kSlice = std::uintptr_t(2) << 20;
    const auto first = (reinterpret_cast<std::uintptr_t>(p) + kSlice - 1) & ~(kSlice - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kSlice - 1);
    if (last <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    const auto slices = static_cast<std::uint32_t>((last - first) / kSlice);
    ParallelFor(slices, [&](std::uint32_t i) {
        ::madvise(reinterpret_cast<void*>(first + i * kSlice), kSlice, MADV_POPULATE_WRITE);
    });
}

// The squared distance from p to a face's box, in float; the one test made for every bucket
// entry.
inline float SquaredDistanceToFloatBox(const tAlignedBBox<float>& box, const tVector3f& p)
{
    const tFloat4 d2 =
        facesearch::SquaredOutside(tFloat4{p.x, p.y, p.z, 0.0f}, tFloat4{box.min.x, box.min.y, box.min.z, 0.0f},
                                   tFloat4{box.max.x, box.max.y, box.max.z, 0.0f});
    return d2[0] + d2[1] + d2[2];
}

struct stSearch
{
    tVector3f p;
    tVector3d pd;
    double slack = 0;
    bool skipHidden = false;
    bool wantEdgeBits = false;
    // The hint as measured before the search (null without one): the search soon meets the hint
    // face again and takes its measure from here rather than measuring it twice.
    const cInspectionFace* measured = nullptr;
    float measuredPlane = 0.0f;
    double measuredDistance = FLT_MAX;
    std::uint8_t measuredRegion = 0;
    std::uint8_t measuredEdgeBits = 0;
    tVector3d measuredClosest;

    // The squared radius beyond which nothing can be strictly nearer than d.
    double Reach(double d) const { return facesearch::Reach(d, slack); }
};

// The caller's outputs, written on every strictly nearer hit.
struct stAnswer
{
    double& distance;
    std::uint8_t& region;
    tVector3d& closest;
    std::uint8_t& edgeBits;
};

// Measures the face of slot when it is usable and its box lies within reach (FloatReach of the
// reach of d); on a strictly nearer hit updates d and the answer and returns true.
inline bool MeasureFace(cInspectionFace* const& slot, const stSearch& search, float reach, double& d,
                        const stAnswer& answer)
{
    const cInspectionFace& face = *slot;
    if (!face.triangle || (search.skipHidden && face.triangle->IsHidden()))
        return false;
    if (!(SquaredDistanceToFloatBox(face.box, search.p) <= reach))
        return false;
    std::uint8_t r = 0, bits = 0;
    tVector3d q;
    double dist = FLT_MAX;
    if (&face == search.measured)
    {
        // As Distance with the bound d answers: FLT_MAX where the plane lies beyond it.
        if (std::fabs(double(search.measuredPlane)) > d)
            return false;
        dist = search.measuredDistance;
        r = search.measuredRegion;
        q = search.measuredClosest;
        bits = search.measuredEdgeBits;
    }
    else
        dist = PointToTriangleComparator::Distance(search.p, face.corners[0], face.corners[1], face.corners[2],
                                                   face.normal, d, r, q, search.wantEdgeBits ? &bits : nullptr);
    if (!(std::fabs(dist) < d))
        return false;
    d = std::fabs(dist);
    answer.distance = dist;
    answer.region = r;
    answer.closest = q;
    answer.edgeBits = bits;
    return true;
}

// Per axis, the squared distance of v to the upper ([0]) and lower ([1]) half of a cell with
// centre c and quarter side q, the octant cells laid out as cUnitVoxel::GetOctant does.
inline void Halves(double v, double c, double q, double out[2])
{
    out[0] = SquaredOutside(v, (c + q) - q, (c + q) + q);
    out[1] = SquaredOutside(v, (c - q) - q, (c - q) + q);
}

struct stOctantDistances
{
    double x[2], y[2], z[2];

    stOctantDistances(const cUnitVoxel& cell, const tVector3d& p)
    {
        const tVector3d& centre = cell.GetCentre();
        Halves(p.x, centre.x, cell.GetSizeX() * 0.25, x);
        Halves(p.y, centre.y, cell.GetSizeY() * 0.25, y);
        Halves(p.z, centre.z, cell.GetSizeZ() * 0.25, z);
    }
    double Of(unsigned i) const { return x[i & 1] + y[(i >> 1) & 1] + z[(i >> 2) & 1]; }
};

// The children of node within reach other than skip (8: none), nearest first and of equal
// distances the lower index first; answers their count. The children are ranked without loading
// them.
inline unsigned RankChildren(const tNode* node, const stOctantDistances& octants, double reach, unsigned skip,
                             double rank[8], const tNode* order[8])
{
    unsigned count = 0;
    for (unsigned i = 0; i < 8; ++i)
    {
        const tNode* child = node->children[i];
        if (!child || i == skip)
            continue;
        const double d2 = octants.Of(i);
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
    return count;
}

cInspectionFace* const* Search(const tNode* node, const stSearch& search, double& d, const stAnswer& answer);

// Searches the ranked children in order while they lie within reach of d.
inline cInspectionFace* const* SearchRanked(const double rank[8], const tNode* const order[8], unsigned count,
                                            const stSearch& search, double& d, const stAnswer& answer)
{
    cInspectionFace* const* best = nullptr;
    for (unsigned k = 0; k < count; ++k)
    {
        if (rank[k] > search.Reach(d))
            break;
        if (cInspectionFace* const* hit = Search(order[k], search, d, answer))
            best = hit;
    }
    return best;
}

// Searches node with radius d (the search's absolute distance); on a strictly nearer hit updates
// d and the answer. Children are visited nearest first, so the radius shrinks early and the
// farther ones are pruned by their true (Euclidean) distance.
cInspectionFace* const* Search(const tNode* node, const stSearch& search, double& d, const stAnswer& answer)
{
    cInspectionFace* const* best = nullptr;
    if (node->bucket.empty())
    {
        // Left uninitialised: only the first count entries are written and read.
        double rank[8];
        const tNode* order[8];
        const unsigned count =
            RankChildren(node, stOctantDistances(node->cell, search.pd), search.Reach(d), 8, rank, order);
        return SearchRanked(rank, order, count, search, d, answer);
    }
    const std::size_t count = node->bucket.size();
    // The reach changes only with d, on a hit.
    float reach = FloatReach(search.Reach(d));
    for (std::size_t i = 0; i < count; ++i)
    {
        // The records lie apart in memory; fetching the next while this one is measured hides most
        // of the wait.
        if (i + 1 < count)
            __builtin_prefetch(node->bucket[i + 1]);
        if (MeasureFace(node->bucket[i], search, reach, d, answer))
        {
            best = &node->bucket[i];
            reach = FloatReach(search.Reach(d));
        }
    }
    return best;
}

// The octant of the cell that p lies in and no other (so the nearest-first order ranks it first
// alone), or 8 when p lies on a boundary between octants or outside the cell.
inline unsigned SoleOctant(const stOctantDistances& octants)
{
    const auto side = [](const double out[2]) -> unsigned {
        if (out[0] == 0.0)
            return out[1] == 0.0 ? 2u : 0u;
        return out[1] == 0.0 ? 1u : 2u;
    };
    const unsigned x = side(octants.x), y = side(octants.y), z = side(octants.z);
    if ((x | y | z) & 2u)
        return 8;
    return x | (y << 1) | (z << 2);
}

using stPathLevel = stMeshSearchPath::stLevel;

// The level of node for the octant taken by p: the open interval per axis of the points that
// take it alone (inside its half, beyond the other half's near bound), narrowed by the level
// above, and the other half's near bound, each worked out as stOctantDistances does.
stPathLevel MakeLevel(const tNode* node, unsigned taken, const stPathLevel* above)
{
    stPathLevel level{node, {}, {}, {}, static_cast<std::uint8_t>(taken)};
    const cUnitVoxel& cell = node->cell;
    const tVector3d& centre = cell.GetCentre();
    const double c[3] = {centre.x, centre.y, centre.z};
    const double q[3] = {cell.GetSizeX() * 0.25, cell.GetSizeY() * 0.25, cell.GetSizeZ() * 0.25};
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        const double upperLow = (c[axis] + q[axis]) - q[axis], upperHigh = (c[axis] + q[axis]) + q[axis];
        const double lowerLow = (c[axis] - q[axis]) - q[axis], lowerHigh = (c[axis] - q[axis]) + q[axis];
        if ((taken >> axis) & 1u)
        {
            level.low[axis] = lowerLow;
            level.high[axis] = std::min(lowerHigh, upperLow);
            level.sibling[axis] = upperLow;
        }
        else
        {
            level.low[axis] = std::max(upperLow, lowerHigh);
            level.high[axis] = upperHigh;
            level.sibling[axis] = lowerHigh;
        }
        if (above)
        {
            level.low[axis] = std::max(level.low[axis], above->low[axis]);
            level.high[axis] = std::min(level.high[axis], above->high[axis]);
        }
    }
    return level;
}

inline bool Holds(const stPathLevel& level, const tVector3d& p)
{
    return p.x > level.low[0] && p.x < level.high[0] && p.y > level.low[1] && p.y < level.high[1] &&
           p.z > level.low[2] && p.z < level.high[2];
}

// Search(node) in the same order, without the ranking on the way down: the nearest-first order
// first descends through the cells that hold p alone, so these are walked straight to the deepest
// one (taken up from the path where the path's levels still hold p), which is searched first; the
// other children of each cell on the way are then ranked and searched from the deepest cell up,
// and only at cells whose other children a ball of the current reach around p touches at all.
cInspectionFace* const* SearchFromCellOfPoint(const tNode* node, const stSearch& search, double& d,
                                              const stAnswer& answer, stMeshSearchPath& path)
{
    const tVector3d& p = search.pd;
    if (path.root != node)
    {
        path.root = node;
        path.depth = 0;
    }
    while (path.depth > 0 && !Holds(path.levels[path.depth - 1], p))
        --path.depth;
    if (path.depth > 0)
    {
        const stPathLevel& deepest = path.levels[path.depth - 1];
        node = deepest.node->children[deepest.taken];
    }
    while (path.depth < stMeshSearchPath::MaximumDepth && node->bucket.empty())
    {
        const unsigned octant = SoleOctant(stOctantDistances(node->cell, p));
        if (octant == 8 || !node->children[octant])
            break;
        path.levels[path.depth] = MakeLevel(node, octant, path.depth > 0 ? &path.levels[path.depth - 1] : nullptr);
        ++path.depth;
        node = node->children[octant];
    }
    cInspectionFace* const* best = Search(node, search, d, answer);
    for (unsigned k = path.depth; k-- > 0;)
    {
        const stPathLevel& level = path.levels[k];
        // The siblings nearest p differ from the octant taken on one axis; p lies beyond the near
        // bound of the other half on each.
        const auto beyond = [&](unsigned axis, double v) {
            const double out = ((level.taken >> axis) & 1u) ? level.sibling[axis] - v : v - level.sibling[axis];
            return out * out;
        };
        const double nearest = std::min({beyond(0, p.x), beyond(1, p.y), beyond(2, p.z)});
        const double reach = search.Reach(d);
        if (nearest > reach)
            continue;
        double rank[8];
        const tNode* order[8];
        const unsigned count =
            RankChildren(level.node, stOctantDistances(level.node->cell, p), reach, level.taken, rank, order);
        if (cInspectionFace* const* hit = SearchRanked(rank, order, count, search, d, answer))
            best = hit;
    }
    return best;
}
} // namespace

PointToTriangleComparator::cInspectionFace* const* FindClosestInBucketOcTree(
    const tNode* node, const tVector3f& p, double& distance, std::uint8_t& region, tVector3d& closest, bool skipHidden,
    std::uint8_t* edgeBits, const cInspectionFace* hint, stMeshSearchPath& path)
{
    const tVector3d pd(p);
    stSearch search;
    search.p = p;
    search.pd = pd;
    search.slack = facesearch::Slack(pd);
    search.skipHidden = skipHidden;
    search.wantEdgeBits = edgeBits != nullptr;
    const double radius = std::fabs(distance);
    if (!node || SquaredDistanceToBox(node->cell.GetBox(), pd) > search.Reach(radius))
        return nullptr;
    std::uint8_t bits = 0;
    const stAnswer answer{distance, region, closest, bits};
    cInspectionFace* const* hit = nullptr;
    // The hint's distance, widened as the pruning is, bounds the search from the start: the search
    // visits the same cells in the same order and skips only what lies beyond the bound, so it
    // answers what it would without the hint. A hint that is not in the tree may find nothing;
    // the search then runs again without it.
    if (hint && hint->triangle && !(skipHidden && hint->triangle->IsHidden()))
    {
        search.measured = hint;
        search.measuredPlane = PointToTriangleComparator::PlaneDistance(p, hint->corners[0], hint->normal);
        search.measuredDistance = PointToTriangleComparator::Distance(
            p, hint->corners[0], hint->corners[1], hint->corners[2], hint->normal, FLT_MAX, search.measuredRegion,
            search.measuredClosest, edgeBits ? &search.measuredEdgeBits : nullptr);
        const double bound = std::sqrt(search.Reach(std::fabs(search.measuredDistance)));
        double d = bound;
        if (bound < radius)
            hit = SearchFromCellOfPoint(node, search, d, answer, path);
    }
    if (!hit)
    {
        double d = radius;
        hit = SearchFromCellOfPoint(node, search, d, answer, path);
    }
    if (hit && edgeBits)
        *edgeBits = bits;
    return hit;
}

PointToTriangleComparator::cInspectionFace* const* FindClosestInBucketOcTree(const tNode* node, const tVector3f& p,
                                                                             double& distance, std::uint8_t& region,
                                                                             tVector3d& closest, bool skipHidden,
                                                                             std::uint8_t* edgeBits,
                                                                             const cInspectionFace* hint)
{
    stMeshSearchPath path;
    return FindClosestInBucketOcTree(node, p, distance, region, closest, skipHidden, edgeBits, hint, path);
}

namespace
{
// Level by level: the cells within reach of a level are all known before any is read further, so
// the lines of all of them are asked for at once and the walk waits on a level at a time, not on
// each node, bucket and record in turn. Of the bucket entries only those fresh answers true for are
// read further. The order of the faces found is not kept.
template <typename Fresh>
void CollectNear(const tNode* root, const tVector3d& p, double radiusSquared, bool skipHidden,
                 std::vector<const cInspectionFace*>& faces, std::vector<const cInspectionFace*>& met, Fresh&& fresh)
{
    thread_local std::vector<const tNode*> level, next, leaves;
    level.clear();
    leaves.clear();
    if (SquaredDistanceToBox(root->cell.GetBox(), p) <= radiusSquared)
        level.push_back(root);
    while (!level.empty())
    {
        for (const tNode* node : level)
            for (const tNode* child : node->children)
                if (child)
                    __builtin_prefetch(&child->cell.GetBox());
        next.clear();
        for (const tNode* node : level)
        {
            if (!node->bucket.empty())
            {
                __builtin_prefetch(node->bucket.data());
                leaves.push_back(node);
            }
            for (const tNode* child : node->children)
                if (child && SquaredDistanceToBox(child->cell.GetBox(), p) <= radiusSquared)
                {
                    __builtin_prefetch(child->children.data());
                    __builtin_prefetch(&child->bucket);
                    next.push_back(child);
                }
        }
        level.swap(next);
    }
    for (const tNode* leaf : leaves)
        for (const cInspectionFace* face : leaf->bucket)
            if (fresh(face))
            {
                __builtin_prefetch(face);
                met.push_back(face);
            }
    for (const cInspectionFace* face : met)
        if (face->triangle && !(skipHidden && face->triangle->IsHidden()) &&
            SquaredDistanceToBox(face->box, p) <= radiusSquared)
            faces.push_back(face);
}
} // namespace

void CollectFacesNear(const tNode* node, const tVector3d& p, double radius, bool skipHidden,
                      std::vector<const cInspectionFace*>& faces)
{
    const std::size_t first = faces.size();
    thread_local std::vector<const cInspectionFace*> met;
    met.clear();
    if (node)
        CollectNear(node, p, radius * radius, skipHidden, faces, met, [](const cInspectionFace*) { return true; });
    // A face lies in every bucket its triangle crosses.
    std::sort(faces.begin() + static_cast<std::ptrdiff_t>(first), faces.end());
    faces.erase(std::unique(faces.begin() + static_cast<std::ptrdiff_t>(first), faces.end()), faces.end());
}

void cMeshSearchTree::CollectFacesNear(const tVector3d& p, double radius, std::vector<const cInspectionFace*>& faces,
                                       std::vector<std::uint64_t>& marks) const
{
    const tNode* root = m_Octree.GetRoot();
    if (!root)
        return;
    const std::size_t words = (m_Faces.size() + 63) / 64;
    if (marks.size() < words)
        marks.assign(words, 0);
    const cInspectionFace* records = m_Faces.data();
    // Every bucket entry points into the records.
    const auto fresh = [&](const cInspectionFace* face) {
        const auto i = static_cast<std::size_t>(face - records);
        const std::uint64_t bit = std::uint64_t(1) << (i % 64);
        if (marks[i / 64] & bit)
            return false;
        marks[i / 64] |= bit;
        return true;
    };
    thread_local std::vector<const cInspectionFace*> met;
    met.clear();
    CollectNear(root, p, radius * radius, m_Octree.IsSkipHidden(), faces, met, fresh);
    for (const cInspectionFace* face : met)
    {
        const auto i = static_cast<std::size_t>(face - records);
        marks[i / 64] &= ~(std::uint64_t(1) << (i % 64));
    }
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

PointToTriangleComparator::cInspectionFace* const* cMeshSearchTree::FindClosest(stMeshSearchPath& path,
                                                                                const tVector3f& p, double& distance,
                                                                                std::uint8_t& region,
                                                                                tVector3d& closest,
                                                                                const cInspectionFace* hint) const
{
    return FindClosestInBucketOcTree(m_Octree.GetRoot(), p, distance, region, closest, m_Octree.IsSkipHidden(), nullptr,
                                     hint, path);
}

void cMeshSearchTree::ReserveFaces(std::size_t n)
{
    m_Faces.clear();
    if (m_Faces.capacity() >= n)
        return;
    std::vector<cInspectionFace>().swap(m_Faces);
    m_Faces.reserve(n);
    MapPagesInParallel(m_Faces.data(), n * sizeof(cInspectionFace));
}

void cMeshSearchTree::Build(bool onlyVisible, float cellSize, int maximumDepth)
{
    m_Octree.Clear();
    m_Faces.clear();
    tAlignedBBox<float> box;
    std::size_t count = 0;
    for (cMesh* mesh : m_Meshes)
    {
        const unsigned n = mesh->GetTriangleCount();
        count += n;
        if (!onlyVisible)
        {
            if (n > 0)
                box.AddBox(mesh->GetBoundingBox());
            continue;
        }
        for (unsigned i = 0; i < n; ++i)
        {
            const cMeshTriangle& t = *mesh->GetTriangle(i);
            if (!t.IsHidden())
                for (const tVertex<float>* corner : t.corners)
                    box.AddPoint(corner->GetPosition());
        }
    }
    if (count == 0 || !box.IsValid())
        return;

    m_Octree.SetMaximumDepth(maximumDepth);
    const tVector3f grow(kBoxGrowth, kBoxGrowth, kBoxGrowth);
    m_Octree.Initialise(tAlignedBBox<float>(box.min - grow, box.max + grow), cellSize);

    ReserveFaces(count);
    for (cMesh* mesh : m_Meshes)
    {
        const unsigned n = mesh->GetTriangleCount();
        if (onlyVisible)
        {
            for (unsigned i = 0; i < n; ++i)
                if (cMeshTriangle* t = mesh->GetTriangle(i); !t->IsHidden())
                    m_Faces.emplace_back(t);
            continue;
        }
        const std::size_t first = m_Faces.size();
        m_Faces.resize(first + n);
        ParallelFor(n, [&](std::uint32_t i) { m_Faces[first + i] = cInspectionFace(mesh->GetTriangle(i)); });
    }
    if (IsStopRequested())
        return;
    if (m_Octree.InsertAll(static_cast<std::uint32_t>(m_Faces.size()), [&](std::uint32_t i) { return &m_Faces[i]; }))
        m_Octree.SplitAll();
}
