// Inserting an edge loop: every face of the ring across an edge is split in two through the
// midpoints of its entry and exit edges, and the vertices beside the new loop are pulled a third
// of the way away from it so that the surface keeps its shape.

#include "subd/editing/mirrorselection.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
// Either of the two selection states counts as selected here.
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// Carries an old ring edge's crease and visibility over to one of its halves; any non-zero crease
// becomes 1. The source must still exist, so a ring edge is removed only after the faces beside it
// have been split.
void TakeFrom(cSubDEdge* target, const cSubDEdge& source)
{
    target->m_crease = source.m_crease != 0 ? 1 : 0;
    target->m_visible = source.m_visible;
}
} // namespace

// Replaces one ring face by two and answers the exit edge, where the walk goes on, or null if no
// vertex could be appended. Slot k is the entry edge, already divided at p; slot k + 2 is the exit
// edge, whose dividing vertex comes back in q. The old edges lose this face but stay in the cage
// for the caller to remove.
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
    // Neighbours are looked up while the face is still attached. The side c3-c0 runs from c0 to c3
    // in g, so slot j + 3 of g holds the edge leaving c0 and slot j + 1 the one leaving c3; with j
    // = 2 these are slots 1 and 3. A side without a neighbour records nothing.
    if (const cSubDFace* g = face->GetNeighbour(k + 3, j); g && g != face)
    {
        map.Assign(g->m_edges[(j + 3) & 3], c0);
        map.Assign(g->m_edges[(j + 1) & 3], c3);
    }
    // On this side the shared edge runs from c2 to c1 in h, so the two slots swap roles.
    if (const cSubDFace* h = face->GetNeighbour(k + 1, j); h && h != face)
    {
        map.Assign(h->m_edges[(j + 1) & 3], c1);
        map.Assign(h->m_edges[(j + 3) & 3], c2);
    }
    const std::uint8_t visible = face->m_visible;
    face->Detach();
    RemoveFaceNode(face);

    // Arriving back at the start edge reuses the first vertex, which closes the loop instead of
    // leaving two vertices at one midpoint.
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

    // With k = 0 the halves are (0, p, q, 3) and (p, 1, 2, q). Both keep slot 0 on the entry edge
    // and slot 2 on the exit edge, while the new edge p-q is slot 1 of the first and slot 3 of the
    // second.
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

bool ST_CSubDSurface::SplitRingFrom(cSubDFace* face, int k, cSubDVertex* p, const cSubDEdge* stop, cSubDVertex* first,
                                    std::uint32_t stateBits, cEdgeVertexMap& map, std::vector<cSubDEdge*>& newEdges,
                                    const tRingPlacement& place)
{
    // Each split deletes one face of the old cage and the walk only enters old faces, so the
    // face count bounds it.
    const std::uint32_t limit = m_faces.GetCount() + 1;
    bool closed = false;
    for (std::uint32_t steps = 0; face && steps < limit; ++steps)
    {
        // The corners and the entry edge are read now because the split deletes the face.
        const std::array<cSubDVertex*, 4> c = face->GetCorners();
        // The first face's entry edge is spared: the caller may still have to walk off through its
        // other face.
        cSubDEdge* crossed = steps > 0 ? face->m_edges[k & 3] : nullptr;
        cSubDVertex* q = nullptr;
        cSubDEdge* x = SplitRingFace(face, p, k, q, stateBits, stop, first, map);
        newEdges.push_back(x ? p->FindEdgeTo(q) : nullptr);
        if (crossed)
            RemoveEdge(crossed);
        if (!x)
            break;
        // The start edge has now lost both its faces, so the test below removes it and the caller
        // must not. In a closed ring of four faces, three edges go as crossed edges and the start
        // edge goes here.
        if (x == stop)
            closed = true;
        else if (place)
            place(q, c[(k + 2) & 3], c[(k + 3) & 3]);
        if (!x->m_face[0])
        {
            RemoveEdge(x);
            break;
        }
        // Reading slot 0 relies on Detach leaving an edge's remaining face there.
        face = x->m_face[0];
        k = x->m_faceSlot[0];
        p = q;
    }
    return closed;
}

// Divides e at its midpoint, walks the ring one way and, if it did not close, the other way too,
// then pulls the neighbouring corners. In an open ring newEdges therefore holds the first walk's
// edges outward from e, followed by the second walk's. A caller passing handleSymmetry as false
// removes and rebuilds the mirrored half itself.
bool ST_CSubDSurface::SplitEdgeRing(cSubDEdge* e, std::vector<cSubDEdge*>& newEdges, std::uint32_t stateBits,
                                    bool handleSymmetry)
{
    m_closedState = -1;
    newEdges.clear();
    // The switch to the twin comes before the mirrored half is removed, which would take e with
    // it.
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
    if (!SplitRingFrom(e->m_face[0], e->m_faceSlot[0], q0, e, q0, stateBits, map, newEdges, nullptr))
    {
        // The first walk used up one face of e; what is in slot 0 now is the face on the other
        // side. No stop edge is needed, since this ring is known to be open.
        if (e->m_face[0])
            SplitRingFrom(e->m_face[0], e->m_faceSlot[0], q0, nullptr, nullptr, stateBits, map, newEdges, nullptr);
        RemoveEdge(e);
    }

    for (const auto& [edge, vertex] : map.Entries())
    {
        // A later split may have deleted a recorded edge, and its node may serve another edge by
        // now, so both its presence and its end are checked before it is used.
        if (!m_edges.Contains(edge) || (edge->m_vertex[0] != vertex && edge->m_vertex[1] != vertex))
            continue;
        const tVector3d here(vertex->m_point.GetPosition());
        const tVector3d there(edge->GetOtherVertex(vertex)->m_point.GetPosition());
        // A corner at 0 whose outer neighbour is at 3 moves to (2 * 0 + 3) / 3 = 1. A corner
        // recorded with two different edges is moved once for each.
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
    MoveSelectionToTwins(m_edges, true);
    cSubDEdge* first = nullptr;
    std::uint32_t bits = 0;
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits))
        {
            bits = e.m_state & SelectionBits;
            if (!first)
                first = &e;
            // All selected edges are deselected, not just the one that is split; the split then
            // gives the bits to its new visible loop edges.
            e.ClearState(SelectionBits);
        }
    if (!first)
        return false;
    return SplitEdgeRing(first, newEdges, bits, true);
}

// Adds a loop that starts out lying on e's side of the ring, ready to be slid away from it. New
// edges are appended to newEdges, which is not cleared here.
void ST_CSubDSurface::InsertLoopBesideEdge(cSubDEdge* e, int side, std::vector<cSubDEdge*>& newEdges)
{
    if (!e)
        return;
    if (HasSymmetryPlane())
    {
        if (e->BothEndsOnSymmetryPlane())
            return;
        if (e->IsMirrored())
            e = e->GetTwin() ? e->GetTwin()->AsEdge() : nullptr;
        if (!e)
            return;
        RemoveMirroredHalf();
    }
    // The face is fetched only after the mirrored half is gone, as that removal can leave e
    // without a face on this side.
    cSubDFace* f = e->m_face[side & 1];
    if (!f)
    {
        RebuildMirroredHalf();
        return;
    }
    m_closedState = -1;
    const int j = e->m_faceSlot[side & 1];
    // The ring runs across the edge that leaves e at its end s, so the new loop lies along e
    // rather than across it.
    cSubDEdge* crossing = f->m_edges[(j + 1) & 3];
    const std::array<cSubDVertex*, 4> c = f->GetCorners();
    const cSubDVertex* s = c[(j + 1) & 3];
    const cSubDVertex* t = c[(j + 2) & 3];
    const double length = (tVector3d(t->m_point.GetPosition()) - tVector3d(s->m_point.GetPosition())).Length();

    // Direction from `from` to `to`, and the length ratio that scales a slide along it.
    const auto setSlide = [length](cSubDVertex* v, const cSubDVertex* from, const cSubDVertex* to) {
        tVector3d d = tVector3d(to->m_point.GetPosition()) - tVector3d(from->m_point.GetPosition());
        const double l = d.Length();
        // A zero-length edge has no direction to normalize.
        if (l >= DBL_EPSILON)
            d.Normalize();
        v->m_direction = tVector3f(d);
        // If the first crossing edge is 2 long and this one 3, the value is 1.5. A first edge of
        // zero length gives 1 instead of a division by zero.
        v->m_directionValue = length > 0.0 ? static_cast<float>(l / length) : 1.0f;
        v->m_directionFlag = 0;
    };
    cSubDVertex* q0 = AppendVertex(s->m_point);
    if (!q0)
    {
        RebuildMirroredHalf();
        return;
    }
    if (s->IsOnSymmetryPlane())
        q0->SetOnSymmetryPlane();
    setSlide(q0, s, t);
    q0->m_directionValue = 1.0f;

    // The walks leave each new vertex on e's side of its crossing edge: at the exit edge's end
    // in face order going one way round, at its start going the other way.
    // A vertex placed on an on-plane corner lies on the plane too and must not be mirrored.
    const auto placeAt = [&setSlide](cSubDVertex* q, const cSubDVertex* from, const cSubDVertex* to) {
        q->m_point.SetPosition(to->m_point.GetPosition());
        setSlide(q, from, to);
        if (to->IsOnSymmetryPlane())
        {
            q->SetOnSymmetryPlane();
            q->SetTwin(q);
        }
    };
    const auto atEnd = [&placeAt](cSubDVertex* q, const cSubDVertex* start, const cSubDVertex* end) {
        placeAt(q, start, end);
    };
    const auto atStart = [&placeAt](cSubDVertex* q, const cSubDVertex* start, const cSubDVertex* end) {
        placeAt(q, end, start);
    };
    // The walk fills this map, but no corner is pulled here: the new vertices are placed on
    // existing corners, so the old ones stay put.
    cEdgeVertexMap map;
    if (!SplitRingFrom(f, (j + 1) & 3, q0, crossing, q0, 0, map, newEdges, atEnd))
    {
        if (crossing->m_face[0])
            SplitRingFrom(crossing->m_face[0], crossing->m_faceSlot[0], q0, nullptr, nullptr, 0, map, newEdges,
                          atStart);
        RemoveEdge(crossing);
    }
    m_bboxValid = 0;
    RebuildMirroredHalf();
    BuildPatchRegions();
}
