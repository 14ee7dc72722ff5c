#pragma once

#include <cstdint>

#include "appkernel/core/containers/crbtree.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

class cPointCloud;
struct tMatrix34d;

// A directed mesh edge (first -> second, vertex index words) with a user payload and tag.
struct stEdgePair
{
    std::uint64_t payload = 0;
    std::uint32_t first = 0xFFFFFFFFu;
    std::uint32_t second = 0xFFFFFFFFu;
    std::uint8_t tag = 255;
    std::uint8_t inUse = 0;
    std::uint8_t spare[2] = {0, 0};

    // Keys are ordered by (first, second) as unsigned numbers.
    static int Compare(const stEdgePair& stored, const stEdgePair& key)
    {
        if (stored.first != key.first)
            return stored.first < key.first ? -1 : 1;
        if (stored.second != key.second)
            return stored.second < key.second ? -1 : 1;
        return 0;
    }
};

// Set of directed edges that boundary and section code chain into polylines by looking up the
// edge that starts where the previous one ended.
class cEdgeCollection
{
public:
    using tTree = cRBTree<stEdgePair>;
    using tNode = tTree::tNode;

    cEdgeCollection() : m_Tree(1024) {}
    virtual ~cEdgeCollection() = default;
    cEdgeCollection(const cEdgeCollection&) = delete;
    cEdgeCollection& operator=(const cEdgeCollection&) = delete;

    // Inserts (first, second) once; false when the edge was already there (or memory ran out).
    bool AddEdge(std::uint32_t first, std::uint32_t second, std::uint64_t payload = 0, unsigned tag = 255);

    tTree& GetTree() { return m_Tree; }
    unsigned GetCount() const { return m_Tree.GetCount(); }
    bool IsEmpty() const { return m_Tree.IsEmpty(); }
    void Reset() { m_Tree.Reset(); }

    // The edge with this key, or null.
    tNode* Find(std::uint32_t first, std::uint32_t second);
    // An edge starting at the vertex (the one nearest the root), or null.
    tNode* FindByFirst(std::uint32_t first);
    void Erase(tNode* node) { m_Tree.Erase(node); }

    // Chains edges into one polyline from the start vertex of the smallest edge, erasing every edge
    // it uses, until no edge starts at the current vertex; the last vertex is appended too (a closed
    // loop ends on its first vertex again). Points are the vertices named by the indices, mapped by
    // the transformation. False when the collection is empty.
    bool ExtractPolyline(const cPointCloud& points, tPolyline<tVertex<float>>& out, const tMatrix34d& transform);

private:
    tTree m_Tree;
};
