#pragma once
// The bucket tree over element pointers with Children (4 or 8) children per node: the segment
// quadtrees of the 2D polygon search trees and the octree of inspection faces. Elements are
// filed into every leaf whose cell they touch (the comparator decides); only leaves hold elements.
//
// Nodes come from eight pools of 8192 constructed nodes a chunk; pool i serves the subtree of root
// child i (pool 0 also holds the root), so the subtrees split in parallel. Within a subtree, nodes
// holding many elements are split in parallel too: their elements are sorted into the children on
// all cores, the children then split side by side, and their nodes are taken from the subtree's
// pool under its lock. Nodes are never released one by one: a pool is emptied as a whole (Clear,
// Initialise, destruction).
//
// TComparator provides: static bool IntersectsCell(const cUnitVoxel&, const Element&), where
// TElement is Element*; and, when it can test the eight octants of a cell faster together than
// one by one, static std::uint8_t IntersectsOctants(const std::array<cUnitVoxel, 8>&, const
// Element&) with bit i for octant i.

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/spatial/cunitvoxel.h"
#include "appkernel/core/system/parallelfor.h"

// The empty per-node payload.
struct stBOTNEmpty
{
};

template <typename TElement, unsigned Children = 8, typename TUser = stBOTNEmpty>
struct stBucketOcTreeNodeEx
{
    stBucketOcTreeNodeEx* parent = nullptr;
    std::array<stBucketOcTreeNodeEx*, Children> children{};
    cUnitVoxel cell;
    std::vector<TElement> bucket;
    std::uint8_t planar = 0;
    // The root child whose subtree holds the node: the pool its children come from.
    std::uint8_t poolIndex = 0;
    std::int32_t depth = 0;
    TUser user{};

    void ClearChildren() { children.fill(nullptr); }
    bool IsLeaf() const
    {
        for (const stBucketOcTreeNodeEx* child : children)
            if (child)
                return false;
        return true;
    }
};

template <typename TElement, typename TComparator, unsigned Children = 8, typename TUser = stBOTNEmpty>
class tBucketOcTreeEx
{
    static_assert(Children == 4 || Children == 8);
    static_assert(std::is_pointer_v<TElement>);

public:
    using tNode = stBucketOcTreeNodeEx<TElement, Children, TUser>;
    using tPool = tArray<tNode>;
    static constexpr unsigned PoolCount = 8;

    // planar: the tree lies in z = 0 (its box is flattened onto that plane).
    explicit tBucketOcTreeEx(bool planar) : m_Planar(planar ? 1 : 0) {}
    tBucketOcTreeEx(const tBucketOcTreeEx&) = delete;
    tBucketOcTreeEx& operator=(const tBucketOcTreeEx&) = delete;
    virtual ~tBucketOcTreeEx() { Clear(); }

    // Empties the pools and forgets the root; box, limits and flags stay.
    void Clear()
    {
        ParallelForRanges(PoolCount, PoolCount,
                          [this](std::uint32_t k, std::uint32_t, std::uint32_t) { m_Pools[k].Free(); });
        m_Root = nullptr;
        m_Top.fill(nullptr);
    }

    // An empty tree over the bounding cube of box (flattened onto z = 0 when planar), bucket limit
    // 25; the root and its children exist afterwards when that cube is valid.
    void Initialise(const tAlignedBBox<float>& box, float minimumCellSize)
    {
        Clear();
        m_MinimumCellSize = minimumCellSize;
        m_BucketLimit = 25;
        box.GetBoundingCube(m_Box);
        if (m_Planar)
        {
            m_Box.min.z = 0.0f;
            m_Box.max.z = 0.0f;
        }
        CreateRoot();
    }

    // The root over the tree box, subdivided into all its children, which become the top nodes.
    // Nothing when the box is not valid (or memory runs out).
    void CreateRoot()
    {
        if (!m_Box.IsValid() || m_Root)
            return;
        tNode* root = AllocateNode(m_Pools[0]);
        if (!root)
            return;
        root->cell.SetBox(tAlignedBBox<double>(tVector3d(m_Box.min), tVector3d(m_Box.max)));
        root->planar = m_Planar;
        root->depth = 0;
        m_Root = root;
        Subdivide(root, m_Pools[0], true);
        for (unsigned i = 0; i < Children; ++i)
        {
            m_Top[i] = root->children[i];
            if (m_Top[i])
                m_Top[i]->poolIndex = static_cast<std::uint8_t>(i);
        }
    }

    // Files the element into every top node it touches; false when there is no root and none can
    // be made.
    bool Insert(TElement element)
    {
        if (!m_Root)
            CreateRoot();
        if (!m_Root)
            return false;
        for (unsigned i = 0; i < Children; ++i)
            if (m_Top[i])
                InsertIntoNode(m_Top[i], element);
        return true;
    }

    // Insert of element(i) for every i of [0, n): each top node receives the elements it touches in
    // index order, so the tree is the one the single inserts make. Which top cells an element
    // touches is found on all cores, and the top buckets are filled side by side.
    template <typename TGetElement>
    bool InsertAll(std::uint32_t n, const TGetElement& element)
    {
        if (!m_Root)
            CreateRoot();
        if (!m_Root)
            return false;
        std::array<cUnitVoxel, Children> cells;
        for (unsigned i = 0; i < Children; ++i)
            cells[i] = m_Root->cell.GetOctant(i, Children == 8);
        FileIntoChildren(m_Root, nullptr, cells, n, element);
        return true;
    }

    // Adds the element to the node's bucket when it touches the node's cell.
    bool InsertIntoNode(tNode* node, TElement element)
    {
        if (!TComparator::IntersectsCell(node->cell, *element))
            return false;
        node->bucket.push_back(element);
        return true;
    }

    // Moves the node's elements into the children whose cells they touch, creating those children
    // from pool (all of them with createAll); the node's bucket ends empty and gives its storage
    // back.
    void Subdivide(tNode* node, tPool& pool, bool createAll)
    {
        std::array<cUnitVoxel, Children> cells;
        for (unsigned i = 0; i < Children; ++i)
            cells[i] = node->cell.GetOctant(i, Children == 8);
        if (createAll)
            for (unsigned i = 0; i < Children; ++i)
                if (!node->children[i])
                    node->children[i] = MakeChild(node, pool, cells[i]);
        const std::vector<TElement>& bucket = node->bucket;
        FileIntoChildren(node, &pool, cells, static_cast<std::uint32_t>(bucket.size()),
                         [&](std::uint32_t k) { return bucket[k]; });
        std::vector<TElement>().swap(node->bucket);
    }
    void SubdivideNode(tNode* node, tPool& pool, bool createAll) { Subdivide(node, pool, createAll); }

    // Splits a node holding at least the bucket limit of elements, wider than the minimum cell
    // size and above the maximum depth, then its children in turn (side by side when the node held
    // many elements).
    void SplitNode(tNode* node)
    {
        if (!node || node->bucket.size() < m_BucketLimit || !node->cell.IsWiderThan(m_MinimumCellSize) ||
            node->depth >= m_MaximumDepth)
            return;
        const bool large = node->bucket.size() >= kParallelBucket;
        Subdivide(node, m_Pools[node->poolIndex], false);
        if (large)
            ParallelForRanges(Children, Children,
                              [&](std::uint32_t k, std::uint32_t, std::uint32_t) { SplitNode(node->children[k]); });
        else
            for (tNode* child : node->children)
                if (child)
                    SplitNode(child);
    }

    // SplitNode on every top node, one parallel iteration per top node (each allocates from its own
    // pool only).
    void SplitAll()
    {
        if (!m_Root)
            return;
        ParallelForRanges(Children, Children,
                          [this](std::uint32_t k, std::uint32_t, std::uint32_t) { SplitNode(m_Top[k]); });
    }

    // Appends the elements of every leaf whose cell touches the box (touching counts), leaf by leaf
    // in child order, so an element filed in several such leaves comes once per leaf. Safe from
    // several threads once the tree is complete.
    void CollectElements(const tAlignedBBox<float>& box, std::vector<TElement>& out) const
    {
        CollectElements(m_Root, box, out);
    }
    static void CollectElements(const tNode* node, const tAlignedBBox<float>& box, std::vector<TElement>& out)
    {
        if (!node)
            return;
        const tAlignedBBox<double>& cell = node->cell.GetBox();
        if (double(box.min.x) > cell.max.x || double(box.min.y) > cell.max.y || double(box.min.z) > cell.max.z ||
            cell.min.x > double(box.max.x) || cell.min.y > double(box.max.y) || cell.min.z > double(box.max.z))
            return;
        if (!node->bucket.empty())
        {
            out.insert(out.end(), node->bucket.begin(), node->bucket.end());
            return;
        }
        for (const tNode* child : node->children)
            CollectElements(child, box, out);
    }

    // The element nearest p strictly within bound (which is lowered to the distance found), or
    // null. measure(element, bound, candidate) answers the element's distance, FLT_MAX when it lies
    // beyond bound, and fills the candidate record; the best candidate is copied into best. A node
    // is pruned when p lies outside its cell grown by the bound; an inner node searches first the
    // child whose cell holds p (bit 0: p in the lower x half, bit 1: lower y, bit 2: lower z), then
    // the others in index order; of equal distances the first met keeps the result. Safe from
    // several threads once the tree is complete.
    template <typename TCandidate, typename TMeasure>
    TElement FindNearest(const tVector3d& p, double& bound, TCandidate& best, const TMeasure& measure) const
    {
        TElement nearest = nullptr;
        double limit = std::fabs(bound);
        FindNearestInNode(m_Root, p, limit, nearest, best, measure);
        if (nearest)
            bound = limit;
        return nearest;
    }

    // The segment closest to p strictly within distance, for trees whose comparator measures
    // segments (TComparator::DistanceToSegment(p, segment, radius, endFlag, closest)): FindNearest
    // with that measure. distance goes out as the distance found; the end flag is 0, or 1 or 2 when
    // the closest point lies before the start of its polyline's first segment or beyond the end of
    // its last; closest (when given) receives the closest point. Null, with distance and closest
    // untouched, when no segment lies within distance (always without a root).
    TElement FindClosestSegment(const tVector3d& p, double& distance, std::uint8_t& endFlag,
                                tVector3d* closest = nullptr) const requires
        requires(const tVector3d& q, TElement e, double r, std::uint8_t& f, tVector3d& c)
    {
        {
            TComparator::DistanceToSegment(q, *e, r, f, c)
            } -> std::convertible_to<double>;
    }
    {
        struct stCandidate
        {
            tVector3d closest;
            std::uint8_t endFlag = 0;
        };
        endFlag = 0;
        stCandidate best;
        const auto measure = [&p](const auto& segment, double radius, stCandidate& candidate) {
            return TComparator::DistanceToSegment(p, segment, radius, candidate.endFlag, candidate.closest);
        };
        const TElement found = FindNearest(p, distance, best, measure);
        if (!found)
            return nullptr;
        endFlag = best.endFlag;
        if (closest)
            *closest = best.closest;
        return found;
    }

    bool HasRoot() const { return m_Root != nullptr; }
    tNode* GetRoot() const { return m_Root; }
    tNode* GetRootChild(unsigned i) const { return m_Root && i < Children ? m_Top[i] : nullptr; }
    bool IsPlanar() const { return m_Planar != 0; }
    const tAlignedBBox<float>& GetBox() const { return m_Box; }
    unsigned GetBucketLimit() const { return m_BucketLimit; }
    float GetMinimumCellSize() const { return m_MinimumCellSize; }
    const tPool& GetPool(unsigned i) const { return m_Pools[i]; }
    // Nodes taken from all pools.
    unsigned GetNodeCount() const
    {
        unsigned n = 0;
        for (const tPool& pool : m_Pools)
            n += pool.GetCount();
        return n;
    }

    // Plain settings the owner writes: nodes at the maximum depth are not split; queries that skip
    // hidden geometry read the flag.
    std::int32_t GetMaximumDepth() const { return m_MaximumDepth; }
    void SetMaximumDepth(std::int32_t depth) { m_MaximumDepth = depth; }
    bool IsSkipHidden() const { return m_SkipHidden != 0; }
    void SetSkipHidden(bool skip) { m_SkipHidden = skip ? 1 : 0; }

private:
    template <typename TCandidate, typename TMeasure>
    static void FindNearestInNode(const tNode* node, const tVector3d& p, double& limit, TElement& nearest,
                                  TCandidate& best, const TMeasure& measure)
    {
        if (!node)
            return;
        const tAlignedBBox<double>& cell = node->cell.GetBox();
        const double t = limit;
        if (p.x < cell.min.x - t || p.y < cell.min.y - t || p.z < cell.min.z - t || p.x > cell.max.x + t ||
            p.y > cell.max.y + t || p.z > cell.max.z + t)
            return;
        if (!node->bucket.empty())
        {
            TCandidate candidate;
            for (TElement element : node->bucket)
            {
                const double d = measure(*element, limit, candidate);
                if (std::fabs(d) < limit)
                {
                    limit = std::fabs(d);
                    nearest = element;
                    best = candidate;
                }
            }
            return;
        }
        const tVector3d& c = node->cell.GetCentre();
        unsigned first = (p.x <= c.x ? 1u : 0u) | (p.y <= c.y ? 2u : 0u);
        if (Children == 8 && !node->planar && p.z <= c.z)
            first |= 4u;
        FindNearestInNode(node->children[first], p, limit, nearest, best, measure);
        for (unsigned k = 0; k < Children; ++k)
            if (k != first)
                FindNearestInNode(node->children[k], p, limit, nearest, best, measure);
    }

    // Buckets of at least this many elements are sorted into their children on all cores.
    static constexpr std::uint32_t kParallelBucket = 4096;
    // How many elements ahead of the one tested its record is fetched, and the record's first two
    // cache lines (a face record spans two).
    static constexpr std::uint32_t kPrefetchDistance = 8;
    static void PrefetchElement(TElement element)
    {
        __builtin_prefetch(element);
        __builtin_prefetch(reinterpret_cast<const char*>(element) + 64);
    }

    // Appends element(k) for every k of [0, n), in k order, to each child of node whose cell
    // (cells[i] for child i) it touches; with a pool, a missing child that receives elements is made
    // from it, without one it is passed over. Bit i of masks[k] records that element k touches
    // child i; each child's bucket is then sized once. Many elements are sorted on all cores and
    // the children filled side by side.
    template <typename TGetElement>
    void FileIntoChildren(tNode* node, tPool* pool, const std::array<cUnitVoxel, Children>& cells, std::uint32_t n,
                          const TGetElement& element)
    {
        std::vector<std::uint8_t> masks(n);
        const auto sort = [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t k = begin; k < end; ++k)
            {
                // The elements lie apart in memory and each test is short: without fetching ahead
                // the loop mostly waits for their records.
                if (k + kPrefetchDistance < end)
                    PrefetchElement(element(k + kPrefetchDistance));
                if constexpr (requires { TComparator::IntersectsOctants(cells, *element(k)); })
                    masks[k] = TComparator::IntersectsOctants(cells, *element(k));
                else
                {
                    std::uint8_t bits = 0;
                    for (unsigned i = 0; i < Children; ++i)
                        if (TComparator::IntersectsCell(cells[i], *element(k)))
                            bits |= static_cast<std::uint8_t>(1u << i);
                    masks[k] = bits;
                }
            }
        };
        const bool large = n >= kParallelBucket;
        if (large)
            ParallelForRanges(n, sort);
        else
            sort(0, 0, n);
        // Most elements touch one child: the loops visit only the set bits of a mask.
        std::array<std::uint32_t, Children> counts{};
        for (const std::uint8_t bits : masks)
            for (unsigned rest = bits; rest; rest &= rest - 1)
                ++counts[unsigned(std::countr_zero(rest))];
        // The missing children that receive elements, taken from the pool together.
        std::array<unsigned, Children> missing;
        unsigned missingCount = 0;
        for (unsigned i = 0; i < Children; ++i)
            if (counts[i] && !node->children[i])
                missing[missingCount++] = i;
        if (pool && missingCount)
        {
            std::array<tNode*, Children> made;
            const unsigned got = AllocateNodes(*pool, missingCount, made.data());
            for (unsigned j = 0; j < got; ++j)
                node->children[missing[j]] = SetUpChild(made[j], node, cells[missing[j]]);
        }
        for (unsigned i = 0; i < Children; ++i)
            if (counts[i] && node->children[i])
                node->children[i]->bucket.reserve(node->children[i]->bucket.size() + counts[i]);
        if (large)
            ParallelForRanges(Children, Children, [&](std::uint32_t i, std::uint32_t, std::uint32_t) {
                if (tNode* child = node->children[i]; child && counts[i])
                    for (std::uint32_t k = 0; k < n; ++k)
                        if ((masks[k] >> i) & 1u)
                            child->bucket.push_back(element(k));
            });
        else
            for (std::uint32_t k = 0; k < n; ++k)
                for (unsigned rest = masks[k]; rest; rest &= rest - 1)
                    if (tNode* child = node->children[unsigned(std::countr_zero(rest))])
                        child->bucket.push_back(element(k));
    }

    // Takes up to count nodes from pool under one hold of its lock (splits on many cores share a
    // pool); answers how many it got, fewer only when memory runs out.
    unsigned AllocateNodes(tPool& pool, unsigned count, tNode** nodes)
    {
        std::lock_guard<std::mutex> hold(m_PoolLocks[static_cast<std::size_t>(&pool - m_Pools.data())]);
        unsigned got = 0;
        for (; got < count; ++got)
        {
            const unsigned index = pool.GetCount();
            nodes[got] = pool.At(index);
            if (!nodes[got])
                break;
            pool.SetCount(index + 1);
        }
        return got;
    }
    tNode* AllocateNode(tPool& pool)
    {
        tNode* node = nullptr;
        return AllocateNodes(pool, 1, &node) ? node : nullptr;
    }
    static tNode* SetUpChild(tNode* child, tNode* parent, const cUnitVoxel& cell)
    {
        child->ClearChildren();
        child->planar = parent->planar;
        child->poolIndex = parent->poolIndex;
        child->parent = parent;
        child->cell = cell;
        child->depth = parent->depth + 1;
        return child;
    }
    tNode* MakeChild(tNode* parent, tPool& pool, const cUnitVoxel& cell)
    {
        tNode* child = AllocateNode(pool);
        return child ? SetUpChild(child, parent, cell) : nullptr;
    }

    std::uint8_t m_Planar;
    std::int32_t m_MaximumDepth = 0x7FFFFFFF;
    std::uint8_t m_SkipHidden = 0;
    tAlignedBBox<float> m_Box;
    tNode* m_Root = nullptr;
    std::array<tNode*, PoolCount> m_Top{};
    unsigned m_BucketLimit = 0;
    float m_MinimumCellSize = 0.0f;
    std::array<tPool, PoolCount> m_Pools;
    std::array<std::mutex, PoolCount> m_PoolLocks;
};
