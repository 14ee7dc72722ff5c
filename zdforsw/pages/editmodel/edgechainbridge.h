#pragma once
// The edge-chain side of Bridge Edges: whether a run of cage edges closes on itself, and the strip
// of quad faces between two open runs of equal length, one face per pair of edges. A chain is an
// ordered list of edges, end to end, that the cage owns.
#include <cstddef>
#include <utility>
#include <vector>

class cSubDEdge;
class ST_CSubDSurface;

// True when the chain's first and last edge meet at the first edge's start or end vertex; never
// for fewer than two edges (so a run of two edges that meet counts as closed).
bool IsEdgeChainClosed(const std::vector<cSubDEdge*>& chain);

using tEdgePairs = std::vector<std::pair<cSubDEdge*, cSubDEdge*>>;

// The pairs of BridgeEdgeChains, k-th edge with k-th edge for as many edges as chain1 has, after
// turning chain2 round when it runs against chain1 (found with vertex mark 1). A pair of mirrored
// edges stands for its primary twins, which outlive the rebuild of the mirrored half that every
// bridge makes; a pair across the halves, which the cage refuses, is left out.
tEdgePairs PairEdgeChains(const std::vector<cSubDEdge*>& chain1, const std::vector<cSubDEdge*>& chain2);
// A pair as PairEdgeChains names it.
std::pair<cSubDEdge*, cSubDEdge*> PrimaryPair(cSubDEdge* a, cSubDEdge* b);

// Bridges every pair the cage accepts, in order; each bridged pair is deselected and its end
// vertices lose their attached points. A pair naming an edge an earlier bridge removed is passed
// over. Answers how many were bridged.
std::size_t BridgeEdgePairs(const tEdgePairs& pairs, ST_CSubDSurface& surface);

// Bridges two open chains of equal length pair by pair (the chains are the caller's copies).
void BridgeEdgeChains(const std::vector<cSubDEdge*>& chain1, const std::vector<cSubDEdge*>& chain2,
                      ST_CSubDSurface& surface);
