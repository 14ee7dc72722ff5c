// Selection and visibility commands of the editing page, the mirror refresh and the working copy
// that is made afresh after a reset.

#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
} // namespace

void ST_CSubDSurface::ClearSelection()
{
    for (cSubDVertex& v : m_vertices)
        v.ResetState();
    // Edges lose just the selection bits, so other state they carry stays, while vertices and
    // faces go through ResetState.
    for (cSubDEdge& e : m_edges)
        e.ClearState(SelectionBits);
    for (cSubDFace& f : m_faces)
        f.ResetState();
}

// Works from edges to faces, back to edges, then to vertices; each pass reads the visibility the
// one before left, so the order matters. A lone selected vertex hides nothing, since an edge goes
// only when it is selected itself or both its ends are.
void ST_CSubDSurface::HideSelected()
{
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits) ||
            (e.m_vertex[0]->HasState(SelectionBits) && e.m_vertex[1]->HasState(SelectionBits)))
            e.SetVisible(false);
    for (cSubDFace& f : m_faces)
    {
        bool hide = f.HasState(SelectionBits);
        // One hidden edge takes its face along, even an edge hidden by an earlier command.
        for (const cSubDEdge* e : f.m_edges)
            hide = hide || !e->IsVisible();
        if (hide)
            f.SetVisible(false);
    }
    for (cSubDEdge& e : m_edges)
        if (e.m_face[0] && !e.m_face[0]->IsVisible())
            e.SetVisible(false);
    // Restores edges that a visible face shares with a hidden one. Such a face had all its edges
    // visible when it was tested, so no selected edge comes back.
    for (cSubDFace& f : m_faces)
        if (f.IsVisible())
            for (cSubDEdge* e : f.m_edges)
                e->SetVisible(true);
    // Vertices last: an edge of a visible face hidden above is shown again, and its ends with it.
    for (cSubDVertex& v : m_vertices)
    {
        bool anyVisible = false;
        for (const cSubDEdge* e : v.m_edges)
            anyVisible = anyVisible || e->IsVisible();
        if (!anyVisible)
            v.SetVisible(false);
    }
    for (cSubDVertex& v : m_vertices)
        v.ClearState(SelectionBits);
    for (cSubDEdge& e : m_edges)
        e.ClearState(SelectionBits);
    for (cSubDFace& f : m_faces)
        f.ClearState(SelectionBits);
    Invalidate();
}

// Selects the complement of what should stay and lets HideSelected hide it; with nothing selected
// that is the whole cage. Vertex bits go first because two selected ends would hide the edge
// between them.
void ST_CSubDSurface::IsolateSelected()
{
    for (cSubDVertex& v : m_vertices)
        v.ClearState(SelectionBits);
    for (cSubDFace& f : m_faces)
    {
        bool allEdges = true;
        for (const cSubDEdge* e : f.m_edges)
            allEdges = allEdges && e->HasState(SelectionBits);
        if (allEdges)
            f.SetState(SelectionBits);
    }
    // A face selected directly may have unselected edges. The inversion would select those, and
    // HideSelected would then hide them and the face too.
    for (cSubDFace& f : m_faces)
        if (f.HasState(SelectionBits))
            for (cSubDEdge* e : f.m_edges)
                e->SetState(SelectionBits);
    for (cSubDFace& f : m_faces)
    {
        if (f.HasState(SelectionBits))
            f.ClearState(SelectionBits);
        else
            f.SetState(SelectionBits);
    }
    for (cSubDEdge& e : m_edges)
    {
        if (e.HasState(SelectionBits))
            e.ClearState(SelectionBits);
        else
            e.SetState(SelectionBits);
    }
    HideSelected();
}

void ST_CSubDSurface::ShowHidden()
{
    for (cSubDVertex& v : m_vertices)
        v.SetVisible(true);
    for (cSubDEdge& e : m_edges)
        e.SetVisible(true);
    for (cSubDFace& f : m_faces)
        f.SetVisible(true);
    Invalidate();
}

bool ST_CSubDSurface::RefreshMirroredHalf()
{
    RemoveMirroredHalf();
    return RebuildMirroredHalf();
}

ST_CSubDSurface* ST_CSubDSurface::GetCurrentWorkingCopy()
{
    if (m_workingCopyStale)
    {
        // The old copy goes even when no new one is made, so a pointer from an earlier call must
        // not be relied on once the copy is stale.
        m_workingCopy.reset();
        if (m_workingCopyCount > 0)
        {
            m_workingCopy = CreateEmptyLike();
            m_workingCopy->CopyFrom(*this);
        }
        m_workingCopyStale = 0;
    }
    return m_workingCopy ? m_workingCopy.get() : this;
}
