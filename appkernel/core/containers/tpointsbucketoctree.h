#pragma once
// The bucket octree of point clouds, over pointers to the cloud's own vertex records (never
// copies). It covers a cube around the cloud down to a fixed bucket depth: every point sits in the
// bucket of exactly one cell of that depth, and every cell from depth 2 down keeps a representative,
// the filed point nearest to its centre, so the representatives of one depth form a thinned copy of
// the cloud (the overview display, the neighbour searches of the processing operations).
//
// The root and its first two levels are made up front; they cut the cube into 64 regions, and each
// region's cells come from a node pool of its own. Workers that fill or split disjoint sets of
// regions therefore share no node and no pool and need no lock. Nodes live in chunks of 8192
// constructed nodes that never move and are released only all at once (Clear).
//
// Octants: bit 1 is set when x <= the centre's x, 2 for y, 4 for z, so a point on a centre plane
// belongs to the lower half and octant 0 is the upper half on every axis.
//
// The display helpers never write point flags: a cell shows its representative when that point is
// visible, otherwise the first visible point of its bucket, so points the user hid or deleted are
// never drawn and never unhidden by a display refresh.

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/spatial/cunitvoxel.h"

// The element policy: a pointer to a tVertex<float> whose position is widened to double.
struct cVertexComparator
{
    static unsigned GetOctant(const tVertex<float>* v, const tVector3d& centre)
    {
        return (double(v->x) <= centre.x ? 1u : 0u) | (double(v->y) <= centre.y ? 2u : 0u) |
               (double(v->z) <= centre.z ? 4u : 0u);
    }
    static double SquaredDistance(const tVertex<float>* v, const tVector3d& p)
    {
        const double dx = double(v->x) - p.x, dy = double(v->y) - p.y, dz = double(v->z) - p.z;
        return dx * dx + dy * dy + dz * dz;
    }
    static double Distance(const tVertex<float>* v, const tVector3d& p) { return std::sqrt(SquaredDistance(v, p)); }
    static tVector3d GetPosition(const tVertex<float>* v)
    {
        return tVector3d(double(v->x), double(v->y), double(v->z));
    }
    static bool IsVisible(const tVertex<float>* v) { return v->IsVisible(); }
    static bool IsInvalid(const tVertex<float>* v) { return v->IsInvalid(); }
};

struct stPointBucketOcTreeNode
{
    static constexpr std::uint8_t FlagLeaf = 1;    // no child yet
    static constexpr std::uint8_t FlagVisible = 2; // the own bucket holds a visible point
    static constexpr std::uint8_t FlagMarked = 8;  // visibility out of date (set by MarkSubtree)

    std::uint8_t flags = FlagLeaf;
    std::array<stPointBucketOcTreeNode*, 8> children{};
    cUnitVoxel cell;
    std::vector<tVertex<float>*> bucket;
    // The pool this node's children come from.
    std::uint32_t poolIndex = 0;
    std::int32_t level = 0;
    // The largest side of the cell.
    double size = 0.0;
    tVertex<float>* representative = nullptr;
    double representativeDistance2 = FLT_MAX;

    // A node taken from a pool again: no children, no representative, a leaf; the bucket is emptied
    // (its storage kept) so no point of an earlier build stays filed.
    void Reset()
    {
        children.fill(nullptr);
        representative = nullptr;
        representativeDistance2 = FLT_MAX;
        flags = FlagLeaf;
        bucket.clear();
    }
    bool IsLeaf() const { return (flags & FlagLeaf) != 0; }
    void SetLeaf(bool leaf) { leaf ? flags |= FlagLeaf : flags &= static_cast<std::uint8_t>(~FlagLeaf); }
    void MarkDirty() { flags |= FlagMarked; }
    bool IsVisible() const { return (flags & FlagVisible) != 0; }

    // Recomputes the visible bit from the own bucket when it is out of date; answers it.
    bool RefreshVisibility()
    {
        if (flags & FlagMarked)
        {
            bool visible = false;
            for (const tVertex<float>* v : bucket)
                if (v->IsVisible())
                {
                    visible = true;
                    break;
                }
            visible ? flags |= FlagVisible : flags &= static_cast<std::uint8_t>(~FlagVisible);
            flags &= static_cast<std::uint8_t>(~FlagMarked);
        }
        return IsVisible();
    }

    // The point this cell shows: its representative when visible, else the first visible point
    // of its bucket; null when it shows none.
    tVertex<float>* GetDisplayPoint() const
    {
        if (representative && representative->IsVisible())
            return representative;
        for (tVertex<float>* v : bucket)
            if (v->IsVisible())
                return v;
        return nullptr;
    }
};

template <typename TElement, typename TComparator>
class tPointBucketOcTree
{
public:
    using tNode = stPointBucketOcTreeNode;
    using tPool = tArray<tNode>;
    static constexpr unsigned PoolCount = 64;
    static constexpr std::uint32_t DefaultDepth = 10;

    tPointBucketOcTree() = default;
    tPointBucketOcTree(const tPointBucketOcTree&) = delete;
    tPointBucketOcTree& operator=(const tPointBucketOcTree&) = delete;
    virtual ~tPointBucketOcTree() { Clear(); }

    // Releases the nodes of every pool and forgets the root; depth, point count, cube and root
    // centre stay.
    void Clear()
    {
        for (tPool& pool : m_Pools)
            pool.Free();
        m_Root = nullptr;
        m_Counter = 0;
    }

    // Forgets every node but keeps the pools' chunks, so that a rebuild of a similar tree takes its
    // nodes from memory already at hand; ReleaseUnusedChunks afterwards gives back what the new
    // tree does not need. No node of the earlier tree remains in use.
    void Recycle()
    {
        for (tPool& pool : m_Pools)
            pool.RemoveAll();
        m_Root = nullptr;
        m_Counter = 0;
    }
    void ReleaseUnusedChunks()
    {
        for (tPool& pool : m_Pools)
            pool.Resize(pool.GetCount());
    }

    // An empty tree over the bounding cube of box with its first three levels; no root when the
    // box is not valid (its cube would be meaningless).
    void Initialise(const tAlignedBBox<float>& box, std::uint32_t pointCount, float setting2, std::uint32_t setting1)
    {
        Clear();
        m_Setting1 = setting1;
        m_Setting2 = setting2;
        m_Cube.Reset();
        if (box.IsValid())
            box.GetBoundingCube(m_Cube);
        m_PointCount = pointCount;
        CreateRoot();
    }
    // The same with the two settings in the other order.
    void Init(const tAlignedBBox<float>& box, std::uint32_t pointCount, std::uint32_t setting1, float setting2)
    {
        Initialise(box, pointCount, setting2, setting1);
    }

    // Root, its 8 children (pool 0) and the 64 grandchildren (grandchild j of child i from pool i,
    // serving region 8i + j). Nothing when the cube is not valid, a root exists or memory runs out.
    void CreateRoot()
    {
        if (m_Root || !m_Cube.IsValid())
            return;
        tNode* root = AllocateNode(m_Pools[0]);
        if (!root)
            return;
        root->cell = cUnitVoxel(tAlignedBBox<double>(tVector3d(m_Cube.min), tVector3d(m_Cube.max)));
        root->level = 0;
        root->poolIndex = 0;
        root->size = root->cell.GetBox().GetMaxExtent();
        SplitLeaf(root, m_Pools[0], true);
        for (unsigned i = 0; i < 8; ++i)
        {
            tNode* child = root->children[i];
            if (!child)
            {
                Clear();
                return;
            }
            child->poolIndex = i;
            SplitLeaf(child, m_Pools[i], true);
            for (unsigned j = 0; j < 8; ++j)
            {
                if (!child->children[j])
                {
                    Clear();
                    return;
                }
                child->children[j]->poolIndex = 8 * i + j;
            }
        }
        m_Root = root;
        m_RootCentre = root->cell.GetCentre();
    }

    // Adds the cells a stored skeleton names below the root: one octant mask per cell in depth-first
    // pre-order from the root, bit k for a child in octant k. Cells below the bucket depth are read
    // past but not made, so the masks bound the nodes made. False when the masks end before the
    // pre-order does, there is no root or memory runs out; the cells made so far then stay.
    bool AddSkeleton(const std::uint8_t* masks, std::size_t count)
    {
        if (!m_Root)
            return false;
        // Null stands for a cell read past.
        std::vector<tNode*> pending{m_Root};
        std::size_t next = 0;
        while (!pending.empty())
        {
            tNode* n = pending.back();
            pending.pop_back();
            if (next == count)
                return false;
            const std::uint8_t mask = masks[next++];
            const bool make = n && n->level < static_cast<std::int32_t>(m_MaxDepth);
            for (unsigned o = 8; o-- > 0;)
            {
                if (!(mask & (1u << o)))
                    continue;
                tNode* child = make ? n->children[o] : nullptr;
                if (make && !child)
                {
                    child = MakeChild(n, m_Pools[n->poolIndex], n->cell.GetOctant(o));
                    if (!child)
                        return false;
                    n->children[o] = child;
                }
                pending.push_back(child);
            }
        }
        return true;
    }

    // The region 0..63 of a position: 8 x its root octant + its octant in that root child.
    unsigned GetGrandchildIndex(const TElement& e) const
    {
        const unsigned i = TComparator::GetOctant(e, m_RootCentre);
        return 8 * i + TComparator::GetOctant(e, m_Root->children[i]->cell.GetCentre());
    }
    tNode* GetGrandchild(unsigned region) const { return m_Root->children[region >> 3]->children[region & 7]; }

    // Files one point from its region's cell down; false without a root or memory.
    bool Insert(TElement e)
    {
        if (!m_Root)
            return false;
        return InsertIntoCell(GetGrandchild(GetGrandchildIndex(e)), e);
    }

    // Files e into the subtree of cell: every cell on the way takes e as representative when e is
    // strictly nearer its centre, or as near and earlier in the cloud (so the representatives do
    // not depend on the filing order); the cell at the bucket depth keeps e in its bucket. False,
    // with e filed nowhere, when a node cannot be allocated.
    bool InsertIntoCell(tNode* cell, TElement e) { return InsertIntoCell(cell, e, TComparator::GetPosition(e)); }
    // The same with e's position (widened to double) given by the caller.
    bool InsertIntoCell(tNode* cell, TElement e, const tVector3d& p)
    {
        for (;;)
        {
            const tVector3d& centre = cell->cell.GetCentre();
            const double dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < cell->representativeDistance2 ||
                (d2 == cell->representativeDistance2 && std::less<TElement>()(e, cell->representative)))
            {
                cell->representative = e;
                cell->representativeDistance2 = d2;
            }
            if (cell->level >= static_cast<std::int32_t>(m_MaxDepth))
            {
                cell->bucket.push_back(e);
                return true;
            }
            const unsigned o = OctantOf(p, centre);
            if (!cell->children[o])
            {
                tNode* child = MakeChild(cell, m_Pools[cell->poolIndex], cell->cell.GetOctant(o));
                if (!child)
                    return false;
                cell->children[o] = child;
            }
            cell = cell->children[o];
        }
    }
    bool InsertFromNode(tNode* node, TElement e) { return InsertIntoCell(node, e); }

    // Moves the bucket of a leaf into its octant children (creating them where points fall, or all
    // eight with createAll), each child competing for its own representative; the node keeps its
    // representative and its bucket's storage.
    void SplitLeaf(tNode* n, tPool& pool, bool createAll)
    {
        std::array<cUnitVoxel, 8> cells;
        for (unsigned i = 0; i < 8; ++i)
            cells[i] = n->cell.GetOctant(i);
        if (createAll)
            for (unsigned i = 0; i < 8; ++i)
                if (!n->children[i])
                    if (tNode* child = MakeChild(n, pool, cells[i]))
                        n->children[i] = child;
        if (n->bucket.empty())
            return;
        // The points lie anywhere in the cloud's storage: ask for all of them at once.
        for (TElement e : n->bucket)
            __builtin_prefetch(e);
        std::size_t kept = 0;
        for (TElement e : n->bucket)
        {
            const unsigned o = TComparator::GetOctant(e, n->cell.GetCentre());
            if (!n->children[o])
                n->children[o] = MakeChild(n, pool, cells[o]);
            tNode* child = n->children[o];
            if (!child)
            {
                // No memory: the point stays filed here rather than being lost.
                n->bucket[kept++] = e;
                continue;
            }
            child->bucket.push_back(e);
            const double d2 = TComparator::SquaredDistance(e, child->cell.GetCentre());
            if (d2 < child->representativeDistance2)
            {
                child->representative = e;
                child->representativeDistance2 = d2;
            }
        }
        n->bucket.resize(kept);
    }

    // Splits every leaf below node once, each from the pool its pool index names.
    void SplitAllLeaves(tNode* n)
    {
        if (n->IsLeaf())
        {
            SplitLeaf(n, m_Pools[n->poolIndex], false);
            return;
        }
        for (tNode* child : n->children)
            if (child)
                SplitAllLeaves(child);
    }

    // Appends node when it is a leaf or levels is 0, else the same one level lower for each child.
    static void CollectNodes(tNode* n, int levels, std::vector<tNode*>& out)
    {
        if (n->IsLeaf() || levels <= 0)
        {
            out.push_back(n);
            return;
        }
        for (tNode* child : n->children)
            if (child)
                CollectNodes(child, levels - 1, out);
    }

    // Sets the marked (visibility out of date) bit on node and every node below it.
    static void MarkSubtree(tNode* n)
    {
        n->MarkDirty();
        for (tNode* child : n->children)
            if (child)
                MarkSubtree(child);
    }
    static void MarkSubtreeDirty(tNode* n) { MarkSubtree(n); }

    // Appends a copy of the point every shown cell at depth >= level (or leaf) displays, depth first
    // in octant order. Cells without a representative pass the walk on to their children.
    static void CollectDisplayPoints(tNode* n, std::int32_t level, std::vector<tVertex<float>>& out)
    {
        if (!n->representative || (n->level < level && !n->IsLeaf()))
        {
            for (tNode* child : n->children)
                if (child)
                    CollectDisplayPoints(child, level, out);
            return;
        }
        n->RefreshVisibility();
        if (const tVertex<float>* shown = n->GetDisplayPoint())
            out.push_back(*shown);
    }

    // The nearest displayed point to q closer than bestDistance (which it then lowers): at depth >=
    // level the cell's display point, in a leaf above it every visible point of the bucket. The
    // cell holding q is searched first; an exact hit ends the search; ties keep the first found.
    static void FindNearestVisible(const tNode* n, std::int32_t level, const tVector3d& q, TElement& best,
                                   double& bestDistance)
    {
        if (bestDistance < FLT_MAX && IsOutside(n->cell, q, bestDistance))
            return;
        if (n->level >= level)
        {
            if (n->representative)
                if (tVertex<float>* shown = n->GetDisplayPoint())
                {
                    const double e = TComparator::Distance(shown, q);
                    if (e < bestDistance)
                    {
                        bestDistance = e;
                        best = shown;
                    }
                }
            return;
        }
        if (n->IsLeaf())
        {
            for (TElement v : n->bucket)
                if (TComparator::IsVisible(v))
                {
                    const double e = TComparator::Distance(v, q);
                    if (e < bestDistance)
                    {
                        bestDistance = e;
                        best = v;
                    }
                }
            return;
        }
        const unsigned k = OctantOf(q, n->cell.GetCentre());
        if (n->children[k])
        {
            FindNearestVisible(n->children[k], level, q, best, bestDistance);
            if (bestDistance < DBL_EPSILON)
                return;
        }
        for (unsigned i = 0; i < 8; ++i)
            if (i != k && n->children[i])
                FindNearestVisible(n->children[i], level, q, best, bestDistance);
    }

    // The nearest representative at the search level to the query vertex, other than the vertex
    // itself and never an invalid one (hidden ones count). The caller starts at the root with best
    // null and bestDistance FLT_MAX.
    static void FindNearestRepresentative(const tNode* n, std::int32_t level, const tVertex<float>* query,
                                          TElement& best, double& bestDistance)
    {
        const tVector3d q(query->x, query->y, query->z);
        if (bestDistance < FLT_MAX && IsOutside(n->cell, q, bestDistance))
            return;
        if (n->level < level)
        {
            if (n->IsLeaf())
                return;
            const unsigned k = OctantOf(q, n->cell.GetCentre());
            if (n->children[k])
            {
                FindNearestRepresentative(n->children[k], level, query, best, bestDistance);
                if (bestDistance < DBL_EPSILON)
                    return;
            }
            for (unsigned i = 0; i < 8; ++i)
                if (i != k && n->children[i])
                    FindNearestRepresentative(n->children[i], level, query, best, bestDistance);
            return;
        }
        TElement r = n->representative;
        if (!r || TComparator::IsInvalid(r) || r == query)
            return;
        const double e = TComparator::Distance(r, q);
        if (e < bestDistance)
        {
            bestDistance = e;
            best = r;
        }
    }

    // Up to 16 nearest visible representatives at the search level, ordered by distance. Equal
    // distances each keep their entry (regular scan grids are full of them). Once 16 are held the
    // radius shrinks to the sixteenth distance. The caller starts at the root with an empty map
    // and radius FLT_MAX.
    using tNeighbourMap = std::multimap<double, TElement>;
    static constexpr std::size_t NeighbourCount = 16;
    static void FindNearestRepresentatives(const tNode* n, std::int32_t level, const tVector3d& q, tNeighbourMap& found,
                                           double& radius)
    {
        const double r0 = radius;
        if (r0 < FLT_MAX && IsOutside(n->cell, q, r0))
            return;
        if (n->level < level)
        {
            if (n->IsLeaf())
                return;
            const unsigned k = OctantOf(q, n->cell.GetCentre());
            if (n->children[k])
                FindNearestRepresentatives(n->children[k], level, q, found, radius);
            for (unsigned i = 0; i < 8; ++i)
                if (i != k && n->children[i])
                    FindNearestRepresentatives(n->children[i], level, q, found, radius);
            return;
        }
        TElement r = n->representative;
        if (!r || !TComparator::IsVisible(r))
            return;
        const double e = TComparator::Distance(r, q);
        if (e >= r0)
            return;
        found.emplace(e, r);
        if (found.size() > NeighbourCount)
            found.erase(std::prev(found.end()));
        if (found.size() == NeighbourCount)
            radius = std::prev(found.end())->first;
    }

    // q lies more than d outside the cell's box on some axis.
    static bool IsOutside(const cUnitVoxel& cell, const tVector3d& q, double d)
    {
        const tAlignedBBox<double>& b = cell.GetBox();
        return b.min.x - d > q.x || q.x > b.max.x + d || b.min.y - d > q.y || q.y > b.max.y + d || b.min.z - d > q.z ||
               q.z > b.max.z + d;
    }
    static unsigned OctantOf(const tVector3d& p, const tVector3d& c)
    {
        return (p.x <= c.x ? 1u : 0u) | (p.y <= c.y ? 2u : 0u) | (p.z <= c.z ? 4u : 0u);
    }

    tNode* GetRoot() const { return m_Root; }
    tNode* GetRootChild(unsigned i) const { return m_Root && i < 8 ? m_Root->children[i] : nullptr; }
    tVector3f GetRootCentre() const { return tVector3f(m_RootCentre.x, m_RootCentre.y, m_RootCentre.z); }
    const tAlignedBBox<float>& GetCube() const { return m_Cube; }
    void SetCube(const tAlignedBBox<float>& cube) { m_Cube = cube; }
    std::uint32_t GetMaxDepth() const { return m_MaxDepth; }
    void SetMaxDepth(std::uint32_t depth) { m_MaxDepth = depth; }
    std::uint32_t GetPointCount() const { return m_PointCount; }
    void SetPointCount(std::uint32_t n) { m_PointCount = n; }
    std::uint32_t GetCounter() const { return m_Counter; }
    void SetCounter(std::uint32_t n) { m_Counter = n; }
    std::uint32_t GetSetting1() const { return m_Setting1; }
    float GetSetting2() const { return m_Setting2; }
    void SetSettings(std::uint32_t setting1, float setting2)
    {
        m_Setting1 = setting1;
        m_Setting2 = setting2;
    }
    tPool& GetPool(unsigned i) { return m_Pools[i]; }
    const tPool& GetPool(unsigned i) const { return m_Pools[i]; }
    // Nodes taken from all pools, and the chunk memory they hold.
    std::uint64_t GetNodeCount() const
    {
        std::uint64_t n = 0;
        for (const tPool& pool : m_Pools)
            n += pool.GetCount();
        return n;
    }
    std::uint64_t GetPoolCapacity() const
    {
        std::uint64_t n = 0;
        for (const tPool& pool : m_Pools)
            n += pool.GetCapacity();
        return n;
    }

    // Takes the next node of pool, growing it by a whole chunk when full; null (pool unchanged)
    // when it cannot grow.
    static tNode* AllocateNode(tPool& pool)
    {
        const unsigned index = pool.GetCount();
        tNode* node = pool.At(index);
        if (!node)
            return nullptr;
        pool.SetCount(index + 1);
        node->Reset();
        return node;
    }

private:
    static tNode* MakeChild(tNode* parent, tPool& pool, const cUnitVoxel& cell)
    {
        tNode* child = AllocateNode(pool);
        if (!child)
            return nullptr;
        child->cell = cell;
        child->size = cell.GetBox().GetMaxExtent();
        child->poolIndex = parent->poolIndex;
        child->level = parent->level + 1;
        parent->SetLeaf(false);
        return child;
    }

    std::uint32_t m_MaxDepth = DefaultDepth;
    std::uint32_t m_PointCount = 0;
    std::uint32_t m_Counter = 0;
    tAlignedBBox<float> m_Cube;
    tNode* m_Root = nullptr;
    tVector3d m_RootCentre;
    std::uint32_t m_Setting1 = 0;
    float m_Setting2 = 0.0f;
    std::array<tPool, PoolCount> m_Pools;
};

using tPointCloudOcTree = tPointBucketOcTree<tVertex<float>*, cVertexComparator>;
