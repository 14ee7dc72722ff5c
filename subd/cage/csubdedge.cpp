/*
 * Answers questions about an edge's surroundings by following its vertex and face links, and
 * clears its state together with that of its ends.
 */
#include "subd/cage/csubdedge.h"

#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"

void cSubDEdge::Reset()
{
    m_vertex[0] = m_vertex[1] = nullptr;
    m_face[0] = m_face[1] = nullptr;
    m_faceSlot[0] = m_faceSlot[1] = NoSlot;
    m_copy = nullptr;
    m_regionBorder = 0;
    ST_ISubDElement::Reset();
}

void cSubDEdge::ClearState(std::uint32_t mask)
{
    // Zeroed before the vertices are asked, since this edge's own bits would otherwise count and
    // keep theirs set.
    m_state = 0;
    for (cSubDVertex* v : m_vertex)
    {
        if (!v || v->CountEdgesWithState(mask) != 0)
            continue;
        v->ST_ISubDElement::ClearState(mask);
    }
}

tVertex<float>* cSubDEdge::GetVertexPoint(int i) const
{
    return i >= 0 && i < 2 && m_vertex[i] ? &m_vertex[i]->m_point : nullptr;
}

cSubDFace* cSubDEdge::SharedFace(const cSubDEdge& other) const
{
    // The null tests keep two boundary edges from matching on their empty slots.
    if (m_face[0] && (m_face[0] == other.m_face[0] || m_face[0] == other.m_face[1]))
        return m_face[0];
    if (m_face[1] && (m_face[1] == other.m_face[0] || m_face[1] == other.m_face[1]))
        return m_face[1];
    return nullptr;
}

bool cSubDEdge::BothEndsOnSymmetryPlane() const
{
    return m_vertex[0] && m_vertex[1] && m_vertex[0]->IsOnSymmetryPlane() && m_vertex[1]->IsOnSymmetryPlane();
}

namespace
{
cSubDEdge* OtherBoundaryEdge(const cSubDVertex* v, const cSubDEdge* except)
{
    for (cSubDEdge* e : v->m_edges)
        if (e != except && e->IsBoundary())
            return e;
    return nullptr;
}
} // namespace

// Both end vertices must be set, as the search reads their edge lists unchecked. For an edge A-B,
// f leads from A to p, g from B to q, and h joins p to q; out grows by four edges or not at all.
void cSubDEdge::CollectQuadHole(std::vector<cSubDEdge*>& out)
{
    cSubDEdge* f = OtherBoundaryEdge(m_vertex[0], this);
    cSubDEdge* g = OtherBoundaryEdge(m_vertex[1], this);
    if (!f || !g)
        return;
    const cSubDVertex* p = f->GetOtherVertex(m_vertex[0]);
    const cSubDVertex* q = g->GetOtherVertex(m_vertex[1]);
    cSubDEdge* h = p->FindEdgeTo(q);
    if (!h)
        return;
    out.insert(out.end(), {this, f, g, h});
}

// The face is tested first because an empty slot holds NoSlot, which is no valid index into the
// four sides.
bool cSubDEdge::IsReversedInFirstFace() const { return m_face[0] && m_face[0]->m_edgeReversed[m_faceSlot[0]] != 0; }
