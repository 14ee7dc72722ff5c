// The pointer moves of the Edit Model page. With the left button held in "Select and manipulate"
// or "Extrapolate boundaries" they draw the rubber band or drag the selection: a drag starts once
// the pointer is more than 4 pixels from the press over a hovered element (or at the first
// widget step), records one undo step, duplicates the selection when asked, and then moves it on
// every step. The chosen tool takes each move first (the face tools' next corner follows the
// pointer); with the button up the hovered element and widget handle follow it.
#include <cstdlib>

#include "platform/wgl/wingdi.h"
#include "platform/win32/keyboard.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editmodel/cdcstateguard.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr long kShiftKey = 4;
constexpr long kCtrlKey = 8;
// A press moved this many pixels or fewer in both directions is still a click.
constexpr long kClickTolerance = 4;
constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

bool IsKeyDown(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

tVector3f WorldPoint(const cZDWTransformation& view, POINT pixel)
{
    tVector3d world;
    view.ScreenToWorld(pixel.x, pixel.y, world);
    return tVector3f(world);
}

} // namespace

void CPMPEditModelPage::OnMouseMove(long x, long y, long flags)
{
    m_pTool->Move(x, y, flags);
    if (!m_bButtonHeld)
        UpdateHover(x, y);
}

void CPMPEditModelPage::UpdateHover(long x, long y)
{
    RenderPickImage();
    if (m_pAddin && m_pAddin->IsMouseEventHandled())
        return;
    bool changed = false;
    if (ReadPickId(x, y))
    {
        ResolvePickedElement(x, y);
        changed = true;
    }
    CDocView* view = FindActiveDocView();
    if (view && view->HasOffscreenImage() && PickWidgetHandle(x, y, *view->GetImage()))
        changed = true;
    if (changed)
        RefreshView(2);
}

void CPMPEditModelPage::KeepDropTargetHover()
{
    cSubDEdge* hovered = m_pHoverElement ? m_pHoverElement->AsEdge() : nullptr;
    cSubDEdge* dragged = m_Drag.draggedEdge ? m_Drag.draggedEdge->AsEdge() : nullptr;
    bool keep = hovered && hovered->IsBoundary();
    if (IsExtrapolating())
        keep = keep && !(dragged && hovered->SharedFace(*dragged));
    else
        keep = keep && dragged;
    if (!keep)
        m_pHoverElement = nullptr;
}

void CPMPEditModelPage::DrawRubberBandTo(long x, long y)
{
    HDC dc = m_hCaptureWnd ? GetDC(m_hCaptureWnd) : nullptr;
    if (!dc)
    {
        m_CurrentPoint = POINT{LONG(x), LONG(y)};
        return;
    }
    CDCStateGuard state(dc);
    // Drawn inverting: the old rectangle drawn again is erased.
    DrawRubberBand(dc, m_StartPoint, m_CurrentPoint);
    m_CurrentPoint = POINT{LONG(x), LONG(y)};
    DrawRubberBand(dc, m_StartPoint, m_CurrentPoint);
    state.Release();
    ReleaseDC(m_hCaptureWnd, dc);
}

void CPMPEditModelPage::DragWithButtonHeld(long x, long y, long flags)
{
    const bool extrapolate = IsExtrapolating();
    // The rubber band follows the pointer even where there is no window to draw it in.
    if (!extrapolate && m_StartPoint.x != -1)
    {
        DrawRubberBandTo(x, y);
        return;
    }
    const bool shift = (flags & kShiftKey) != 0;
    const bool ctrl = (flags & kCtrlKey) != 0;
    const bool alt = IsKeyDown(VK_MENU);
    const POINT pixel{LONG(x), LONG(y)};
    tVector3f d = WorldPoint(m_ViewTransformation, pixel) - WorldPoint(m_ViewTransformation, m_Drag.previousPixel);
    // A ring turns by the angle swept, not by the length moved.
    if (!extrapolate && m_Widget.IsDragging() && !m_Widget.IsAxisHandleActive(false) && !m_Widget.IsScaleHandleActive())
        d.Normalize();
    d = d * (GetDragStrength() / 100.0f);

    bool widgetDrag = false;
    const tMatrix34d before = m_Widget.GetPlacement();
    const auto widgetTranslation = [&] {
        return tVector3f(m_Widget.GetStepResult().GetTranslation() - before.GetTranslation());
    };
    if (m_Widget.IsDragging() && m_Widget.ComputeDrag(d, tVector3f(float(x), float(y), 0.0f), m_ViewTransformation))
    {
        if (!m_Drag.dragging)
        {
            SaveUndoState();
            ResetHoverState();
            m_Drag.dragging = 1;
            const bool translates = m_Widget.IsAxisHandleActive(false);
            if (extrapolate && translates)
            {
                if (SelectLoopsOfSelectedEdges())
                    m_Drag.selectedDuringPress = 1;
                DuplicateSelection(widgetTranslation(), m_Drag.previousPixel, true, true, IsKeyDown(VK_SHIFT));
            }
            else if (!extrapolate && alt && translates)
                DuplicateSelection(widgetTranslation(), m_Drag.previousPixel, true, IsKeyDown(VK_CONTROL),
                                   IsKeyDown(VK_SHIFT));
        }
        widgetDrag = true;
    }

    if (!m_pHoverElement || widgetDrag)
    {
        if (m_Drag.dragging && ReadPickId(x, y))
        {
            ResolvePickedElement(x, y);
            KeepDropTargetHover();
        }
    }
    else if (!m_Drag.dragging)
    {
        if (std::abs(x - m_Drag.previousPixel.x) <= kClickTolerance &&
            std::abs(y - m_Drag.previousPixel.y) <= kClickTolerance)
            return;
        StartElementDrag(d, shift, ctrl, alt);
    }
    else
    {
        ReadPickId(x, y);
        ResolvePickedElement(x, y);
        KeepDropTargetHover();
        if (m_pHoverElement)
            RefreshView(2);
    }

    if (!m_Drag.dragging)
        return;
    // Extrapolated rows follow the pointer freely, whatever "Don't move neighbours" says.
    const std::int32_t fixNeighbours = m_bFixNeighbours;
    if (extrapolate)
        m_bFixNeighbours = 0;
    if (!widgetDrag)
        MoveSelection(d, x, y);
    else if (m_Widget.IsAxisHandleActive(false))
        MoveSelection(widgetTranslation(), x, y);
    else
        TransformSelection(before, m_Widget.GetStepResult(), x, y);
    m_bFixNeighbours = fixNeighbours;
    FindSnapVertex();
    ShowWidget(false);
    RefreshView(0);
    if (widgetDrag)
        m_Widget.BeginDrag(m_Drag.previousPixel.x, m_Drag.previousPixel.y, m_ViewTransformation);
    m_Drag.previousPixel = pixel;
}

void CPMPEditModelPage::StartElementDrag(const tVector3f& d, bool shift, bool ctrl, bool alt)
{
    const bool extrapolate = IsExtrapolating();
    m_Drag.movedBeyondClick = 1;
    // Dragging a vertex drags it alone, an already selected edge or face the whole selection;
    // Shift adds to the selection.
    if (!shift && (m_pHoverElement->AsVertex() || !m_pHoverElement->HasState(std::uint32_t(m_nHoverState))))
        ClearSelection();
    bool duplicate = alt || (IsShowDupHandle() && m_bNearDupHandle);
    if (extrapolate)
    {
        SelectHoveredElement(shift, false);
        ST_CSubDSurface* surface = GetSurface();
        if (cSubDEdge* edge = m_pHoverElement ? m_pHoverElement->AsEdge() : nullptr; edge && surface)
        {
            surface->SelectEdgeLoop(edge, std::uint32_t(m_nHoverState), 0, true);
            ShowWidget(true);
            m_Drag.selectedDuringPress = 1;
        }
        duplicate = true;
    }
    else
        SelectHoveredElement(shift, ctrl);
    SaveUndoState();
    ResetHoverState();
    m_Drag.dragging = 1;
    if (duplicate)
        DuplicateSelection(d, m_Drag.previousPixel, false, extrapolate || IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT));
    else
        PrepareSlideDirections();
    CollectSnapCandidates();
}

bool CPMPEditModelPage::SelectLoopsOfSelectedEdges()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return false;
    std::vector<cSubDEdge*> selected;
    for (cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers))
            selected.push_back(&edge);
    for (cSubDEdge* edge : selected)
        surface->SelectEdgeLoop(edge, kBothLayers, 0, true);
    return !selected.empty();
}
