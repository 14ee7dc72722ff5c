/*
 * Keeps directed edges in an ordered tree and joins them into polylines. ExtractPolyline starts at
 * the smallest key, asks FindByFirst for an edge leaving the current vertex, erases it and moves
 * on to its end vertex. Extraction uses up the edges, so a further call starts on what is left.
 */
#include "appkernel/core/mesh/cedgecollection.h"

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/pointcloud/cpointcloud.h"

bool cEdgeCollection::AddEdge(std::uint32_t first, std::uint32_t second, std::uint64_t payload, unsigned tag)
{
    stEdgePair pair;
    pair.payload = payload;
    pair.first = first;
    pair.second = second;
    pair.tag = static_cast<std::uint8_t>(tag);
    pair.inUse = 1;
    bool inserted = false;
    // True only for a new node. Payload and tag are no part of the key, so adding (3, 7) again
    // with another payload gives false.
    return m_Tree.Insert(pair, inserted) && inserted;
}

cEdgeCollection::tNode* cEdgeCollection::Find(std::uint32_t first, std::uint32_t second)
{
    stEdgePair key;
    key.first = first;
    key.second = second;
    tNode* node = m_Tree.Find(key);
    return node == m_Tree.GetNil() ? nullptr : node;
}

cEdgeCollection::tNode* cEdgeCollection::FindByFirst(std::uint32_t first)
{
    stEdgePair key;
    key.first = first;
    // Comparing first alone still fits the tree order, which keeps edges with equal first side by
    // side.
    tNode* node = m_Tree.FindBy(key, [](const stEdgePair& a, const stEdgePair& b) { return a.first < b.first; });
    return node == m_Tree.GetNil() ? nullptr : node;
}

bool cEdgeCollection::ExtractPolyline(const cPointCloud& points, tPolyline<tVertex<float>>& out,
                                      const tMatrix34d& transform)
{
    out.vertices.clear();
    out.boxValid = 0;
    if (m_Tree.IsEmpty())
        return false;
    const unsigned count = points.GetVertexCount();
    const auto appendPoint = [&](std::uint32_t index) {
        // An index that names no vertex of the point set ends the chain.
        if (index >= count)
            return false;
        const tVertex<float>& source = *points.GetVertexConst(index);
        tVertex<float> v(transform.TransformPoint(source.GetPosition()));
        v.flags = source.flags;
        v.index = source.index;
        out.AddVertex(v);
        return true;
    };
    // Edges (1, 2), (2, 3), (3, 1) give points 1, 2, 3, 1; erasing each edge used is what ends a
    // closed loop.
    std::uint32_t current = m_Tree.First()->key.first;
    while (tNode* edge = FindByFirst(current))
    {
        const std::uint32_t next = edge->key.second;
        m_Tree.Erase(edge);
        if (!appendPoint(current))
            return !out.vertices.empty();
        current = next;
    }
    appendPoint(current);
    return !out.vertices.empty();
}
