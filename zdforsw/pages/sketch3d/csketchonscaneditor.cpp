/*
 * Turns mouse events and page commands into edits of the sketch, with the mode and the button and
 * drag state deciding what an event does. In Modify mode a press only notes the button; the first
 * moves grab points, a longer move starts the drag, and the release drops the points or, without a
 * drag, selects. Edits of finished entries first push a copy of the whole sketch for Undo, and
 * most then refresh the snap targets, the pick image and the view. A grab holds indices into
 * m_Sketch, so deleting and undoing must reset it.
 */
#include "zdforsw/pages/sketch3d/csketchonscaneditor.h"

#include <cfloat>
#include <cstdlib>
#include <set>

#include "pagegeometry/sketch3d/sketchpointedits.h"
#include "pagegeometry/sketch3d/snapsearch.h"
#include "pagegeometry/sketch3d/splinepreview.h"
#include "polylines/polylineoperations.h"
#include "polylines/undefinedpoint.h"

namespace
{
// The returned function holds a reference to the view, so it must not outlive it; the callers here
// use it within a single call.
tScreenProjector ProjectorOf(const cZDWTransformation& view)
{
    return [&view](const tVector3d& p) {
        stPixel pixel;
        view.WorldToScreen(p, pixel.x, pixel.y);
        return pixel;
    };
}

// Positions the page places pass through single precision, as scan hits do.
tVertex<double> ThroughFloats(const tVector3d& p) { return tVertex<double>(tVector3f(p)); }

// A miss is marked by x being FLT_MAX, so this test must come before any use of a picked position.
bool IsHit(const tVertex<float>& hit) { return hit.x != FLT_MAX; }

cPrimitive EmptySpline()
{
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    return spline;
}
} // namespace

cSketchOnScanEditor::cSketchOnScanEditor(ISketchScanContext& context)
    : m_Context(context), m_CurrentSpline(EmptySpline())
{
    SetUndefinedPoint(m_SnapPoint);
    SetUndefinedPoint(m_HoveredCurvePoint);
}

// The finished sketch and the undo stack survive an activation, which is why the own snap targets
// are collected again at the end.
void cSketchOnScanEditor::ResetForActivation()
{
    m_Mode = ModeCreateSpline;
    m_CurrentSpline = EmptySpline();
    SetUndefinedPoint(m_SnapPoint);
    m_HoveredSpline = -1;
    m_HoveredSegment = -1;
    SetUndefinedPoint(m_HoveredCurvePoint);
    ResetPointEditState(m_EditState);
    m_bButtonDown = false;
    m_LastMouse = {-1, -1};
    CollectOwnSnapPoints();
}

void cSketchOnScanEditor::ClearSketch()
{
    m_Sketch.clear();
    m_UndoStack.clear();
    m_OwnSnapPoints.clear();
}

void cSketchOnScanEditor::CollectOwnSnapPoints() { ::CollectOwnSnapPoints(m_Sketch, m_OwnSnapPoints); }

tVector3d cSketchOnScanEditor::ViewPlanePoint(std::int32_t x, std::int32_t y)
{
    tVector3d p(0, 0, 0);
    if (const cZDWTransformation* view = m_Context.GetActiveView())
        view->ScreenToWorld(x, y, p);
    return tVector3d(tVector3f(p));
}

bool cSketchOnScanEditor::FindSnapPoint(std::int32_t x, std::int32_t y)
{
    const cZDWTransformation* view = m_Context.GetActiveView();
    if (!view)
        return false;
    const auto& current = m_CurrentSpline.points;
    tVector3d closing;
    // The last point is the one following the cursor, so more than 3 points means at least three
    // placed ones. With A, B, C and the follower the size is 4, and the cursor may snap to A to
    // close the curve.
    const bool canClose = m_Mode == ModeCreateSpline && current.size() > 3;
    if (canClose)
        closing = current.front().GetPosition();
    const stSnapTargets targets{m_OwnSnapPoints, m_SketchSnapPoints, canClose ? &closing : nullptr};
    return UpdateSnapPoint(m_SnapPoint, targets, ProjectorOf(*view), x, y, SnapRadius);
}

// The pick image names the spline under the cursor and its segment is then searched in that curve
// alone; without an image every spline is tested on screen. The result is an ordinal among the
// splines, not an index: in point, spline, point, spline the second spline has ordinal 1 and index
// 3.
bool cSketchOnScanEditor::UpdateHoveredSpline(std::int32_t x, std::int32_t y)
{
    const cZDWTransformation* view = m_Context.GetActiveView();
    if (!view)
        return false;
    const tScreenProjector project = ProjectorOf(*view);
    const stPixel cursor{x, y};
    std::int32_t result = -1;
    std::uint32_t id = 0;
    const bool fromImage = m_Context.ReadPickImage(x, y, id);
    if (fromImage)
    {
        if (id != 0)
            result = static_cast<std::int32_t>(id - FirstSplineId);
    }
    else
    {
        std::int32_t ordinal = 0;
        for (const cPrimitive& entry : m_Sketch)
        {
            if (entry.type != cPrimitive::TypeSpline)
                continue;
            tVector3d point;
            const std::int32_t segment =
                FindNearestSegmentOnScreen(entry.polyline, cursor, project, HoverTolerance, &point);
            if (segment >= 0)
            {
                result = ordinal;
                m_HoveredSegment = segment;
                m_HoveredCurvePoint = point;
            }
            ++ordinal;
        }
    }
    // True even if the same spline stays hovered, because the circle drawn on the curve moves
    // along it with the cursor.
    const bool changed = result != -1 || m_HoveredSpline != -1;
    m_HoveredSpline = result;
    if (fromImage && result != -1)
    {
        const std::int32_t index = FindSplineIndex(m_Sketch, result);
        // No spline in the sketch has the ordinal read from the image, so the hover is dropped.
        if (index < 0)
            m_HoveredSpline = -1;
        else
            m_HoveredSegment = FindNearestSegmentOnScreen(m_Sketch[static_cast<std::size_t>(index)].polyline, cursor,
                                                          project, HoverTolerance, &m_HoveredCurvePoint);
    }
    return changed;
}

void cSketchOnScanEditor::RebuildAndRecolour(cPrimitive& spline)
{
    // The curve comes first because its vertices are coloured too, and the rebuild replaces them.
    m_Context.RebuildSplinePreview(spline);
    m_Context.RecolourEntry(spline);
}

// Call this before the edit. The copy is deselected but the live sketch is not, since
// DeleteSelection still needs the selected points after taking its snapshot.
void cSketchOnScanEditor::PushUndoSnapshot()
{
    m_UndoStack.push_back(m_Sketch);
    DeselectAllPrimitivePoints(m_UndoStack.back());
}

void cSketchOnScanEditor::AfterSketchEdit()
{
    CollectOwnSnapPoints();
    m_Context.InvalidatePickImage();
    m_Context.RedrawView();
}

void cSketchOnScanEditor::OnMouseMove(std::int32_t x, std::int32_t y, std::int32_t)
{
    if (m_Context.IsRedrawDeferred())
    {
        m_LastMouse = {x, y};
        return;
    }
    if (!m_bButtonDown)
    {
        // The image is brought up to date before UpdateHoveredSpline reads it.
        m_Context.UpdatePickImage();
        const bool hoverChanged = m_Mode == ModeModify && UpdateHoveredSpline(x, y);
        const bool snapChanged = FindSnapPoint(x, y);
        // A snap wins over a hover: no circle is drawn on the curve, and a double click inserts no
        // point there.
        if (!IsUndefinedPoint(m_SnapPoint))
            m_HoveredSpline = -1;
        if (m_Mode == ModeCreateSpline && !m_CurrentSpline.points.empty())
        {
            // The following point goes to the snap point if there is one, else to the scan under
            // the cursor, else to the view plane.
            tVector3d target = ViewPlanePoint(x, y);
            if (!IsUndefinedPoint(m_SnapPoint))
                target = m_SnapPoint;
            else if (const tVertex<float> hit = m_Context.PickPointOnScan(x, y); IsHit(hit))
                target = tVector3d(hit.GetPosition());
            m_CurrentSpline.points.back() = ThroughFloats(target);
            RebuildAndRecolour(m_CurrentSpline);
        }
        // In the create modes the cursor circle or the following point moves with every event; in
        // Modify mode a repaint is needed only when the hover or snap changed.
        if (m_Mode != ModeModify || hoverChanged || snapChanged)
            m_Context.RedrawView();
    }
    else if (m_Mode == ModeModify && !m_EditState.dragging)
    {
        // startX is -1 until a grab succeeds, so a press beside any point tries again at each
        // further move.
        if (m_EditState.startX == -1)
        {
            FindSnapPoint(x, y);
            GrabPointsAt(m_Sketch, m_SnapPoint, m_EditState);
            if (!m_EditState.entries.empty())
            {
                m_EditState.startX = x;
                m_EditState.startY = y;
                SetUndefinedPoint(m_SnapPoint);
            }
        }
        else if ((std::abs(x - m_EditState.startX) > DragThreshold ||
                  std::abs(y - m_EditState.startY) > DragThreshold) &&
                 !m_EditState.entries.empty())
            StartDrag();
    }
    // Not an else branch: StartDrag may have set the flag just above, and the points then move in
    // this same event.
    if (m_bButtonDown && m_EditState.dragging)
        DragTo(x, y);
    m_LastMouse = {x, y};
}

void cSketchOnScanEditor::StartDrag()
{
    const cZDWTransformation* view = m_Context.GetActiveView();
    if (!view)
        return;
    // The view matrix is kept for the whole drag, because the depths measured here are valid only
    // with the matrix DragTo uses to place the points.
    view->GetMatrix(m_DragView);
    for (stPointEditEntry& entry : m_EditState.entries)
        entry.depth = m_DragView.TransformPoint(GrabbedPoint(m_Sketch, entry).GetPosition()).z;
    m_EditState.dragging = true;
    DeselectAllPrimitivePoints(m_Sketch);
    // The snapshot is taken before any point has moved, so Undo brings back the positions from
    // before the drag.
    PushUndoSnapshot();
}

void cSketchOnScanEditor::DragTo(std::int32_t x, std::int32_t y)
{
    // The own snap targets are not collected again until release, so during the drag they still
    // hold the positions from before it.
    FindSnapPoint(x, y);
    const tVector3d underCursor = ViewPlanePoint(x, y);
    tVector3d target = underCursor;
    bool onTarget = false;
    if (!IsUndefinedPoint(m_SnapPoint))
    {
        target = tVector3d(tVector3f(m_SnapPoint));
        onTarget = true;
    }
    else if (const tVertex<float> hit = m_Context.PickPointOnScan(x, y); IsHit(hit))
    {
        target = tVector3d(hit.GetPosition());
        onTarget = true;
    }
    // A set, so a spline with several grabbed points is rebuilt once, after all of them have
    // moved. A closed spline grabbed where its first and last points meet has two entries but
    // needs one rebuild.
    std::set<std::int32_t> splines;
    for (const stPointEditEntry& entry : m_EditState.entries)
    {
        // On a snap point or the scan all grabbed points meet at the target; elsewhere each one
        // keeps its own view depth and moves parallel to the screen.
        const tVector3d position = onTarget ? target : PointAtViewDepth(m_DragView, underCursor, entry.depth);
        GrabbedPoint(m_Sketch, entry).SetPosition(position);
        if (m_Sketch[static_cast<std::size_t>(entry.primitive)].type == cPrimitive::TypeSpline)
            splines.insert(entry.primitive);
    }
    for (std::int32_t index : splines)
        RebuildAndRecolour(m_Sketch[static_cast<std::size_t>(index)]);
    m_Context.RedrawView();
}

void cSketchOnScanEditor::OnLeftButtonDown(std::int32_t x, std::int32_t y, std::int32_t)
{
    m_bButtonDown = true;
    if (m_Mode == ModeCreatePoints)
        AddPointAt(x, y);
    else if (m_Mode == ModeCreateSpline)
    {
        FindSnapPoint(x, y);
        tVector3d point = m_SnapPoint;
        if (IsUndefinedPoint(point))
        {
            const tVertex<float> hit = m_Context.PickPointOnScan(x, y);
            // On a miss the point stays undefined, and the click places nothing.
            point = IsHit(hit) ? tVector3d(hit.GetPosition()) : m_SnapPoint;
        }
        if (!IsUndefinedPoint(point))
        {
            auto& points = m_CurrentSpline.points;
            const tVertex<double> placed = ThroughFloats(point);
            // The list ends with a point that follows the cursor. The first click at A gives A, A;
            // a click at B overwrites the follower and adds a new one, giving A, B, B.
            if (points.empty())
                points.push_back(placed);
            else
                points.back() = placed;
            points.push_back(placed);
            RebuildAndRecolour(m_CurrentSpline);
            m_Context.RedrawView();
        }
    }
    m_LastMouse = {x, y};
}

void cSketchOnScanEditor::AddPointAt(std::int32_t x, std::int32_t y)
{
    const tVertex<float> hit = m_Context.PickPointOnScan(x, y);
    // Leaving before the snapshot keeps a click beside the scan from adding an empty undo step.
    if (!IsHit(hit))
        return;
    PushUndoSnapshot();
    cPrimitive point;
    point.type = cPrimitive::TypePoint;
    point.vertex[0].SetPosition(tVector3d(hit.GetPosition()));
    m_Sketch.push_back(point);
    CollectOwnSnapPoints();
    m_Context.RedrawView();
}

void cSketchOnScanEditor::OnLeftButtonUp(std::int32_t x, std::int32_t y, std::int32_t)
{
    // Cleared first so that IsDragging is already false when InvalidatePickImage is called below;
    // the page does not draw the image during a drag.
    m_bButtonDown = false;
    if (m_EditState.dragging)
    {
        // With a snap point, the last DragTo has already put the points on their target.
        if (IsUndefinedPoint(m_SnapPoint))
            DropDraggedPointsOnScan(x, y);
        SetUndefinedPoint(m_SnapPoint);
        CollectOwnSnapPoints();
        m_Context.InvalidatePickImage();
    }
    else if (m_Mode == ModeModify)
    {
        FindSnapPoint(x, y);
        SelectPrimitivePointsNear(m_Sketch, m_SnapPoint, SelectTolerance);
        SetUndefinedPoint(m_SnapPoint);
    }
    // The reset comes after the drop, which still walks the grabbed entries.
    ResetPointEditState(m_EditState);
    m_Context.RedrawView();
    m_LastMouse = {x, y};
}

// With a scan hit under the cursor all grabbed points go there. Otherwise each moves to the scan
// point closest to itself, or stays where it was dragged if none is found.
void cSketchOnScanEditor::DropDraggedPointsOnScan(std::int32_t x, std::int32_t y)
{
    if (!m_Context.GetActiveView())
        return;
    const tVertex<float> hit = m_Context.PickPointOnScan(x, y);
    bool anyDropped = false;
    for (const stPointEditEntry& entry : m_EditState.entries)
    {
        tVertex<double>& point = GrabbedPoint(m_Sketch, entry);
        tVector3d closest;
        if (IsHit(hit))
            closest = tVector3d(hit.GetPosition());
        else if (!m_Context.FindClosestScanPoint(point.GetPosition(), closest))
            continue;
        point.SetPosition(closest);
        anyDropped = true;
        cPrimitive& primitive = m_Sketch[static_cast<std::size_t>(entry.primitive)];
        if (primitive.type == cPrimitive::TypeSpline)
            RebuildAndRecolour(primitive);
        else
            m_Context.RecolourEntry(primitive);
    }
    if (anyDropped)
        m_Context.RecolourSketch(m_Sketch);
}

void cSketchOnScanEditor::OnLeftButtonDoubleClick(std::int32_t x, std::int32_t y, std::int32_t)
{
    if (m_Mode == ModeCreateSpline)
    {
        std::vector<tVertex<double>> distinct;
        // Merging removes the following point, which still sits on the last placed one. A click at
        // A and a double click at B leave A, B, B, which becomes A, B and is stored; a single
        // distinct point is discarded without a snapshot.
        CollectDistinctPoints(m_CurrentSpline.points, distinct, FinishTolerance);
        m_CurrentSpline.points = std::move(distinct);
        if (m_CurrentSpline.points.size() > 1)
        {
            PushUndoSnapshot();
            RebuildAndRecolour(m_CurrentSpline);
            m_Sketch.push_back(m_CurrentSpline);
        }
        m_CurrentSpline.points.clear();
        ClearPolyline(m_CurrentSpline.polyline);
        CollectOwnSnapPoints();
        m_Context.RedrawView();
    }
    else if (m_Mode == ModeModify && m_HoveredSpline >= 0)
        InsertSplinePoint(x, y);
}

void cSketchOnScanEditor::InsertSplinePoint(std::int32_t x, std::int32_t y)
{
    if (!IsUndefinedPoint(m_SnapPoint) || IsUndefinedPoint(m_HoveredCurvePoint) || m_HoveredSpline < 0 ||
        static_cast<std::size_t>(m_HoveredSpline) >= m_Sketch.size())
        return;
    if (const std::int32_t index = FindSplineIndex(m_Sketch, m_HoveredSpline); index >= 0)
    {
        cPrimitive& spline = m_Sketch[static_cast<std::size_t>(index)];
        // Double-clicking an existing point leaves before the snapshot, so it adds no undo step.
        if (HasSplinePointNear(spline, m_HoveredCurvePoint))
            return;
        PushUndoSnapshot();
        // The hovered point lies on the curve, which may run off the scan; a hit moves the new
        // point onto the scan, while the segment stays the one hovered.
        if (const tVertex<float> hit = m_Context.PickPointOnScan(x, y); IsHit(hit))
            m_HoveredCurvePoint = tVector3d(hit.GetPosition());
        if (::InsertSplinePoint(spline, m_HoveredSegment, m_HoveredCurvePoint))
            RebuildAndRecolour(spline);
    }
    m_HoveredSpline = -1;
    SetUndefinedPoint(m_SnapPoint);
    AfterSketchEdit();
}

bool cSketchOnScanEditor::DeleteSelection()
{
    if (!HasSelectedPrimitivePoint(m_Sketch))
        return false;
    PushUndoSnapshot();
    // The host's delete may come while a drag holds indices into the entries.
    ResetPointEditState(m_EditState);
    // The returned indices refer to the sketch as it stands after the deletion and name the
    // entries whose curves must be rebuilt.
    for (std::size_t index : DeleteSelectedSketchPoints(m_Sketch))
        RebuildAndRecolour(m_Sketch[index]);
    AfterSketchEdit();
    return true;
}

bool cSketchOnScanEditor::Undo()
{
    if (m_Mode == ModeCreateSpline && !m_CurrentSpline.points.empty())
    {
        // The point before the removed follower now follows the cursor. From A, B and the
        // follower, A and B remain, and the next move overwrites B.
        m_CurrentSpline.points.pop_back();
        RebuildAndRecolour(m_CurrentSpline);
        m_Context.RedrawView();
        return true;
    }
    if (m_UndoStack.empty())
        return false;
    m_Sketch = std::move(m_UndoStack.back());
    m_UndoStack.pop_back();
    // A grab made before refers to entries the snapshot may not have.
    ResetPointEditState(m_EditState);
    DeselectAllPrimitivePoints(m_Sketch);
    CollectOwnSnapPoints();
    // The snapshot carries the colours it had when taken, and the tolerance or the scale may have
    // changed since.
    m_Context.RecolourSketch(m_Sketch);
    m_Context.InvalidatePickImage();
    m_Context.RedrawView();
    return true;
}

void cSketchOnScanEditor::RemoveLast()
{
    auto& points = m_CurrentSpline.points;
    if (points.empty())
        return;
    points.pop_back();
    // A single remaining point would be a follower with no placed point before it, so the spline
    // starts afresh.
    if (points.size() == 1)
        points.clear();
    RebuildAndRecolour(m_CurrentSpline);
    m_Context.RedrawView();
}

void cSketchOnScanEditor::Finish()
{
    // Two points are one placed point and its follower, too few for a curve. With A, B and the
    // follower, the follower is dropped and A, B go on to be stored.
    if (m_CurrentSpline.points.size() <= 2)
        return;
    m_CurrentSpline.points.pop_back();
    // Finishing shares the double click's path; its spline branch does not read the coordinates,
    // so zeros will do.
    OnLeftButtonDoubleClick(0, 0, 0);
}
