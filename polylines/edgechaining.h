#pragma once
// Chaining of edge sets (mesh boundaries, selection borders, section cuts, outlines) into
// polylines. Each call walks one chain, appends one record per visited vertex and erases every
// edge it walks, so a caller loops - reset the polyline, call, keep a copy - until a call answers
// false; the collection then is empty.
//
// Every chain starts at the edge stored at the root of the collection's tree. The edge leaving a
// vertex is the one FindByFirst meets first; no geometric choice is made. An index that names no
// vertex of the point set writes no record (its edge is still consumed).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tpolyline.h"
#include "polylines/cboundaryvertex.h"

// Directed walk forward from the root edge; the end vertex of the last edge is written too, so a
// closed loop repeats its start. Records: position mapped by the transformation (R p + t), flag
// and index words of the source vertex, zero normal and colour, deviation not computed. False,
// with the polyline untouched, when the collection is empty.
bool ChainEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<tVertex<float>>& out,
                const tMatrix34d& transform);

// The same walk writing one boundary record per edge (its start vertex, untransformed, with the
// edge's tag in the index word and its payload as triangle); the end vertex of the last edge is
// not written, so a closed loop holds each vertex once.
bool ChainBoundaryEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<cBoundaryVertex>& out);

// Edges by their second index, for the undirected walks: made on first use and kept current by
// checking each candidate against the tree (entries of erased edges are dropped when met). One
// lookup serves every call of a chaining run over the same collection, so that the run stays
// linear in its edges; a collection that gains edges needs a new one.
class cArrivingEdges
{
public:
    explicit cArrivingEdges(cEdgeCollection& edges) : m_Edges(edges) {}

    // A remaining edge whose second index is `second`, or null.
    cEdgeCollection::tNode* Find(std::uint32_t second);

private:
    void Build();

    cEdgeCollection& m_Edges;
    std::unordered_multimap<std::uint32_t, std::uint32_t> m_Firsts;
    bool m_Built = false;
};

// Follows edges in either direction (an edge leaving a vertex before one arriving at it) and grows
// the chain at both ends, so an open chain comes out whole in one call. A caller that loops over
// the collection passes one lookup of arriving edges for the whole loop; without one, a lookup is
// built for this call alone when the walk needs it.
bool ChainUndirectedEdges(cEdgeCollection& edges, const cPointCloud& points, tPolyline<tVertex<float>>& out,
                          const tMatrix34d& transform, cArrivingEdges* arriving = nullptr);

// The undirected walk over several point sets: an index is looked up in the point set whose
// position in the list equals the tag of the edge through which the walk leaves (or, for the two
// far ends, reached) the vertex. A tag beyond the list writes no record.
bool ChainUndirectedEdgesMulti(cEdgeCollection& edges, const std::vector<const cPointCloud*>& pointSets,
                               tPolyline<tVertex<float>>& out, const tMatrix34d& transform,
                               cArrivingEdges* arriving = nullptr);
