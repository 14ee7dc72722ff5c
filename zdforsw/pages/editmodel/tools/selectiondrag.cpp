/*
 * Turns a held press into a click, a rubber-band selection or a drag of the selected cage
 * elements. Step takes one pointer move: it stretches the band, or starts the drag once and then
 * moves the selection and looks for a weld target. Release finishes the drag through EndDrag
 * before it clears the press state, because welding, snapping and click selection still read that
 * state. The stDragRules passed in decide which paths a tool gets, while the page holds the hover
 * and the manipulator that both halves consult.
 */
#include "zdforsw/pages/editmodel/tools/selectiondrag.h"

#include <algorithm>
#include <cstdlib>

#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/keyboard.h"
#include "zdforsw/pages/editmodel/cdcstateguard.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/tools/editmodeltool.h"

namespace
{

constexpr long kShiftKey = 4;
constexpr long kCtrlKey = 8;
// A press moved this many pixels or fewer in both directions is still a click.
constexpr long kClickTolerance = 4;
constexpr std::uint32_t kControlLayer = ST_ISubDElement::StateSelected;
constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kBothLayers = kControlLayer | kSurfaceLayer;
// The vertices an edge weld made, for the snap of marked points.
constexpr std::uint32_t kSnapMark = 2;
// A rubber band must be wider and taller than this to select by box; else it was a click.
constexpr long kRubberBandMinimum = 5;

// GetAsyncKeyState sets the top bit of its signed result while the key is down, so a held key
// reads as negative.
bool IsKeyDown(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

tVector3f WorldPoint(const cZDWTransformation& view, POINT pixel)
{
    tVector3d world;
    view.ScreenToWorld(pixel.x, pixel.y, world);
    return tVector3f(world);
}

// Selection types whose box selection takes vertices, and edges.
bool BoxSelectsVertices(std::int32_t type) { return type == 0 || type == 1 || type == 2 || type == 4; }
bool BoxSelectsEdges(std::int32_t type) { return type == 0 || type == 2 || type == 4; }

// Adds to the count passed in and stops at 2, since the caller only has to tell one element from
// several. Calls are chained over vertices, edges and faces: one selected vertex gives 1, and a
// selected edge after it gives 2.
template <typename List>
std::uint32_t CountSelected(const List& elements, std::uint32_t count)
{
    for (const auto& element : elements)
        if (count < 2 && element.HasState(kBothLayers))
            ++count;
    return count;
}

} // namespace

void cSelectionDrag::Reset()
{
    m_bDragging = m_bSelectedDuringPress = m_bMovedBeyondClick = m_bDoubleClicked = m_bVertexDuplicated = false;
    m_pDraggedEdge = nullptr;
    ForgetWeldVertex();
}

// A null vertex makes WeldDraggedVertex return at once; the kind of -1 matches neither layer.
void cSelectionDrag::ForgetWeldVertex()
{
    m_pWeldVertex = nullptr;
    m_nWeldVertexKind = -1;
}

// A band starts only on empty ground with the manipulator idle. Otherwise both corners become -1,
// and an x of -1 is what Step and SelectByClickOrBox take as no band.
void cSelectionDrag::BeginRubberBand(long x, long y)
{
    if (!m_page.GetHoverElement() && !m_page.GetWidget().IsDragging())
        m_RubberStart = m_RubberEnd = POINT{LONG(x), LONG(y)};
    else
        m_RubberStart = m_RubberEnd = POINT{-1, -1};
    StartClick();
}

void cSelectionDrag::DrawRubberBandTo(long x, long y)
{
    const HWND window = m_page.GetCaptureWindow();
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc)
    {
        // The end corner is kept even without a device context, so that the box selection on
        // release still has its rectangle.
        m_RubberEnd = POINT{LONG(x), LONG(y)};
        return;
    }
    CDCStateGuard state(dc);
    // Drawn inverting: the old rectangle drawn again is erased.
    CPMPEditModelPage::DrawRubberBand(dc, m_RubberStart, m_RubberEnd);
    m_RubberEnd = POINT{LONG(x), LONG(y)};
    CPMPEditModelPage::DrawRubberBand(dc, m_RubberStart, m_RubberEnd);
    // The guard must let go while the device context is still held; its destructor would run only
    // after ReleaseDC.
    state.Release();
    ReleaseDC(window, dc);
}

// Drops the hover unless it is an edge the drag may weld to, because EndDrag zips the dragged edge
// to whatever edge is still hovered. Only boundary edges qualify. An extruding drag also refuses
// an edge sharing a face with the dragged one, and a plain drag needs a dragged edge at all.
void cSelectionDrag::KeepDropTargetHover(const stDragRules& rules)
{
    ST_ISubDElement* hoveredElement = m_page.GetHoverElement();
    cSubDEdge* hovered = hoveredElement ? hoveredElement->AsEdge() : nullptr;
    cSubDEdge* dragged = m_pDraggedEdge ? m_pDraggedEdge->AsEdge() : nullptr;
    bool keep = hovered && hovered->IsBoundary();
    if (rules.extrudes)
        keep = keep && !(dragged && hovered->SharedFace(*dragged));
    else
        keep = keep && dragged;
    if (!keep)
        m_page.ForgetHoverElement();
}

void cSelectionDrag::Step(long x, long y, long flags, const stDragRules& rules)
{
    // The rubber band follows the pointer even where there is no window to draw it in.
    if (rules.boxSelects && m_RubberStart.x != -1)
    {
        DrawRubberBandTo(x, y);
        return;
    }
    const bool shift = (flags & kShiftKey) != 0;
    const bool ctrl = (flags & kCtrlKey) != 0;
    const bool alt = IsKeyDown(VK_MENU);
    const POINT pixel{LONG(x), LONG(y)};
    const cZDWTransformation& view = m_page.GetViewTransformation();
    cZDWidget& widget = m_page.GetWidget();
    tVector3f d = WorldPoint(view, pixel) - WorldPoint(view, m_PreviousPixel);
    // A ring turns by the angle swept, not by the length moved.
    if (!rules.extrudes && widget.IsDragging() && !widget.IsAxisHandleActive(false) && !widget.IsScaleHandleActive())
        d.Normalize();
    // The strength is a percentage: at 50 the selection moves half as far as the pointer.
    d = d * (m_page.GetDragStrength() / 100.0f);

    bool widgetDrag = false;
    // Copied before ComputeDrag, so that the step's translation can be taken as the difference
    // between the step result and this placement.
    const tMatrix34d before = widget.GetPlacement();
    const auto widgetTranslation = [&] {
        return tVector3f(widget.GetStepResult().GetTranslation() - before.GetTranslation());
    };
    if (widget.IsDragging() && widget.ComputeDrag(d, tVector3f(float(x), float(y), 0.0f), view))
    {
        // Only the first step of a manipulator drag comes here, so the drag saves one undo state,
        // taken before the selection or the cage changes. Only an axis handle duplicates: always
        // when extruding, with Alt otherwise. Rings and scale handles transform what is selected.
        if (!m_bDragging)
        {
            m_page.SaveUndoState();
            m_page.ResetHoverState();
            m_bDragging = true;
            const bool translates = widget.IsAxisHandleActive(false);
            if (rules.extrudes && translates)
            {
                // The loops must be selected before the duplication, which then pulls out whole
                // rows.
                if (SelectLoopsOfSelectedEdges())
                    m_bSelectedDuringPress = true;
                DuplicateSelection(widgetTranslation(), IsKeyDown(VK_SHIFT));
            }
            else if (!rules.extrudes && alt && translates)
                DuplicateSelection(widgetTranslation(), IsKeyDown(VK_SHIFT));
        }
        widgetDrag = true;
    }

    // With nothing hovered, or with the manipulator in use, no element drag can start here; the
    // pick only looks for a drop target once a drag is running.
    if (!m_page.GetHoverElement() || widgetDrag)
    {
        if (m_bDragging && m_page.ReadPickId(x, y))
        {
            m_page.ResolvePickedElement(x, y);
            KeepDropTargetHover(rules);
        }
    }
    else if (!m_bDragging)
    {
        // m_PreviousPixel is not advanced on this return, so small moves add up from the same
        // pixel: 4 pixels off is still a click, 5 in either direction starts the drag, and d then
        // covers the whole distance.
        if (std::abs(x - m_PreviousPixel.x) <= kClickTolerance && std::abs(y - m_PreviousPixel.y) <= kClickTolerance)
            return;
        StartElementDrag(d, shift, ctrl, alt, rules);
    }
    else
    {
        m_page.ReadPickId(x, y);
        m_page.ResolvePickedElement(x, y);
        KeepDropTargetHover(rules);
        if (m_page.GetHoverElement())
            m_page.RefreshView(2);
    }

    if (!m_bDragging)
        return;
    // Extrapolated rows follow the pointer freely, whatever "Don't move neighbours" says.
    if (!widgetDrag)
        MoveSelection(d, x, y, rules.extrudes);
    else if (widget.IsAxisHandleActive(false))
        MoveSelection(widgetTranslation(), x, y, rules.extrudes);
    else
        TransformSelection(before, widget.GetStepResult());
    // Searched after the move, so that the weld target fits where the selection stands now.
    FindSnapVertex();
    m_page.ShowWidget(false);
    m_page.RefreshView(0);
    if (widgetDrag)
        widget.BeginDrag(m_PreviousPixel.x, m_PreviousPixel.y, view);
    m_PreviousPixel = pixel;
}

// Runs once, on the step that leaves the click tolerance with an element hovered. The selection is
// settled first, then the undo state is saved, and only then is anything duplicated, so undo
// returns to the cage without the copies. The caller guarantees a hovered element.
void cSelectionDrag::StartElementDrag(const tVector3f& d, bool shift, bool ctrl, bool alt, const stDragRules& rules)
{
    m_bMovedBeyondClick = true;
    // Dragging a vertex drags it alone, an already selected edge or face the whole selection;
    // Shift adds to the selection.
    ST_ISubDElement* hovered = m_page.GetHoverElement();
    if (!shift && (hovered->AsVertex() || !hovered->HasState(std::uint32_t(m_page.GetHoverState()))))
        m_page.ClearSelection();
    bool duplicate = alt || (m_page.IsShowDupHandle() && m_page.IsNearDupHandle());
    if (rules.extrudes)
    {
        m_page.SelectHoveredElement(shift, false);
        ST_CSubDSurface* surface = m_page.GetSurface();
        // Read again because selecting may have changed the hover.
        hovered = m_page.GetHoverElement();
        if (cSubDEdge* edge = hovered ? hovered->AsEdge() : nullptr; edge && surface)
        {
            surface->SelectEdgeLoop(edge, std::uint32_t(m_page.GetHoverState()), 0, true);
            m_page.ShowWidget(true);
            m_bSelectedDuringPress = true;
        }
        duplicate = true;
    }
    else
        m_page.SelectHoveredElement(shift, ctrl);
    m_page.SaveUndoState();
    m_page.ResetHoverState();
    m_bDragging = true;
    if (duplicate)
        DuplicateSelection(d, IsKeyDown(VK_SHIFT));
    else
        PrepareSlideDirections();
    CollectSnapCandidates();
}

// Widens each selected edge to its loop and reports whether there was any. The edges are gathered
// first, since selecting loops during the walk would make newly selected edges start loops of
// their own.
bool cSelectionDrag::SelectLoopsOfSelectedEdges()
{
    ST_CSubDSurface* surface = m_page.GetSurface();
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

// Ends the press in a fixed order: the drag's welds and snaps, then the selection, then the
// manipulator and the flags. The tool's own Release is asked only if no element drag took place. A
// redraw of -1 means that nothing needs drawing again.
void cSelectionDrag::Release(long flags, cEditModelTool& tool)
{
    m_bVertexDuplicated = false;
    if (!m_page.GetActiveModelDocument())
        return;
    const stDragRules& rules = tool.DragRules();
    std::int32_t redraw = -1;
    bool fullRefresh = false;
    bool lightRefresh = false;

    ST_CSubDSurface* surface = m_page.GetSurface();
    if (m_bDragging && surface)
    {
        // Runs while the manipulator still counts as dragging, which EndDrag tests to decide about
        // snapping; EndWidgetDrag therefore comes later.
        EndDrag(*surface, rules);
        redraw = 0;
    }
    m_WeldCandidates.clear();

    if (m_bMovedBeyondClick)
    {
        const std::uint32_t selected =
            surface ? CountSelected(surface->GetFaces(),
                                    CountSelected(surface->GetEdges(), CountSelected(surface->GetVertices(), 0)))
                    : 0;
        // A single element dragged onto the scan is let go.
        if (m_page.IsSnapping() && selected == 1 && m_page.ClearSelection())
            redraw = 0;
        fullRefresh = true;
    }
    else if (tool.Release(flags))
    {
        lightRefresh = true;
        redraw = 0;
    }

    if (fullRefresh)
        m_page.UpdateGraphicsBox();
    if (fullRefresh || lightRefresh)
    {
        m_page.UpdateSelectionFlags();
        m_page.UpdateRepairButton();
    }
    m_page.EndWidgetDrag();
    // Cleared only after the tool's Release, because SelectByClickOrBox refuses to select while it
    // is set.
    m_bDragging = false;
    m_bSelectedDuringPress = false;
    // The dragged edge may have gone with a weld; the next drag finds its own.
    m_pDraggedEdge = nullptr;
    m_RubberStart = m_RubberEnd = POINT{-1, -1};
    m_page.UpdateSelectionFlags();
    if (rules.keepsWidget)
        m_page.ShowWidget(true);
    else
        m_page.DeactivateWidget();
    if (redraw >= 0)
        m_page.RefreshView(redraw);
    m_bDoubleClicked = false;
}

// Selects nothing after a drag or a double-click. A plain click or box replaces the selection, a
// box with Shift takes elements out, and one with Ctrl alone adds them. Clicking a selected
// element with either key deselects it.
bool cSelectionDrag::SelectByClickOrBox(long flags)
{
    if (m_bDragging || m_bDoubleClicked)
        return false;
    const bool shift = (flags & kShiftKey) != 0;
    const bool ctrl = (flags & kCtrlKey) != 0;
    bool changed = false;
    if (!shift && !ctrl && !m_bSelectedDuringPress)
        changed = m_page.ClearSelection();
    ST_ISubDElement* hovered = m_page.GetHoverElement();
    // Both sides must exceed the minimum: a band of 6 by 6 pixels selects by box, one of 40 by 5
    // counts as a click. The call stands left of the || so that it runs even when clearing already
    // changed something.
    if (m_RubberStart.x != -1 && std::abs(m_RubberStart.x - m_RubberEnd.x) > kRubberBandMinimum &&
        std::abs(m_RubberStart.y - m_RubberEnd.y) > kRubberBandMinimum)
        changed = SelectInRectangle(shift) || changed;
    else if (!shift && !ctrl)
        changed = m_page.SelectHoveredElement(shift, ctrl) || changed;
    else if (hovered && hovered->HasState(std::uint32_t(m_page.GetHoverState())))
    {
        hovered->ResetState();
        m_page.ResetHoverState();
        changed = true;
    }
    else
        changed = m_page.SelectHoveredElement(shift, ctrl) || changed;
    return changed;
}

// Welds, then snaps or restores symmetry. An edge pair takes precedence: with both a dragged and a
// hovered edge the vertex weld is not tried, even if ZipEdges fails.
void cSelectionDrag::EndDrag(ST_CSubDSurface& surface, const stDragRules& rules)
{
    cSubDEdge* dragged = m_pDraggedEdge ? m_pDraggedEdge->AsEdge() : nullptr;
    ST_ISubDElement* hovered = m_page.GetHoverElement();
    cSubDEdge* target = hovered ? hovered->AsEdge() : nullptr;
    if (dragged && target)
    {
        // The weld gets an undo state of its own, on top of the one saved when the drag began.
        m_page.SaveUndoState();
        if (surface.ZipEdges(target, dragged))
        {
            // The weld may have rebuilt the mirror half: the hover goes, and the target edge is
            // selected only while it is still an edge of the cage.
            m_page.ResetHoverState();
            // Vertices without a limit cache are marked for snapping, and old marks go in the same
            // pass so that no earlier vertex is snapped along.
            for (cSubDVertex& vertex : surface.GetVertices())
            {
                vertex.ClearMark(kSnapMark);
                if (!vertex.HasLimitCache())
                    vertex.SetMark(kSnapMark);
            }
            m_page.RebuildSurface(&surface, false, true);
            if (m_page.IsSnapping())
                m_page.SnapMarkedPointsToMesh(true);
            // Only addresses are compared, so target is not read after a weld that may have
            // removed it.
            for (cSubDEdge& edge : surface.GetEdges())
                if (&edge == target)
                    edge.SetState(kBothLayers);
        }
    }
    else if (rules.weldsAndSnaps && WeldDraggedVertex())
        m_page.RebuildSurface(&surface, false, true);

    // Extruding drags and manipulator drags skip the snap and so reach the symmetry step below, as
    // does a snap that reports false.
    const bool snapped = rules.weldsAndSnaps && !m_page.GetWidget().IsDragging() && m_page.SnapSelectionToMesh();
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
        // One update after the loop serves all the vertices put back on the plane.
        if (onPlane)
            surface.Update(ProcessorCount, true, false, false);
    }
    m_page.UpdateDeviation(nullptr);
    surface.ClearDirections();
}

// Selects or deselects by the band's screen rectangle, borders included. Vertices are tested by
// position; edges then follow their two ends, so the vertex pass has to come first. The result is
// true even if the box held nothing.
bool cSelectionDrag::SelectInRectangle(bool remove)
{
    // The band may be pulled in any direction: from x 120 to x 80 gives left 80 and right 120.
    const LONG left = std::min(m_RubberStart.x, m_RubberEnd.x);
    const LONG top = std::min(m_RubberStart.y, m_RubberEnd.y);
    const LONG right = left + std::abs(m_RubberStart.x - m_RubberEnd.x);
    const LONG bottom = top + std::abs(m_RubberStart.y - m_RubberEnd.y);
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return false;
    // Points are tested where they are shown, at the control point with the net and at the
    // reference position without it, and the matching layer is set.
    const bool net = m_page.IsControlNetShown();
    const std::uint32_t layer = net ? kControlLayer : kSurfaceLayer;
    const std::int32_t type = m_page.GetSelectionType();
    if (BoxSelectsVertices(type))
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
    if (BoxSelectsEdges(type))
        for (cSubDEdge& edge : surface->GetEdges())
        {
            if (!edge.IsVisible() || !edge.m_vertex[0] || !edge.m_vertex[1])
                continue;
            // Each layer is judged separately. An edge with one selected end is left as it is when
            // adding, but loses that layer when removing.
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

// Welds the first selected vertex within screen reach of the candidate, or failing that an end of
// a selected edge. Returns false, with the cage unchanged, when there is no candidate, no surface
// or nothing in reach.
bool cSelectionDrag::WeldDraggedVertex()
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    cSubDVertex* candidate = m_pWeldVertex;
    if (!candidate || !surface)
        return false;
    const auto position = [](const cSubDVertex& v, bool control) {
        return control ? tVector3f(v.m_point.GetPosition()) : tVector3f(v.GetReferencePosition().GetPosition());
    };
    // The candidate is measured on the layer it was found on, and each dragged point on its own
    // selected layer, so both are compared where they appear on screen.
    const POINT target = ToScreen(position(*candidate, m_nWeldVertexKind == 1));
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
    // Read before the weld and then given to the candidate, so that the selection passes to it. An
    // end found through its edge may carry neither bit, which leaves 0.
    const std::uint32_t bits = (dragged->HasState(kControlLayer) ? kControlLayer : 0u) |
                               (dragged->HasState(kSurfaceLayer) ? kSurfaceLayer : 0u);
    const bool welded = surface->WeldVertices(candidate, dragged, 0);
    if (welded)
        candidate->SetState(bits);
    candidate->ClearLimitCache();
    m_page.ResetHoverState();
    return welded;
}
