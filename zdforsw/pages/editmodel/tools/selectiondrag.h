#pragma once
// The drag of the selection that the select and the extrapolate tools share, from the press to the
// release: the rubber band, the start of a drag once the pointer leaves the click (or at the first
// manipulator step) with its one undo step and the duplicate it may make, every drag step (the
// selection moved, slid, turned or scaled, the mirror half following, pinned limit points held),
// what stays hovered under a dragged edge, and the end: the welds of a dragged edge or point, the
// snap onto the scan or the return onto the symmetry plane. A release that did not drag selects by
// click or box. The page reads the drag's state for its drawing and its picking.
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "platform/win32/messages.h"
#include "zdforsw/pages/editmodel/tools/dragrules.h"

class CPMPEditModelPage;
class ST_CSubDSurface;
class ST_ISubDElement;
class cEditModelTool;
class cSubDVertex;
struct stFitTarget;

class cSelectionDrag
{
public:
    explicit cSelectionDrag(CPMPEditModelPage& page) : m_page(page) {}
    cSelectionDrag(const cSelectionDrag&) = delete;
    cSelectionDrag& operator=(const cSelectionDrag&) = delete;

    // Nothing pressed, dragged or hovered for a weld (the page's activation).
    void Reset();

    // ---- The press ----
    // Every tool's press starts a new click, so that no release after it is taken for a drag's end.
    void Press(long x, long y)
    {
        m_PreviousPixel = POINT{LONG(x), LONG(y)};
        StartClick();
    }
    // A new click: no move beyond it yet.
    void StartClick() { m_bMovedBeyondClick = false; }
    // The press selected already: its release adds nothing.
    void KeepPressSelection() { m_bSelectedDuringPress = true; }
    // The release after a double-click selects nothing more.
    void MarkDoubleClick() { m_bDoubleClicked = true; }
    // The rubber band starts at the pixel unless an element is hovered or the manipulator grabbed;
    // a new click either way.
    void BeginRubberBand(long x, long y);
    POINT RubberBandStart() const { return m_RubberStart; }

    // ---- The moves with the button held ----
    // The rubber band, or the drag of the selection (a drag starts 5 pixels from the press, or at
    // the first manipulator step).
    void Step(long x, long y, long flags, const stDragRules& rules);
    // One drag step of the selection by the displacement (slide directions, pinned points and the
    // mirror followed); with neighboursFree no neighbour is held, whatever the page says.
    void MoveSelection(const tVector3f& displacement, long x, long y, bool neighboursFree);
    // The manipulator's rotation or scale F L F^-1 of the selection.
    void TransformSelection(const tMatrix34d& frame, const tMatrix34d& local);
    // Edge sliding for a drag of inner edges only: each end slides along its cross edges.
    void PrepareSlideDirections();
    // At a drag start: new faces along the selected boundary edges, faces or single boundary
    // vertex, the new elements selected in place of the old; shift turns new boundary rows radial.
    void DuplicateSelection(const tVector3f& displacement, bool shift);
    // The boundary vertices a dragged point may weld onto, and the one within reach after a step.
    void CollectSnapCandidates();
    void FindSnapVertex();

    // ---- The release ----
    // Ends a drag by the tool's rules or lets the tool select by click; then the selection flags,
    // the manipulator and the view follow, and the press's state goes.
    void Release(long flags, cEditModelTool& tool);
    // The release of a press that did not drag (no double-click either): the click or the rubber
    // band selects; whether the selection changed.
    bool SelectByClickOrBox(long flags);

    // ---- What the page reads ----
    bool IsDragging() const { return m_bDragging; }
    void SetDragging(bool dragging) { m_bDragging = dragging; }
    bool IsVertexDuplicated() const { return m_bVertexDuplicated; }
    // The boundary vertex within weld reach of the dragged point and whether it is the control
    // point (else the limit point); null when none.
    cSubDVertex* WeldVertex() const { return m_pWeldVertex; }
    bool IsWeldOnControlNet() const { return m_nWeldVertexKind == 1; }
    void ForgetWeldVertex();
    const std::vector<cSubDVertex*>& GetSnapCandidates() const { return m_WeldCandidates; }

    // A dragged point welds onto a candidate this many pixels away or nearer, in x and in y.
    static constexpr std::int32_t kWeldReachPixels = 10;
    // Projects a vertex farther than FLT_EPSILON from the symmetry plane onto it; whether it moved.
    static bool KeepOnSymmetryPlane(const ST_CSubDSurface& surface, cSubDVertex& vertex);

private:
    void DrawRubberBandTo(long x, long y);
    void StartElementDrag(const tVector3f& displacement, bool shift, bool ctrl, bool alt, const stDragRules& rules);
    // What may stay hovered while dragging: a boundary edge the dragged edge can be welded onto.
    void KeepDropTargetHover(const stDragRules& rules);
    bool SelectLoopsOfSelectedEdges();
    // The welds, then the snap or the return onto the symmetry plane, the live deviation and the
    // slide directions cleared.
    void EndDrag(ST_CSubDSurface& surface, const stDragRules& rules);
    // The rubber band's box selection by the selection type and layer; remove deselects.
    bool SelectInRectangle(bool remove);
    // Welds the dragged vertex within reach of the weld candidate into it; whether it welded.
    bool WeldDraggedVertex();
    // The correction passes through the pinned points and the points still marked moving, then
    // the rebuild of the cage and its live deviation; only the rebuild when no point is pinned.
    void FitPinnedPoints(ST_CSubDSurface& surface, std::vector<stFitTarget>& pinned);
    // A moved control point with its mirror twin following, or kept on the symmetry plane.
    static void PlaceMovedVertex(ST_CSubDSurface& surface, cSubDVertex& vertex, const tVector3f& position);
    static bool WithinWeldReach(POINT a, POINT b);
    POINT ToScreen(const tVector3f& p) const;

    CPMPEditModelPage& m_page;
    bool m_bSelectedDuringPress = false;
    bool m_bMovedBeyondClick = false;
    bool m_bDoubleClicked = false;
    bool m_bVertexDuplicated = false;
    bool m_bDragging = false;
    // The pixel of the press, then of the previous drag step.
    POINT m_PreviousPixel{-1, -1};
    // The rubber band's corners; x -1 while none is drawn.
    POINT m_RubberStart{-1, -1};
    POINT m_RubberEnd{-1, -1};
    // The boundary edge carried onto another for a weld; null when none.
    ST_ISubDElement* m_pDraggedEdge = nullptr;
    // The weld candidate within reach and its layer (1 the control net, 2 the limit surface).
    cSubDVertex* m_pWeldVertex = nullptr;
    std::int32_t m_nWeldVertexKind = -1;
    std::vector<cSubDVertex*> m_WeldCandidates;
};
