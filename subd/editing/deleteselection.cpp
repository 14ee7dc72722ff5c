// Deleting the selected part of the cage: faces round selected vertices and beside selected
// edges go, and a selected edge between two faces is dissolved into one face over the two edges
// opposite it, so that deleting an edge loop joins the face rows on either side.

#include <algorithm>
#include <vector>

#include "subd/editing/mirrorselection.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t MarkDelete = 1;

// One dissolved edge: the edges opposite it in its two faces, each with its direction there.
struct stMergePair
{
    cSubDEdge* a;
    bool aReversed;
    cSubDEdge* b;
    bool bReversed;
    bool visible;
};

void MarkFacesOf(const cSubDEdge* e)
{
    for (cSubDFace* f : e->m_face)
        if (f)
            f->SetMark(MarkDelete);
}
} // namespace

bool ST_CSubDSurface::HasSelection() const
{
    for (const cSubDVertex& v : m_vertices)
        if (v.HasState(SelectionBits))
            return true;
    for (const cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits))
            return true;
    for (const cSubDFace& f : m_faces)
        if (f.HasState(SelectionBits))
            return true;
    return false;
}

std::uint32_t ST_CSubDSurface::DeleteSelection(const std::vector<const cSubDEdge*>& pickedEdges)
{
    // The picks that are still selected edges of this cage, each as its twin on the primary half,
    // which alone survives the removal of the mirrored half; a pick is only compared, never
    // followed, until it is found in the cage.
    std::vector<cSubDEdge*> picked;
    for (const cSubDEdge* pick : pickedEdges)
        for (cSubDEdge& e : m_edges)
            if (&e == pick && e.HasState(SelectionBits))
            {
                cSubDEdge* primary = e.IsMirrored() && e.GetTwin() ? e.GetTwin()->AsEdge() : &e;
                if (primary && std::find(picked.begin(), picked.end(), primary) == picked.end())
                    picked.push_back(primary);
                break;
            }

    MoveSelectionToTwins(m_vertices, false);
    MoveSelectionToTwins(m_edges, false);
    MoveSelectionToTwins(m_faces, false);
    RemoveMirroredHalf();

    for (cSubDFace& f : m_faces)
        f.HasState(SelectionBits) ? f.SetMark(MarkDelete) : f.ClearMark(MarkDelete);
    for (cSubDEdge& e : m_edges)
        e.HasState(SelectionBits) ? e.SetMark(MarkDelete) : e.ClearMark(MarkDelete);
    for (const cSubDVertex& v : m_vertices)
        if (v.HasState(SelectionBits))
            for (const cSubDEdge* e : v.m_edges)
                MarkFacesOf(e);
    for (const cSubDEdge& e : m_edges)
        if (e.HasMark(MarkDelete))
            MarkFacesOf(&e);

    std::vector<cSubDFace*> doomed;
    for (cSubDFace& f : m_faces)
        if (f.HasMark(MarkDelete))
            doomed.push_back(&f);
    if (doomed.empty())
    {
        RebuildMirroredHalf();
        for (cSubDVertex& v : m_vertices)
            v.UpdateIrregularBoundary();
        return 0;
    }

    // The dissolved edges are taken in the order picked, then in the cage's order, as deleting
    // them one after the other would: a face already merged over an earlier edge is gone, so an
    // edge on it only deletes the faces beside it, and no two merged faces cover the same ground.
    std::vector<const cSubDEdge*> dissolveOrder;
    for (const cSubDEdge* e : picked)
        if (e->HasMark(MarkDelete))
            dissolveOrder.push_back(e);
    for (const cSubDEdge& e : m_edges)
        if (e.HasMark(MarkDelete) && std::find(picked.begin(), picked.end(), &e) == picked.end())
            dissolveOrder.push_back(&e);
    std::vector<stMergePair> pairs;
    std::vector<const cSubDFace*> merged;
    const auto isMerged = [&merged](const cSubDFace* f) {
        return std::find(merged.begin(), merged.end(), f) != merged.end();
    };
    for (const cSubDEdge* edge : dissolveOrder)
    {
        const cSubDEdge& e = *edge;
        if (!e.m_face[0] || !e.m_face[1])
            continue;
        const cSubDFace* f0 = e.m_face[0];
        const cSubDFace* f1 = e.m_face[1];
        if (isMerged(f0) || isMerged(f1))
            continue;
        const int k0 = (e.m_faceSlot[0] + 2) & 3;
        const int k1 = (e.m_faceSlot[1] + 2) & 3;
        cSubDEdge* a = f0->m_edges[k0];
        cSubDEdge* b = f1->m_edges[k1];
        if (!a->HasMark(MarkDelete) && !b->HasMark(MarkDelete))
        {
            pairs.push_back(
                {a, f0->m_edgeReversed[k0] != 0, b, f1->m_edgeReversed[k1] != 0, f0->IsVisible() || f1->IsVisible()});
            merged.push_back(f0);
            merged.push_back(f1);
        }
    }

    for (cSubDFace* f : doomed)
    {
        for (cSubDVertex* c : f->GetCorners())
            if (c)
                c->ClearLimitCache();
        f->Detach();
        RemoveFaceNode(f);
    }

    for (const stMergePair& p : pairs)
    {
        cSubDVertex* a0 = p.a->m_vertex[p.aReversed ? 1 : 0];
        cSubDVertex* a1 = p.a->m_vertex[p.aReversed ? 0 : 1];
        cSubDVertex* b0 = p.b->m_vertex[p.bReversed ? 1 : 0];
        cSubDVertex* b1 = p.b->m_vertex[p.bReversed ? 0 : 1];
        // A pair whose sides meet (the two faces shared more than the dissolved edge) would give
        // a face over a repeated corner.
        if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1)
            continue;
        cSubDFace* g = AddFace(a0, a1, b0, b1);
        if (!g)
            continue;
        g->SetVisible(p.visible);
        if (!p.visible)
        {
            g->m_edges[1]->SetVisible(false);
            g->m_edges[3]->SetVisible(false);
        }
    }

    for (cSubDEdge* e : m_edges.Snapshot())
        if (!e->m_face[0] && !e->m_face[1])
            RemoveEdge(e);
    for (cSubDVertex* v : m_vertices.Snapshot())
        if (v->m_edges.empty())
            RemoveVertexNode(v);

    RebuildMirroredHalf();
    for (cSubDVertex& v : m_vertices)
        v.UpdateIrregularBoundary();
    for (cSubDFace& f : m_faces)
        if (f.IsVisible())
            for (cSubDEdge* e : f.m_edges)
                e->SetVisible(true);
    m_closedState = -1;
    return 1;
}

void ST_CSubDSurface::RemoveNonManifoldVertices()
{
    ClearSelection();
    for (cSubDVertex& v : m_vertices)
        if (v.IsNonManifold())
            v.SetState(SelectionBits);
    DeleteSelection();
    m_closedState = -1;
}
