// Walks along chains of edges: edge loops straight through regular vertices, boundary chains,
// selected chains and sharply bent continuations. Every walk is bounded by the edge count, so a
// corrupt cage cannot make it run forever.

#include <algorithm>
#include <cmath>

#include "subd/model/stcsubdsurface.h"

namespace
{
// The edge continuing e at v: for a boundary edge the only other boundary edge at v, for an
// interior edge the opposite edge through a regular interior vertex.
cSubDEdge* Continuation(const cSubDEdge* e, const cSubDVertex* v)
{
    // Interior edges need no search, as the vertex itself knows the opposite edge.
    if (!e->IsBoundary())
        return v->GetOppositeEdge(e);
    cSubDEdge* found = nullptr;
    for (cSubDEdge* other : v->m_edges)
    {
        if (other == e || !other->IsBoundary())
            continue;
        // With two other boundary edges at the vertex the way on is ambiguous, so the chain ends.
        if (found)
            return nullptr;
        found = other;
    }
    return found;
}

// For a boundary edge this is its only face, whichever slot holds it.
const cSubDFace* FirstFace(const cSubDEdge* e) { return e->m_face[0] ? e->m_face[0] : e->m_face[1]; }

bool StopsWalk(const cSubDVertex* v, bool atCrease) { return v->IsExtraordinary() || (atCrease && v->IsCrease()); }

// Follows the chain from e through its end v. accept(prev, next, v) decides whether next joins
// (and may mark it); after each edge, more(v) (v now its far end) decides whether to go on.
// Answers whether the walk came back to e.
template <typename TAccept, typename TMore>
bool WalkChain(cSubDEdge* e, cSubDVertex* v, std::uint32_t limit, std::vector<cSubDEdge*>* out, TAccept accept,
               TMore more)
{
    cSubDEdge* prev = e;
    cSubDEdge* next = Continuation(e, v);
    for (std::uint32_t steps = 0; next && steps < limit; ++steps)
    {
        // This test must come before accept: the marking callers have already marked e, so accept
        // would refuse it and a closed chain would pass for an open one.
        if (next == e)
            return true;
        if (!accept(prev, next))
            break;
        // The edge joins before its far end is tested, so the edge that reaches a stopping vertex
        // still belongs to the chain.
        if (out)
            out->push_back(next);
        v = next->GetOtherVertex(v);
        if (!more(next, v))
            break;
        prev = next;
        next = Continuation(next, v);
    }
    return false;
}

// The order of the chain collectors: from the end in walk order, from the start farthest first,
// the edge itself last.
template <typename TAccept, typename TMore>
void CollectChain(cSubDEdge* e, std::uint32_t limit, std::vector<cSubDEdge*>& out, bool startWalk, bool endWalk,
                  TAccept accept, TMore more)
{
    out.clear();
    std::vector<cSubDEdge*> fromStart;
    // A closed first walk has already met the whole chain; a second one would collect each edge
    // twice.
    const bool closed = startWalk && WalkChain(e, e->m_vertex[0], limit, &fromStart, accept, more);
    if (!closed && endWalk)
        WalkChain(e, e->m_vertex[1], limit, &out, accept, more);
    // For a chain a, b, e, c, d with b at the start of e, the walks give b, a and c, d, and the
    // result is c, d, a, b, e.
    out.insert(out.end(), fromStart.rbegin(), fromStart.rend());
    out.push_back(e);
}
} // namespace

// Marks the loop through edge and answers how many edges it marked, edge included. A stateMask of
// zero switches from state bits to markMask. stopAtIrregular matters only for boundary edges;
// interior walks stop at extraordinary and crease vertices regardless.
std::uint32_t ST_CSubDSurface::SelectEdgeLoop(cSubDEdge* edge, std::uint32_t stateMask, std::uint32_t markMask,
                                              bool stopAtIrregular)
{
    if (!edge)
        return 0;
    const auto isMarked = [&](const cSubDEdge* e) {
        return stateMask == 0 ? e->HasMark(markMask) : e->HasState(stateMask);
    };
    const auto mark = [&](cSubDEdge* e) {
        if (stateMask == 0)
            e->SetMark(markMask);
        else
            e->SetState(stateMask);
    };
    mark(edge);
    std::uint32_t count = 1;
    const bool boundary = edge->IsBoundary();
    const auto accept = [&](const cSubDEdge* prev, cSubDEdge* next) {
        // Two boundary edges in a row on one face mean the boundary turns round that face's
        // corner, which ends the loop. An edge already marked ends it too, so in a closed loop of
        // four the first walk adds three, the second none, and the count is 4.
        if ((boundary && FirstFace(prev) == FirstFace(next)) || isMarked(next))
            return false;
        mark(next);
        ++count;
        return true;
    };
    for (cSubDVertex* v : edge->m_vertex)
    {
        if (boundary)
        {
            if (stopAtIrregular && StopsWalk(v, true))
                continue;
            WalkChain(edge, v, m_edges.GetCount(), nullptr, accept, [&](const cSubDEdge*, const cSubDVertex* at) {
                return !stopAtIrregular || !StopsWalk(at, true);
            });
        }
        else if (!v->IsExtraordinary())
        {
            WalkChain(edge, v, m_edges.GetCount(), nullptr, accept,
                      [](const cSubDEdge*, const cSubDVertex* at) { return !StopsWalk(at, true); });
        }
    }
    return count;
}

// Unlike the loop selection, this follows the boundary round face corners and past irregular
// vertices, until it closes, meets an edge already in the state or finds no single way on.
void ST_CSubDSurface::SelectBoundaryChain(cSubDEdge* edge, std::uint32_t stateMask)
{
    if (!edge || !edge->IsBoundary())
        return;
    edge->SetState(stateMask);
    const auto accept = [stateMask](const cSubDEdge*, cSubDEdge* next) {
        if (next->HasState(stateMask))
            return false;
        next->SetState(stateMask);
        return true;
    };
    for (cSubDVertex* v : edge->m_vertex)
        WalkChain(edge, v, m_edges.GetCount(), nullptr, accept,
                  [](const cSubDEdge*, const cSubDVertex*) { return true; });
}

// Collects the neighbours in the chain that have the state. The given edge is included without
// being tested, and a null edge leaves out empty.
void ST_CSubDSurface::CollectSelectedChain(cSubDEdge* edge, std::vector<cSubDEdge*>& out, std::uint32_t stateMask) const
{
    out.clear();
    if (!edge)
        return;
    CollectChain(
        edge, m_edges.GetCount(), out, true, true,
        [stateMask](const cSubDEdge*, const cSubDEdge* next) { return next->HasState(stateMask); },
        [](const cSubDEdge*, const cSubDVertex*) { return true; });
}

// Takes the same edges as the selected chain but lists them in the order they lie along it: for a,
// b, edge, c, d with b at the edge's start, out is a, b, edge, c, d.
void ST_CSubDSurface::CollectEdgeChain(cSubDEdge* edge, std::vector<cSubDEdge*>& out, std::uint32_t stateMask) const
{
    out.clear();
    if (!edge)
        return;
    const auto accept = [stateMask](const cSubDEdge*, const cSubDEdge* next) { return next->HasState(stateMask); };
    const auto more = [](const cSubDEdge*, const cSubDVertex*) { return true; };
    std::vector<cSubDEdge*> fromEnd;
    const bool closed = WalkChain(edge, edge->m_vertex[0], m_edges.GetCount(), &out, accept, more);
    if (!closed)
        WalkChain(edge, edge->m_vertex[1], m_edges.GetCount(), &fromEnd, accept, more);
    // The walk from the start end gathered its edges nearest first, so they are turned round
    // before the edge follows.
    std::reverse(out.begin(), out.end());
    out.push_back(edge);
    out.insert(out.end(), fromEnd.begin(), fromEnd.end());
}

void ST_CSubDSurface::CollectEdgeLoop(cSubDEdge* edge, std::vector<cSubDEdge*>& out, bool stopAtRegionBorder) const
{
    out.clear();
    if (!edge)
        return;
    const bool boundary = edge->IsBoundary();
    // Nothing is marked here, so a closed loop is recognised only by the walk returning to its
    // first edge.
    const auto accept = [boundary](const cSubDEdge* prev, const cSubDEdge* next) {
        return !boundary || FirstFace(prev) != FirstFace(next);
    };
    const auto more = [stopAtRegionBorder](const cSubDEdge* crossed, const cSubDVertex* at) {
        if (at->IsExtraordinary())
            return false;
        // The edge just crossed is left out of the test, so a loop running along a region border
        // is not stopped by its own edges, only by a border that branches off.
        if (stopAtRegionBorder)
            for (const cSubDEdge* other : at->m_edges)
                if (other != crossed && other->IsRegionBorder())
                    return false;
        return true;
    };
    // Only the extraordinary test guards the edge's own ends; region borders count from the next
    // vertex on.
    CollectChain(edge, m_edges.GetCount(), out, !edge->m_vertex[0]->IsExtraordinary(),
                 !edge->m_vertex[1]->IsExtraordinary(), accept, more);
}

// Selects the edge and its continuation at both ends if the chain bends sharply enough there. The
// angle is in degrees, and the three edges are appended to out without clearing it.
void ST_CSubDSurface::SelectBentContinuation(cSubDEdge* edge, double angle, std::vector<cSubDEdge*>& out)
{
    if (!edge)
        return;
    cSubDVertex* a = edge->m_vertex[0];
    cSubDVertex* b = edge->m_vertex[1];
    // A boundary vertex with only two edges is the corner of a single face, where the boundary
    // turns rather than runs on.
    if (edge->IsBoundary() ? (a->GetEdgeCount() < 3 || b->GetEdgeCount() < 3)
                           : (a->IsExtraordinary() || b->IsExtraordinary()))
        return;
    cSubDEdge* p = Continuation(edge, a);
    cSubDEdge* q = Continuation(edge, b);
    if (!p || !q)
        return;
    const auto unit = [](const cSubDVertex* from, const cSubDVertex* to) {
        tVector3d d = tVector3d(to->m_point.GetPosition()) - tVector3d(from->m_point.GetPosition());
        d.Normalize();
        return d;
    };
    const auto angleBetween = [](const tVector3d& x, const tVector3d& y) {
        // Rounding can push the dot product of two unit vectors just past 1, for which acos gives
        // NaN, hence the clamp.
        return std::acos(std::fmax(-1.0, std::fmin(1.0, x.Dot(y))));
    };
    const tVector3d d = unit(a, b);
    // Both angles are measured inside the bend, so a straight chain sums to 360 degrees and two
    // right-angle bends to 180. With a limit of 200 the second is selected and the first is not.
    const double sum = angleBetween(unit(a, p->GetOtherVertex(a)), d) + angleBetween(unit(b, q->GetOtherVertex(b)), -d);
    if (sum >= angle * 0.017453292519943295)
        return;
    for (cSubDEdge* e : {edge, p, q})
    {
        e->SetState(1);
        out.push_back(e);
    }
}
