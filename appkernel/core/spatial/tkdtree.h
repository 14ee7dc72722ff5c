#pragma once
// Three-dimensional KD-tree over vertex records, one vertex per node, built once over a fixed set
// of vertices and then asked for the nearest vertex within a radius. Balance comes from a random
// insertion order rather than from median splits: the expected depth is logarithmic without any
// sorting. Coincident points all go to the less-or-equal side, so many copies of one point make
// the tree a list (built and searched in quadratic time): it suits picked points and scattered
// samples, not heaps of duplicates. The tree never owns the vertices; they must outlive it.
//
// Nodes live in a chunked array (8192 a chunk; nodes never move while it grows). The search is
// iterative with a stack kept in the tree, so a query allocates nothing once the stack has grown;
// it also means two queries on one tree must not run at the same time.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/containers/titerator.h"
#include "appkernel/core/system/zyldorassert.h"

template <typename TVertex>
struct stKDTreeNode
{
    TVertex* vertex = nullptr;
    // Split coordinate strictly greater than this node's.
    stKDTreeNode* greater = nullptr;
    // Split coordinate less than or equal to this node's.
    stKDTreeNode* lessOrEqual = nullptr;
    // 0 = x, 1 = y, 2 = z.
    std::uint8_t axis = 0;

    float Coordinate(int a) const { return (&vertex->x)[a]; }
};

template <typename TVertex>
class tKDTree : public tIterator<stKDTreeNode<TVertex>, stKDTreeNode<TVertex>>
{
public:
    using tNode = stKDTreeNode<TVertex>;

    // The shuffle's generator; a fixed seed makes every build of the same input reproducible.
    explicit tKDTree(std::uint64_t seed = 0x5DEECE66DULL) : m_RandomState(seed) {}
    tKDTree(const tKDTree&) = delete;
    tKDTree& operator=(const tKDTree&) = delete;
    ~tKDTree() override = default;

    unsigned GetCount() const { return m_Nodes.GetCount(); }
    const tNode* GetRoot() const { return m_Root; }

    // Appends a node for the vertex; it joins the tree at the next Build. False when the node
    // array cannot grow.
    bool Add(TVertex* vertex)
    {
        tNode* node = m_Nodes.At(m_Nodes.GetCount());
        if (!node)
            return false;
        *node = tNode{vertex, nullptr, nullptr, 0};
        m_Nodes.SetCount(m_Nodes.GetCount() + 1);
        return true;
    }

    // Shuffles the nodes and links them into the tree from scratch; answers the depth of the
    // deepest node (0 for one node and for an empty tree).
    unsigned Build()
    {
        const unsigned n = m_Nodes.GetCount();
        m_Root = nullptr;
        if (n == 0)
            return 0;
        for (unsigned k = 0; k < n; ++k)
        {
            if (n >= 2)
            {
                // Fisher-Yates from the top: every order equally likely.
                const unsigned top = n - 1 - k;
                const unsigned other = DrawIndex(top + 1);
                std::swap(m_Nodes[top].vertex, m_Nodes[other].vertex);
            }
        }
        for (unsigned k = 0; k < n; ++k)
        {
            tNode& node = m_Nodes[k];
            node.greater = node.lessOrEqual = nullptr;
            node.axis = 0;
        }
        m_Root = &m_Nodes[0];
        return LinkInInsertionOrder(n);
    }

    // The vertex nearest to q within radius (inclusive), or null. A hit writes its distance into
    // radius; a miss leaves it; an empty (or not yet built) tree sets it to FLT_MAX. Of nodes at
    // the same distance the one examined last wins; the less-or-equal side is examined first.
    TVertex* FindNearest(const float q[3], float& radius)
    {
        if (!m_Root)
        {
            radius = FLT_MAX;
            return nullptr;
        }
        if (m_Stack.capacity() < 512)
            m_Stack.reserve(512);
        m_Stack.clear();
        m_Stack.push_back(m_Root);
        const tNode* best = nullptr;
        double r = radius;
        double r2 = r * r;
        while (!m_Stack.empty())
        {
            const tNode* c = m_Stack.back();
            m_Stack.pop_back();
            const int a = c->axis;
            const double qa = q[a], ca = c->Coordinate(a);
            const double s = qa - ca;
            if ((s < 0 ? -s : s) <= r)
            {
                const double dx = double(q[0]) - c->vertex->x, dy = double(q[1]) - c->vertex->y,
                             dz = double(q[2]) - c->vertex->z;
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (d2 <= r2)
                {
                    best = c;
                    r2 = d2;
                    r = std::sqrt(d2);
                }
            }
            // Pushed greater first so that the less-or-equal side is popped first.
            if (c->greater && qa > ca - r)
                m_Stack.push_back(c->greater);
            // Inclusive: a node on the split plane at exactly the radius (or, with radius 0, at the
            // query itself) can sit on the less-or-equal side.
            if (c->lessOrEqual && ca + r >= qa)
                m_Stack.push_back(c->lessOrEqual);
        }
        if (!best)
            return nullptr;
        radius = static_cast<float>(r);
        return best->vertex;
    }
    TVertex* FindNearest(const TVertex& q, float& radius)
    {
        const float p[3] = {q.x, q.y, q.z};
        return FindNearest(p, radius);
    }

    // Iteration over the node array in array order (after a build, the shuffled order).
    void First() override { m_Position = 0; }
    bool IsDone() const override { return m_Position >= m_Nodes.GetCount(); }
    void Next() override { ++m_Position; }
    void CurrentItem(tNode& out) const override { out = m_Nodes[m_Position]; }
    tNode* CurrentItemPtr() { return &m_Nodes[m_Position]; }

private:
    struct stPending
    {
        float p[3];
        unsigned node;
    };
    struct stRange
    {
        unsigned begin;
        unsigned end;
        tNode* parent;
        unsigned depth; // of the parent
    };

    // Links nodes 1 .. n - 1 below the root exactly as inserting them one by one in index order
    // would (strictly greater goes right, less or equal left), answering the deepest depth. The
    // nodes that pass through a node form, in index order, the run that is split at it, and the
    // first of each side becomes that side's child. Splitting runs (stable partitions over a copy
    // of the coordinates) walks memory in order, where inserting node by node would jump through
    // the tree and the vertices for every node.
    unsigned LinkInInsertionOrder(unsigned n)
    {
        std::vector<stPending> pending(n - 1), scratch(n - 1);
        for (unsigned m = 1; m < n; ++m)
        {
            const TVertex* v = m_Nodes[m].vertex;
            pending[m - 1] = {{v->x, v->y, v->z}, m};
        }
        unsigned deepest = 0;
        std::vector<stRange> ranges;
        ranges.push_back({0, n - 1, m_Root, 0});
        while (!ranges.empty())
        {
            const stRange r = ranges.back();
            ranges.pop_back();
            if (r.begin == r.end)
                continue;
            const int axis = r.parent->axis;
            const float split = r.parent->Coordinate(axis);
            unsigned lessEnd = r.begin;
            for (unsigned i = r.begin; i < r.end; ++i)
                if (!(pending[i].p[axis] > split))
                    scratch[lessEnd++] = pending[i];
            unsigned at = lessEnd;
            for (unsigned i = r.begin; i < r.end; ++i)
                if (pending[i].p[axis] > split)
                    scratch[at++] = pending[i];
            std::copy(scratch.begin() + r.begin, scratch.begin() + r.end, pending.begin() + r.begin);
            const auto link = [&](unsigned begin, unsigned end, tNode*& slot) {
                if (begin == end)
                    return;
                tNode* child = &m_Nodes[pending[begin].node];
                slot = child;
                child->axis = static_cast<std::uint8_t>((axis + 1) % 3);
                const unsigned depth = r.depth + 1;
                if (depth > deepest)
                    deepest = depth;
                ranges.push_back({begin + 1, end, child, depth});
            };
            link(r.begin, lessEnd, r.parent->lessOrEqual);
            link(lessEnd, r.end, r.parent->greater);
        }
        return deepest;
    }

    // Uniform in [0, n), n >= 1 (asserted; splitmix64 steps).
    unsigned DrawIndex(unsigned n)
    {
        ZYLDOR_ASSERT(n >= 1);
        std::uint64_t z = (m_RandomState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<unsigned>(((z >> 32) * std::uint64_t(n)) >> 32);
    }

    std::vector<const tNode*> m_Stack;
    tArray<tNode> m_Nodes;
    unsigned m_Position = 0;
    tNode* m_Root = nullptr;
    std::uint64_t m_RandomState;
};
