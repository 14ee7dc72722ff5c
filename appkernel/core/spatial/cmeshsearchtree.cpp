#include "appkernel/core/spatial/cmeshsearchtree.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
constexpr float kBoxGrowth = 0.01f;
using cInspectionFace = PointToTriangleComparator::cInspectionFace;
using tNode = stBucketOcTreeNodeEx<cInspectionFace*, 8>;
using tFloat4 = float __attribute__((vector_size(16)));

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

// Per lane, the square of how far p lies outside [low, high]. Written on whole vectors, so no lane
// branches: which side of a face's box p lies on is close to random from one face to the next.
inline tFloat4 SquaredOutside(const tFloat4& p, const tFloat4& low, const tFloat4& high)
{
    const tFloat4 zero{};
    const tFloat4 below = low - p, above = p - high;
    tFloat4 out = below > above ? below : above;
    out = out > zero ? out : zero;
    return out * out;
}

// The float test of a face box against the search radius. The differences are exact to a relative
// half unit, far inside the relative slack of Reach; the squares and their sum are rounded to
// float, three relative half units at most, so the squared reach is widened by more than that and
// rounded up: a box the test prunes lies beyond reach in exact arithmetic too. Beyond
// float range nothing is pruned (a square that overflows does lie beyond a reach within it), and
// the floor keeps subnormal rounding out of the comparison.
inline float FloatReach(double reach)
{
    if (reach >= double(FLT_MAX))
        return INFINITY;
    return std::max(static_cast<float>(reach * (1.0 + 4.0 * FLT_EPSILON)), 2.0f * FLT_MIN);
}

// The squared distance from p to a face's box, in float; the one test made for every bucket
// entry.
inline float SquaredDistanceToFloatBox(const tAlignedBBox<float>& box, const tVector3f& p)
{
    const tFloat4 d2 = SquaredOutside(tFloat4{p.x, p.y, p.z, 0.0f}, tFloat4{box.min.x, box.min.y, box.min.z, 0.0f},
                                      tFloat4{box.max.x, box.max.y, box.max.z, 0.0f});
    return d2[0] + d2[1] + d2[2];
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
    const double dist =
        PointToTriangleComparator::Distance(search.p, face.corners[0], face.corners[1], face.corners[2], face.normal, d,
                                            r, q, search.wantEdgeBits ? &bits : nullptr);
    if (!(std::fabs(dist) < d))
        return false;
    d = std::fabs(dist);
    answer.distance = dist;
    answer.region = r;
    answer.closest = q;
    answer.edgeBits = bits;
    return true;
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
            if (cInspectionFace* const* hit = Search(order[k], search, d, answer))
                best = hit;
        }
        return best;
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
    const stAnswer answer{distance, region, closest, bits};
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
            hit = Search(node, search, d, answer);
    }
    if (!hit)
    {
        double d = radius;
        hit = Search(node, search, d, answer);
    }
    if (hit && edgeBits)
        *edgeBits = bits;
    return hit;
}

namespace
{
void CollectNear(const tNode* node, const tVector3d& p, double radiusSquared, bool skipHidden,
                 std::vector<const cInspectionFace*>& faces)
{
    if (SquaredDistanceToBox(node->cell.GetBox(), p) > radiusSquared)
        return;
    for (const tNode* child : node->children)
        if (child)
            CollectNear(child, p, radiusSquared, skipHidden, faces);
    for (const cInspectionFace* face : node->bucket)
        if (face->triangle && !(skipHidden && face->triangle->IsHidden()) &&
            SquaredDistanceToBox(face->box, p) <= radiusSquared)
            faces.push_back(face);
}
} // namespace

void CollectFacesNear(const tNode* node, const tVector3d& p, double radius, bool skipHidden,
                      std::vector<const cInspectionFace*>& faces)
{
    const std::size_t first = faces.size();
    if (node)
        CollectNear(node, p, radius * radius, skipHidden, faces);
    // A face lies in every bucket its triangle crosses.
    std::sort(faces.begin() + static_cast<std::ptrdiff_t>(first), faces.end());
    faces.erase(std::unique(faces.begin() + static_cast<std::ptrdiff_t>(first), faces.end()), faces.end());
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
