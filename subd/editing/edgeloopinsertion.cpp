// Inserting an edge loop: every face of the ring across an edge is split in two through the
// midpoints of its entry and exit edges, and the vertices beside the new loop are pulled a third
// of the way away from it so that the surface keeps its shape.

#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

void TakeFrom(cSubDEdge* target, const cSubDEdge& source)
{
    target->m_crease = source.m_crease != 0 ? 1 : 0;
    target->m_visible = source.m_visible;
}
} // namespace

cSubDEdge* ST_CSubDSurface::SplitRingFace(cSubDFace* face, cSubDVertex* p, int k, cSubDVertex*& q,
                                          std::uint32_t stateBits, const cSubDEdge* stopEdge, cSubDVertex* firstVertex,
                                          cEdgeVertexMap& map)
{
    const std::array<cSubDVertex*, 4> corners = face->GetCorners();
    cSubDVertex* c0 = corners[k & 3];
    cSubDVertex* c1 = corners[(k + 1) & 3];
    cSubDVertex* c2 = corners[(k + 2) & 3];
    cSubDVertex* c3 = corners[(k + 3) & 3];
    cSubDEdge* entry = face->m_edges[k & 3];
    cSubDEdge* exit = face->m_edges[(k + 2) & 3];
    int j = -1;
    if (const cSubDFace* g = face->GetNeighbour(k + 3, j); g && g != face)
    {
        map.Assign(g->m_edges[(j + 3) & 3], c0);
        map.Assign(g->m_edges[(j + 1) & 3], c3);
    }
    if (const cSubDFace* h = face->GetNeighbour(k + 1, j); h && h != face)
    {
        map.Assign(h->m_edges[(j + 1) & 3], c1);
        map.Assign(h->m_edges[(j + 3) & 3], c2);
    }
    const std::uint8_t visible = face->m_visible;
    face->Detach();
    RemoveFaceNode(face);

    if (exit == stopEdge)
        q = firstVertex;
    else
    {
        q = AppendVertex(tVertex<float>((c2->m_point.GetPosition() + c3->m_point.GetPosition()) * 0.5));
        if (!q)
            return nullptr;
        if (c2->IsOnSymmetryPlane() && c3->IsOnSymmetryPlane())
        {
            q->SetOnSymmetryPlane();
            q->SetTwin(q);
        }
    }
    q->m_visible = exit->m_visible;

    for (int half = 0; half < 2; ++half)
    {
        cSubDFace* f = half == 0 ? AddFace(c0, p, q, c3) : AddFace(p, c1, c2, q);
        if (!f)
            continue;
        TakeFrom(f->m_edges[0], *entry);
        TakeFrom(f->m_edges[2], *exit);
        f->m_visible = visible;
        cSubDEdge* loop = f->m_edges[half == 0 ? 1 : 3];
        if (visible)
            loop->SetState(stateBits);
        else
            loop->m_visible = 0;
    }
    for (cSubDVertex* v : corners)
        v->ClearLimitCache();
    m_bboxValid = 0;
    m_closedState = -1;
    return exit;
}

bool ST_CSubDSurface::SplitEdgeRing(cSubDEdge* e, std::vector<cSubDEdge*>& newEdges, std::uint32_t stateBits,
                                    bool handleSymmetry)
{
    m_closedState = -1;
    newEdges.clear();
    if (e && e->IsMirrored())
        e = e->GetTwin() ? e->GetTwin()->AsEdge() : nullptr;
    if (!e || !e->GetAnyFace())
        return false;
    if (handleSymmetry)
        RemoveMirroredHalf();
    if (!e->m_face[0])
    {
        if (handleSymmetry)
            RebuildMirroredHalf();
        return false;
    }

    cSubDVertex* q0 = AppendVertex(
        tVertex<float>((e->m_vertex[0]->m_point.GetPosition() + e->m_vertex[1]->m_point.GetPosition()) * 0.5));
    if (!q0)
        return false;
    if (e->BothEndsOnSymmetryPlane())
    {
        q0->SetOnSymmetryPlane();
        q0->SetTwin(q0);
    }
    cEdgeVertexMap map;
    // Each split deletes one face of the old cage and the walk only enters old faces, so the
    // face count bounds it.
    const std::uint32_t limit = m_faces.GetCount() + 1;

    // Splits the ring from a face entered through its edge k at p, on through the exit edges;
    // answers whether the walk came back to e.
    const auto walk = [&](cSubDFace* face, int k, cSubDVertex* p, const cSubDEdge* stop, cSubDVertex* first) {
        cSubDVertex* q = nullptr;
        cSubDEdge* x = SplitRingFace(face, p, k, q, stateBits, stop, first, map);
        newEdges.push_back(x ? p->FindEdgeTo(q) : nullptr);
        bool closed = false;
        for (std::uint32_t steps = 0; x && steps < limit; ++steps)
        {
            closed = closed || (stop && x == e);
            if (!x->m_face[0])
            {
                RemoveEdge(x);
                break;
            }
            p = q;
            cSubDEdge* crossed = x;
            x = SplitRingFace(x->m_face[0], p, x->m_faceSlot[0], q, stateBits, stop, first, map);
            newEdges.push_back(x ? p->FindEdgeTo(q) : nullptr);
            RemoveEdge(crossed);
        }
        return closed;
    };

    if (!walk(e->m_face[0], e->m_faceSlot[0], q0, e, q0))
    {
        if (e->m_face[0])
            walk(e->m_face[0], e->m_faceSlot[0], q0, nullptr, nullptr);
        RemoveEdge(e);
    }

    for (const auto& [edge, vertex] : map.Entries())
    {
        if (!m_edges.Contains(edge) || (edge->m_vertex[0] != vertex && edge->m_vertex[1] != vertex))
            continue;
        const tVector3d here(vertex->m_point.GetPosition());
        const tVector3d there(edge->GetOtherVertex(vertex)->m_point.GetPosition());
        tVector3d moved = here * 2.0 + there;
        moved /= 3.0;
        vertex->m_point.SetPosition(tVector3f(moved));
        vertex->ClearLimitCache();
    }
    if (handleSymmetry)
        RebuildMirroredHalf();
    return true;
}

bool ST_CSubDSurface::SplitFirstSelectedEdge(std::vector<cSubDEdge*>& newEdges)
{
    m_closedState = -1;
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits) && e.IsMirrored() && e.GetTwin())
        {
            const std::uint32_t bits = e.m_state & SelectionBits;
            e.ClearState(SelectionBits);
            e.GetTwin()->m_state |= bits;
        }
    cSubDEdge* first = nullptr;
    std::uint32_t bits = 0;
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits))
        {
            bits = e.m_state & SelectionBits;
            if (!first)
                first = &e;
            e.ClearState(SelectionBits);
        }
    if (!first)
        return false;
    return SplitEdgeRing(first, newEdges, bits, true);
}
