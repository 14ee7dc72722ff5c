// The left-button release of the Edit Model page: it ends a drag (a dragged edge welds onto the
// boundary edge under the pointer, a dragged point onto the boundary vertex within reach, then the
// moved points snap onto the scan or go back onto the symmetry plane), or turns the press into a
// click selection or a rubber-band selection. The mouse capture of the press is released first.
#include <algorithm>
#include <cstdlib>

#include "appkernel/core/system/processorcount.h"
#include "platform/win32/capture.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

constexpr long kShiftKey = 4;
constexpr long kCtrlKey = 8;
constexpr std::uint32_t kControlLayer = ST_ISubDElement::StateSelected;
constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kBothLayers = kControlLayer | kSurfaceLayer;
// The vertices an edge weld made, for the snap of marked points.
constexpr std::uint32_t kSnapMark = 2;
// A rubber band must be wider and taller than this to select by box; else it was a click.
constexpr long kRubberBandMinimum = 5;

// Selection types whose box selection takes vertices, and edges.
bool BoxSelectsVertices(std::int32_t type) { return type == 0 || type == 1 || type == 2 || type == 4; }
bool BoxSelectsEdges(std::int32_t type) { return type == 0 || type == 2 || type == 4; }

template <typename List>
std::uint32_t CountSelected(const List& elements, std::uint32_t count)
{
    for (const auto& element : elements)
        if (count < 2 && element.HasState(kBothLayers))
            ++count;
    return count;
}

} // namespace

void CPMPEditModelPage::OnLButtonUp(long, long, long flags)
{
    m_bButtonHeld = false;
    m_Drag.vertexDuplicated = 0;
    // The press's capture goes whatever follows, so that the host never keeps its mouse input
    // bound to the view.
    if (m_hCaptureWnd)
        ReleaseCapture();
    m_hCaptureWnd = nullptr;
    if (!GetActiveModelDocument())
        return;
    std::int32_t redraw = -1;
    bool fullRefresh = false;
    bool lightRefresh = false;
    const auto selectionChanged = [&](bool changed) {
        if (changed)
        {
            lightRefresh = true;
            redraw = 0;
        }
    };

    ST_CSubDSurface* surface = GetSurface();
    if (m_Drag.dragging && surface)
    {
        EndDrag(*surface);
        redraw = 0;
    }
    m_Drag.weldCandidates.clear();

    if (m_Drag.movedBeyondClick)
    {
        const std::uint32_t selected =
            surface ? CountSelected(surface->GetFaces(),
                                    CountSelected(surface->GetEdges(), CountSelected(surface->GetVertices(), 0)))
                    : 0;
        // A single element dragged onto the scan is let go.
        if (IsSnapping() && selected == 1 && ClearSelection())
            redraw = 0;
        fullRefresh = true;
    }
    else
        selectionChanged(m_pTool->Release(flags));

    if (fullRefresh)
        UpdateGraphicsBox();
    if (fullRefresh || lightRefresh)
    {
        UpdateSelectionFlags();
        UpdateRepairButton();
    }
    EndWidgetDrag();
    m_Drag.dragging = 0;
    m_Drag.selectedDuringPress = 0;
    // The dragged edge may have gone with a weld; the next drag finds its own.
    m_Drag.draggedEdge = nullptr;
    m_StartPoint = m_CurrentPoint = POINT{-1, -1};
    UpdateSelectionFlags();
    if (IsExtrapolating())
        DeactivateWidget();
    else
        ShowWidget(true);
    if (redraw >= 0)
        RefreshView(redraw);
    m_Drag.doubleClicked = 0;
}

bool CPMPEditModelPage::SelectByClickOrBox(long flags)
{
    if (m_Drag.dragging || m_Drag.doubleClicked)
        return false;
    const bool shift = (flags & kShiftKey) != 0;
    const bool ctrl = (flags & kCtrlKey) != 0;
    bool changed = false;
    if (!shift && !ctrl && !m_Drag.selectedDuringPress)
        changed = ClearSelection();
    if (m_StartPoint.x != -1 && std::abs(m_StartPoint.x - m_CurrentPoint.x) > kRubberBandMinimum &&
        std::abs(m_StartPoint.y - m_CurrentPoint.y) > kRubberBandMinimum)
        changed = SelectInRectangle(shift) || changed;
    else if (!shift && !ctrl)
        changed = SelectHoveredElement(shift, ctrl) || changed;
    else if (m_pHoverElement && m_pHoverElement->HasState(std::uint32_t(m_nHoverState)))
    {
        m_pHoverElement->ResetState();
        ResetHoverState();
        changed = true;
    }
    else
        changed = SelectHoveredElement(shift, ctrl) || changed;
    return changed;
}

void CPMPEditModelPage::EndDrag(ST_CSubDSurface& surface)
{
    cSubDEdge* dragged = m_Drag.draggedEdge ? m_Drag.draggedEdge->AsEdge() : nullptr;
    cSubDEdge* target = m_pHoverElement ? m_pHoverElement->AsEdge() : nullptr;
    if (dragged && target)
    {
        SaveUndoState();
        if (surface.ZipEdges(target, dragged))
        {
            // The weld may have rebuilt the mirror half: the hover goes, and the target edge is
            // selected only while it is still an edge of the cage.
            ResetHoverState();
            for (cSubDVertex& vertex : surface.GetVertices())
            {
                vertex.ClearMark(kSnapMark);
                if (!vertex.HasLimitCache())
                    vertex.SetMark(kSnapMark);
            }
            RebuildSurface(&surface, false, true);
            if (IsSnapping())
                SnapMarkedPointsToMesh(true);
            for (cSubDEdge& edge : surface.GetEdges())
                if (&edge == target)
                    edge.SetState(kBothLayers);
        }
    }
    else if (!IsExtrapolating() && WeldDraggedVertex())
        RebuildSurface(&surface, false, true);

    bool snapped = false;
    if (!m_Widget.IsDragging())
    {
        // The extrapolation never snaps.
        const std::int32_t snapMode = m_nSnapMode;
        if (IsExtrapolating())
            m_nSnapMode = 0;
        snapped = SnapSelectionToMesh();
        m_nSnapMode = snapMode;
    }
    if (!snapped)
    {
        bool onPlane = false;
        for (cSubDVertex& vertex : surface.GetVertices())
            if (vertex.HasSymmetryFlag(cSubDVertex::SymmetryOnPlane))
            {
                onPlane = true;
                KeepOnSymmetryPlane(surface, vertex);
                vertex.ClearLimitCache();
            }
        if (onPlane)
            surface.Update(ProcessorCount, true, false, false);
    }
    UpdateDeviation(nullptr);
    surface.ClearDirections();
}

bool CPMPEditModelPage::SelectInRectangle(bool remove)
{
    const LONG left = std::min(m_StartPoint.x, m_CurrentPoint.x);
    const LONG top = std::min(m_StartPoint.y, m_CurrentPoint.y);
    const LONG right = left + std::abs(m_StartPoint.x - m_CurrentPoint.x);
    const LONG bottom = top + std::abs(m_StartPoint.y - m_CurrentPoint.y);
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return false;
    const bool net = m_bShowControlNet != 0;
    const std::uint32_t layer = net ? kControlLayer : kSurfaceLayer;
    if (BoxSelectsVertices(m_nSelectionType))
        for (cSubDVertex& vertex : surface->GetVertices())
        {
            vertex.ClearMark(3);
            if (!vertex.IsVisible() || vertex.IsFixed())
                continue;
            const POINT p = ToScreen(net ? tVector3f(vertex.m_point.GetPosition())
                                         : tVector3f(vertex.GetReferencePosition().GetPosition()));
            if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom)
                remove ? vertex.ClearState(layer) : vertex.SetState(layer);
        }
    if (BoxSelectsEdges(m_nSelectionType))
        for (cSubDEdge& edge : surface->GetEdges())
        {
            if (!edge.IsVisible() || !edge.m_vertex[0] || !edge.m_vertex[1])
                continue;
            for (const std::uint32_t bit : {kControlLayer, kSurfaceLayer})
            {
                const bool bothEnds = edge.m_vertex[0]->HasState(bit) && edge.m_vertex[1]->HasState(bit);
                if (bothEnds)
                    edge.SetState(bit);
                else if (remove)
                    edge.ClearState(bit);
            }
        }
    return true;
}

bool CPMPEditModelPage::WeldDraggedVertex()
{
    ST_CSubDSurface* surface = GetSurface();
    cSubDVertex* candidate = m_Drag.weldVertex ? m_Drag.weldVertex->AsVertex() : nullptr;
    if (!candidate || !surface)
        return false;
    const auto position = [](const cSubDVertex& v, bool control) {
        return control ? tVector3f(v.m_point.GetPosition()) : tVector3f(v.GetReferencePosition().GetPosition());
    };
    const POINT target = ToScreen(position(*candidate, m_Drag.weldVertexKind == 1));
    cSubDVertex* dragged = nullptr;
    for (cSubDVertex& vertex : surface->GetVertices())
        if (vertex.HasState(kBothLayers) &&
            WithinWeldReach(ToScreen(position(vertex, vertex.HasState(kControlLayer))), target))
        {
            dragged = &vertex;
            break;
        }
    for (cSubDEdge& edge : surface->GetEdges())
    {
        if (dragged)
            break;
        if (!edge.HasState(kBothLayers))
            continue;
        for (cSubDVertex* end : edge.m_vertex)
            if (!dragged && end && WithinWeldReach(ToScreen(position(*end, edge.HasState(kControlLayer))), target))
                dragged = end;
    }
    if (!dragged)
        return false;
    const std::uint32_t bits = (dragged->HasState(kControlLayer) ? kControlLayer : 0u) |
                               (dragged->HasState(kSurfaceLayer) ? kSurfaceLayer : 0u);
    const bool welded = surface->WeldVertices(candidate, dragged, 0);
    if (welded)
        candidate->SetState(bits);
    candidate->ClearLimitCache();
    ResetHoverState();
    return welded;
}
