/*
 * Joins two runs of edges by quads in two separate stages. Pairing only reads the chains and sets
 * vertex marks, settling which edges belong together before the surface changes; bridging then
 * works through that list and checks each pair again, since an earlier bridge may have removed an
 * edge it names. The runs must be open, because their direction is found from their two free ends.
 */
#include "zdforsw/pages/editmodel/edgechainbridge.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "subd/model/stcsubdsurface.h"

namespace
{

constexpr std::uint32_t kSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
// OnBridgeEdges uses the same number to mark edges of the first run, and clears it on the selected
// boundary edges' vertices beforehand. The toggling in MarkRunEnds needs that clean start.
constexpr std::uint32_t kMarkRunEnd = 1;

int CountEdgesAt(const cSubDVertex* vertex, const cSubDEdge* first, const cSubDEdge* last)
{
    return static_cast<int>(std::count_if(vertex->GetEdges().begin(), vertex->GetEdges().end(),
                                          [&](const cSubDEdge* e) { return e == first || e == last; }));
}

// The end vertex of the edge that carries the run-end mark (its start when both do).
cSubDVertex* MarkedEnd(const cSubDEdge* edge)
{
    // A run of one edge has both ends marked, so its start and its end both resolve to
    // m_vertex[0].
    return edge->m_vertex[0]->HasMark(kMarkRunEnd) ? edge->m_vertex[0] : edge->m_vertex[1];
}

// Unit direction from the vertex along the edge; a vector too short to turn into one stays.
tVector3d DirectionAlong(const cSubDEdge* edge, const cSubDVertex* from)
{
    const cSubDVertex* to = edge->GetOtherVertex(from);
    tVector3d d(double(to->m_point.x) - from->m_point.x, double(to->m_point.y) - from->m_point.y,
                double(to->m_point.z) - from->m_point.z);
    if (d.Length() >= DBL_EPSILON)
        d.Normalize();
    return d;
}

// Marks both ends of the run: every edge toggles its two end vertices, so the inner ones cancel.
void MarkRunEnds(const std::vector<cSubDEdge*>& chain)
{
    // For edges v0-v1, v1-v2, v2-v3, v1 and v2 are toggled twice and only v0 and v3 stay marked. A
    // closed loop would end with no marks at all, so it has to be opened first.
    for (cSubDEdge* edge : chain)
        for (cSubDVertex* end : edge->m_vertex)
            end->HasMark(kMarkRunEnd) ? end->ClearMark(kMarkRunEnd) : end->SetMark(kMarkRunEnd);
}

} // namespace

bool IsEdgeChainClosed(const std::vector<cSubDEdge*>& chain)
{
    if (chain.size() < 2)
        return false;
    const cSubDEdge* first = chain.front();
    const cSubDEdge* last = chain.back();
    return CountEdgesAt(first->m_vertex[0], first, last) == 2 || CountEdgesAt(first->m_vertex[1], first, last) == 2;
}

std::pair<cSubDEdge*, cSubDEdge*> PrimaryPair(cSubDEdge* a, cSubDEdge* b)
{
    const auto primary = [](cSubDEdge* e) {
        cSubDEdge* twin = e->IsMirrored() && e->GetTwin() ? e->GetTwin()->AsEdge() : nullptr;
        return twin ? twin : e;
    };
    return {primary(a), primary(b)};
}

tEdgePairs PairEdgeChains(const std::vector<cSubDEdge*>& chain1, const std::vector<cSubDEdge*>& chain2)
{
    tEdgePairs pairs;
    // The front() and back() calls below need non-empty chains, and chain2 must have a partner for
    // each index of chain1.
    if (chain1.empty() || chain2.size() < chain1.size())
        return pairs;
    MarkRunEnds(chain1);
    MarkRunEnds(chain2);
    const cSubDVertex* start1 = MarkedEnd(chain1.front());
    const cSubDVertex* end1 = MarkedEnd(chain1.back());
    const cSubDVertex* start2 = MarkedEnd(chain2.front());
    const tVector3d dirStart = DirectionAlong(chain1.front(), start1);
    const tVector3d dirEnd = DirectionAlong(chain1.back(), end1);
    const tVector3d dir2 = DirectionAlong(chain2.front(), start2);
    // Directions point inward from the free ends. With chain1 along +x, dirStart is (1,0,0) and
    // dirEnd (-1,0,0); a dir2 of (-1,0,0) gives 1 > -1, so chain2 is read backwards. A tie, as
    // with single edges, keeps the stored order.
    const bool reversed = dir2.Dot(dirEnd) > dir2.Dot(dirStart);
    pairs.reserve(chain1.size());
    for (std::size_t k = 0; k < chain1.size(); ++k)
    {
        cSubDEdge* a = chain1[k];
        cSubDEdge* b = reversed ? chain2[chain2.size() - 1 - k] : chain2[k];
        if (a->IsMirrored() == b->IsMirrored())
            pairs.push_back(PrimaryPair(a, b));
    }
    return pairs;
}

std::size_t BridgeEdgePairs(const tEdgePairs& pairs, ST_CSubDSurface& surface)
{
    std::size_t bridged = 0;
    for (const auto& [a, b] : pairs)
    {
        if (!surface.GetEdges().Contains(a) || !surface.GetEdges().Contains(b) || !surface.CanBridgeEdges(a, b))
            continue;
        // The end vertices are noted now because the edges may no longer exist after BridgeEdges;
        // each is looked up in the surface again before it is touched.
        cSubDVertex* ends[4] = {a->m_vertex[0], a->m_vertex[1], b->m_vertex[0], b->m_vertex[1]};
        a->ClearState(kSelection);
        b->ClearState(kSelection);
        if (!surface.BridgeEdges(a, b))
            continue;
        ++bridged;
        for (cSubDVertex* end : ends)
            if (surface.GetVertices().Contains(end))
                end->ClearLimitCache();
    }
    return bridged;
}

void BridgeEdgeChains(const std::vector<cSubDEdge*>& chain1, const std::vector<cSubDEdge*>& chain2,
                      ST_CSubDSurface& surface)
{
    BridgeEdgePairs(PairEdgeChains(chain1, chain2), surface);
}
