/*
 * Turns edge sets into vertex chains by erasing each edge as it is walked, which also ends the
 * walk on a closed loop. The directed walks go from first to second index only. The undirected
 * walk also asks cArrivingEdges for an edge that ends at the vertex, and returns to its start to
 * grow the other way. The tree alone decides which edges remain; the lookup may hold stale entries
 * and is checked against it.
 */
#include "polylines/edgechaining.h"

#include <algorithm>
#include <cstdint>

namespace
{
using tNode = cEdgeCollection::tNode;

// On false, out keeps its previous content, so callers add the record only on true. Only the
// position goes through the transform.
bool MakeChainRecord(const cPointCloud* points, std::uint32_t index, const tMatrix34d& transform, tVertex<float>& out)
{
    if (!points || index >= points->GetVertexCount())
        return false;
    const tVertex<float>& source = *points->GetVertexConst(index);
    out = tVertex<float>(transform.TransformPoint(source.GetPosition()));
    out.flags = source.flags;
    out.index = source.index;
    return true;
}

// The undirected walk; pointSet(tag) names the point set of an edge's tag.
template <typename TPointSet>
bool ChainUndirected(cEdgeCollection& edges, TPointSet pointSet, tPolyline<tVertex<float>>& out,
                     const tMatrix34d& transform, cArrivingEdges* runLookup)
{
    if (edges.IsEmpty())
        return false;
    // Costs little when unused, because the table is built only by the first Find.
    cArrivingEdges callLookup(edges);
    cArrivingEdges& arriving = runLookup ? *runLookup : callLookup;
    // The next edge at v: one leaving it, else one arriving at it. Erases it and answers its
    // other end and tag.
    const auto step = [&](std::uint32_t v, std::uint32_t& next, std::uint8_t& tag) {
        tNode* node = edges.FindByFirst(v);
        bool leaving = node != nullptr;
        if (!node)
            node = arriving.Find(v);
        if (!node)
            return false;
        // Both values are copied before the erase. An edge (3, 7) met at v = 7 is walked backward
        // and answers 3.
        next = leaving ? node->key.second : node->key.first;
        tag = node->key.tag;
        edges.Erase(node);
        return true;
    };
    tVertex<float> record;
    const std::uint32_t start = edges.GetTree().GetRoot()->key.first;

    std::uint32_t v = start, next = 0;
    std::uint8_t tag = 0;
    // The root edge leaves start, so the first step succeeds and sets tag. The failing last step
    // leaves tag alone, so it still names the edge that reached v.
    while (step(v, next, tag))
    {
        if (MakeChainRecord(pointSet(tag), v, transform, record))
            out.AddVertex(record);
        v = next;
    }
    // The far end is read from the point set of the edge that reached it.
    if (MakeChainRecord(pointSet(tag), v, transform, record))
        out.AddVertex(record);

    // Backward from the start; collected first and put in front in one move.
    std::vector<tVertex<float>> front;
    // The forward walk already wrote the start, so the first backward step writes nothing. With
    // edges (1, 2), (2, 3), (0, 1) and the root at (1, 2), forward gives 1, 2, 3 and backward
    // gives 0.
    v = start;
    bool first = true, remembered = false;
    while (step(v, next, tag))
    {
        if (!first && MakeChainRecord(pointSet(tag), v, transform, record))
            front.push_back(record);
        first = false;
        v = next;
        remembered = true;
    }
    // Without a backward step v is still the start, which would be written a second time.
    if (remembered && MakeChainRecord(pointSet(tag), v, transform, record))
        front.push_back(record);
    if (!front.empty())
    {
        // The vertices were collected moving away from the start, so the farthest one must come
        // first.
        std::reverse(front.begin(), front.end());
        out.vertices.insert(out.vertices.begin(), front.begin(), front.end());
        // The insert bypasses AddVertex, so the stored box no longer covers the vertices.
        out.boxValid = 0;
    }
    return !out.vertices.empty();
}
} // namespace

// Each entry is removed as it is read, even the one answered, so the caller must consume the edge
// it gets: this lookup will not offer it again.
tNode* cArrivingEdges::Find(std::uint32_t second)
{
    if (!m_Built)
        Build();
    auto [it, end] = m_Firsts.equal_range(second);
    while (it != end)
    {
        tNode* node = m_Edges.Find(it->second, second);
        // Erasing invalidates only the erased entry, so end still bounds the range.
        it = m_Firsts.erase(it);
        if (node)
            return node;
    }
    return nullptr;
}

void cArrivingEdges::Build()
{
    // Edges added after this point are not found, as the table is filled only once.
    m_Built = true;
    cEdgeCollection::tTree& tree = m_Edges.GetTree();
    m_Firsts.reserve(tree.GetCount());
    for (tNode* n = tree.First(); n != tree.GetNil(); n = tree.Next(n))
        m_Firsts.emplace(n->key.second, n->key.first);
}

// Where the root lies decides how much one call yields: for (0, 1) and (1, 2), a root at (0, 1)
// gives 0, 1, 2, while a root at (1, 2) gives 1, 2 and leaves (0, 1) for the next call.
bool ChainEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<tVertex<float>>& out,
                const tMatrix34d& transform)
{
    if (edges.IsEmpty())
        return false;
    tVertex<float> record;
    std::uint32_t v = edges.GetTree().GetRoot()->key.first;
    while (tNode* edge = edges.FindByFirst(v))
    {
        const std::uint32_t next = edge->key.second;
        edges.Erase(edge);
        if (MakeChainRecord(&points, v, transform, record))
            out.AddVertex(record);
        v = next;
    }
    if (MakeChainRecord(&points, v, transform, record))
        out.AddVertex(record);
    return !out.vertices.empty();
}

bool ChainBoundaryEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<cBoundaryVertex>& out)
{
    if (edges.IsEmpty())
        return false;
    const unsigned count = points.GetVertexCount();
    std::uint32_t v = edges.GetTree().GetRoot()->key.first;
    while (tNode* edge = edges.FindByFirst(v))
    {
        // The whole key is copied, because tag, payload and second index are read after the erase.
        const stEdgePair key = edge->key;
        edges.Erase(edge);
        if (v < count)
        {
            cBoundaryVertex record;
            record.vertex = *points.GetVertexConst(v);
            record.vertex.index = key.tag;
            record.vertexIndex = v;
            // The payload carries the pointer value as an integer; the record only borrows the
            // triangle.
            record.triangle = reinterpret_cast<cMeshTriangle*>(static_cast<std::uintptr_t>(key.payload));
            out.AddVertex(record);
        }
        v = key.second;
    }
    return !out.vertices.empty();
}

bool ChainUndirectedEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<tVertex<float>>& out,
                          const tMatrix34d& transform, cArrivingEdges* arriving)
{
    return ChainUndirected(
        edges, [&](std::uint8_t) { return &points; }, out, transform, arriving);
}

bool ChainUndirectedEdgesMulti(cEdgeCollection& edges, const std::vector<const cPointCloud*>& pointSets,
                               tPolyline<tVertex<float>>& out, const tMatrix34d& transform, cArrivingEdges* arriving)
{
    return ChainUndirected(
        edges, [&](std::uint8_t tag) { return tag < pointSets.size() ? pointSets[tag] : nullptr; }, out, transform,
        arriving);
}
