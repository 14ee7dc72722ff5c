#pragma once
// The sketch the 3D Sketch on Scan page builds while it is open, and how the mouse and the page's
// commands edit it: placing points on the scan, placing a spline whose last point follows the
// cursor, finishing it, selecting and dragging points (off the scan at their view depth, onto the
// scan when released), inserting a point into a hovered spline, deleting the selection and undoing.
// Every change of a spline's points rebuilds its curve and then recolours it, through the page.
//
// Everything runs on the user-interface thread from the page's event handlers. The editor keeps
// no host object; the page's context answers for the view and the scan.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "pagegeometry/sketch/cprimitive.h"
#include "pagegeometry/sketch/primitivepoints.h"
#include "pagegeometry/sketch3d/screenprojector.h"
#include "zdforsw/pages/sketch3d/isketchscancontext.h"

class cSketchOnScanEditor
{
public:
    static constexpr std::int32_t ModeModify = 3;
    static constexpr std::int32_t ModeCreatePoints = 4;
    static constexpr std::int32_t ModeCreateSpline = 5;

    // Pixels: the snap window's half size, the hover distance to a curve, the move that starts a drag.
    static constexpr std::int32_t SnapRadius = 7;
    static constexpr double HoverTolerance = 4.0;
    static constexpr std::int32_t DragThreshold = 4;
    // Squared distance within which a click selects the points at the snap point.
    static constexpr double SelectTolerance = 1e-7;
    // Consecutive spline points closer than this are merged when a spline is finished.
    static constexpr double FinishTolerance = 1e-5;
    // Pick-image identifier of the first spline; the background is 0.
    static constexpr std::uint32_t FirstSplineId = 1000000;

    explicit cSketchOnScanEditor(ISketchScanContext& context);

    // The view's mouse events (window pixels, y downwards; key flags 4 Shift, 8 Ctrl).
    void OnLeftButtonDown(std::int32_t x, std::int32_t y, std::int32_t keys);
    void OnLeftButtonUp(std::int32_t x, std::int32_t y, std::int32_t keys);
    void OnLeftButtonDoubleClick(std::int32_t x, std::int32_t y, std::int32_t keys);
    void OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t keys);

    // The host's delete command: true when something was deleted.
    bool DeleteSelection();
    // Takes back the last placed spline point, or else restores the newest snapshot; false when
    // there is neither.
    bool Undo();
    // "Remove Last" and "Finish" of the spline being placed.
    void RemoveLast();
    void Finish();

    // The current spline is kept over a change of mode.
    void SetMode(std::int32_t mode) { m_Mode = mode; }
    std::int32_t GetMode() const { return m_Mode; }
    // An activation: Create spline, an empty current spline, no snap point, no hover, no press.
    void ResetForActivation();
    // The final close: the sketch and the undo stack go.
    void ClearSketch();
    // The points of the host sketches already in the document, the snap targets after the own ones.
    void SetSketchSnapPoints(std::vector<tVector3d> points) { m_SketchSnapPoints = std::move(points); }
    // Collects the own snap targets again from the finished entries.
    void CollectOwnSnapPoints();

    std::vector<cPrimitive>& GetSketch() { return m_Sketch; }
    const cPrimitive& GetCurrentSpline() const { return m_CurrentSpline; }
    // Undefined (x = FLT_MAX) when the cursor is not snapped.
    const tVector3d& GetSnapPoint() const { return m_SnapPoint; }
    std::int32_t GetHoveredSpline() const { return m_HoveredSpline; }
    const tVector3d& GetHoveredCurvePoint() const { return m_HoveredCurvePoint; }
    bool IsDragging() const { return m_bButtonDown && m_EditState.dragging; }
    // x = -1 before the first mouse event.
    stPixel GetLastMousePosition() const { return m_LastMouse; }
    std::size_t GetUndoDepth() const { return m_UndoStack.size(); }

private:
    bool FindSnapPoint(std::int32_t x, std::int32_t y);
    bool UpdateHoveredSpline(std::int32_t x, std::int32_t y);
    void AddPointAt(std::int32_t x, std::int32_t y);
    void StartDrag();
    void DragTo(std::int32_t x, std::int32_t y);
    void DropDraggedPointsOnScan(std::int32_t x, std::int32_t y);
    void InsertSplinePoint(std::int32_t x, std::int32_t y);
    void PushUndoSnapshot();
    void RebuildAndRecolour(cPrimitive& spline);
    // The view-plane point under the pixel through floats; the origin without a view.
    tVector3d ViewPlanePoint(std::int32_t x, std::int32_t y);
    // Own snap targets again, the view marked changed, its pick image drawn and the view repainted.
    void AfterSketchEdit();

    ISketchScanContext& m_Context;
    std::int32_t m_Mode = ModeCreateSpline;
    std::vector<cPrimitive> m_Sketch;
    cPrimitive m_CurrentSpline;
    tVector3d m_SnapPoint;
    std::int32_t m_HoveredSpline = -1;
    std::int32_t m_HoveredSegment = -1;
    tVector3d m_HoveredCurvePoint;
    stPointEditState m_EditState;
    tMatrix34d m_DragView;
    std::vector<std::vector<cPrimitive>> m_UndoStack;
    std::vector<tVector3d> m_OwnSnapPoints;
    std::vector<tVector3d> m_SketchSnapPoints;
    bool m_bButtonDown = false;
    stPixel m_LastMouse{-1, -1};
};
