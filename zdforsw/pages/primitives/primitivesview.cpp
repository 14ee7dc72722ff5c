// The Extract Primitives page in the view: the symmetry plane's manipulator and its fine
// adjustment, the pick image, the mouse driving the selection tools and the manipulator, and the
// page's drawing.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "pagegeometry/primitives/symmetryplaneadjustment.h"
#include "platform/win32/capture.h"
#include "polylines/geometryutilities.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "render/glmatrixscope.h"
#include "render/glstateguards.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/pageoverlays/meshoverlays.h"
#include "render/pick/triangleidimage.h"
#include "render/scene/glshapes.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// The Shift bit in the mouse flags, with the same value as Windows' MK_SHIFT.
constexpr long kShift = 4;
constexpr float kMirroredPointSize = 3.5f;
constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF keeps red in the lowest byte, so this is red and green together, not cyan.
constexpr COLORREF kYellow = 0x00FFFF;
// Handles numbered from here on are rings and turn the plane; DragManipulator treats lower numbers
// as moves.
constexpr int kFirstRingHandle = 10;

// Dragging and fine adjustment both place the plane through here, so the shape's change call
// follows each placement.
void SetPlaneFromFrame(ZD_Plane& plane, const tMatrix34d& frame)
{
    PlaceSymmetryPlane(plane, frame);
    plane.OnChanged();
}

tVector3f ToFloat(const tVector3d& v) { return tVector3f(float(v.x), float(v.y), float(v.z)); }
} // namespace

// Fits the manipulator to the current symmetry plane, or switches it off without one. Fits and
// fine adjustments pass true for reset; steps within a drag pass false.
void CPMPPrimitivesPage::ShowWidget(bool reset)
{
    ZD_Plane* plane = GetSymmetryPlane();
    m_PageWidget.SetShown(plane != nullptr);
    if (!plane)
    {
        // Hiding is not enough: OnMouseEvent2 tests only whether the manipulator is active before
        // it begins a drag.
        m_PageWidget.Deactivate();
        return;
    }
    m_PageWidget.SetOrientationMode(0);
    const cPlane& p = plane->GetPlane();
    // Its arrows lie in the plane, the second along the plane's X direction; its rings turn it.
    tMatrix34d orientation;
    // Built at the origin because it carries the orientation alone; the position is given to
    // SetFrame below.
    BuildLocalFrame(orientation, tVector3d(0.0, 0.0, 0.0), p.normal, p.xDirection);
    m_PageWidget.SetOrientationFrame(orientation);
    m_PageWidget.SetScaleHandlesShown(false);
    m_PageWidget.SetRingsShown(true);
    m_PageWidget.SetPlaneHandlesShown(false);
    if (CDocView* view = ActiveView())
        m_PageWidget.SetFrame(ToFloat(p.origin), view->GetTransformation(), reset);
}

// The boxes' values are applied to m_SymmetryFrame, not to the plane's present pose, so edits
// replace each other instead of adding up. Changing the offset from 2 to 3 puts the plane 3 from
// its base, not 5.
void CPMPPrimitivesPage::ApplyFineAdjustment()
{
    ZD_Plane* plane = GetSymmetryPlane();
    if (!plane)
        return;
    const tMatrix34d frame =
        AdjustSymmetryFrame(m_SymmetryFrame, ReadNumber(m_iRotation[0]), ReadNumber(m_iRotation[1]),
                            ReadNumber(m_iRotation[2]), ReadNumber(m_iOffset));
    // The old bodies must go first, since BuildPreviewBodies does not empty the list before it
    // makes new ones.
    ClearPreview();
    SetPlaneFromFrame(*plane, frame);
    ShowWidget(true);
    BuildPreviewBodies();
    ShowPreviewBodies();
    m_bDeviationUpToDate = false;
    if (m_bDeviationShown)
        ComputeDeviation(m_Tolerance);
    Redraw();
}

// Moves the plane by one drag step and makes the new pose the base for fine adjustment.
void CPMPPrimitivesPage::DragSymmetryPlane(const tMatrix34d& step)
{
    ZD_Plane* plane = GetSymmetryPlane();
    if (!plane)
        return;
    ClearPreview();
    // The step multiplies from the left because it is expressed in the space the plane lies in,
    // not in the plane's own axes.
    const tMatrix34d frame = step * SymmetryPlaneFrame(*plane);
    SetPlaneFromFrame(*plane, frame);
    // The base frame moves to the dragged pose below, so the boxes start again from zero. A 10
    // left in one of them would be applied a second time at the next edit.
    for (IPropertyManagerPageNumberbox* box : {m_iRotation[0].p, m_iRotation[1].p, m_iRotation[2].p, m_iOffset.p})
        if (box)
            box->put_Value(0.0);
    m_SymmetryFrame = SymmetryPlaneFrame(*plane);
    ShowWidget(false);
    BuildPreviewBodies();
    ShowPreviewBodies();
    ClearHostSelection();
    m_bDeviationUpToDate = false;
    if (m_bDeviationShown)
    {
        ComputeDeviation(m_Tolerance);
        if (cMeshObject* mesh = GetTargetMesh())
            mesh->InvalidateStatus();
    }
    Redraw();
}

// The manipulator is drawn after the triangles, into the same image. If drawing cannot begin, the
// image stays marked stale and the next PickAt tries again.
void CPMPPrimitivesPage::RenderPickImage(CDocView& view)
{
    if (!view.BeginGL())
        return;
    DrawTriangleIdImageGL(GetTargetMesh(), true);
    if (m_PageWidget.IsShown() && m_PageWidget.IsActive())
        m_PageWidget.DrawPickImage(view.GetTransformation());
    view.EndGL();
    m_bPickImageStale = false;
}

// The result tells whether the value under the pointer has changed, not whether something was hit.
// Going from triangle value 17 to empty space stores 0 and returns true; staying on 17 returns
// false.
bool CPMPPrimitivesPage::PickAt(long x, long y)
{
    CDocView* view = ActiveView();
    if (!view)
        return false;
    if (m_bPickImageStale || !view->HasOffscreenImage())
        RenderPickImage(*view);
    std::uint32_t colour = 0;
    const cLockedPickImage locked(view->HasOffscreenImage() ? view->GetImage() : nullptr);
    cMeshObject* mesh = GetTargetMesh();
    // A scan with more triangles than the image can number would read some as others.
    const bool countable = !mesh || !mesh->GetMesh() || mesh->GetMesh()->GetTriangleCount() <= kMaxTrianglePickId;
    if (!countable || !ReadPickId(locked.Pixels(), std::int32_t(x), std::int32_t(y), colour))
        colour = 0;
    const bool changed = colour != m_LastPickColour;
    m_LastPickColour = colour;
    return changed;
}

// Adds a cube around the placed centre whose half side is half the box's diagonal, so turning the
// scan cannot push it out. A box of 6 by 8 by 0 has a diagonal of 10 and gives a cube reaching 5
// each way.
void CPMPPrimitivesPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    cMeshObject* mesh = GetTargetMesh();
    const tAlignedBBox<float>* scan = m_bActive && mesh ? mesh->GetBoundingBox() : nullptr;
    if (!scan || !scan->IsValid())
        return;
    const tVector3d low(scan->min.x, scan->min.y, scan->min.z), high(scan->max.x, scan->max.y, scan->max.z);
    const tVector3d centre = m_ObjectPlacement.TransformPoint((low + high) * 0.5);
    const double half = (high - low).Length() * 0.5;
    box.AddDoublePoint(centre - tVector3d(half, half, half));
    box.AddDoublePoint(centre + tVector3d(half, half, half));
}

void CPMPPrimitivesPage::OnMouseEvent2(long x, long y, long flags)
{
    CDocView* view = ActiveView();
    if (!view)
        return;
    SelectionLButtonDown(x, y, flags);
    long long window = 0;
    if (view->GetHostView())
        view->GetHostView()->GetViewHWnd(&window);
    // Capture keeps the moves and the release coming when the pointer leaves the view;
    // OnMouseEvent3 gives it up.
    SetCapture(reinterpret_cast<HWND>(window));
    if (m_Kind == PrimitiveSymmetryPlane && m_PageWidget.IsActive())
        m_PageWidget.BeginDrag(std::int32_t(x), std::int32_t(y), view->GetTransformation());
    m_DragStart = POINT{LONG(x), LONG(y)};
}

// Works in small steps: each move is measured from the previous one, and the drag is then started
// afresh from the current point.
void CPMPPrimitivesPage::DragManipulator(long x, long y, CDocView& view)
{
    const cZDWTransformation& transformation = view.GetTransformation();
    tVector3d now, start;
    transformation.ScreenToWorld(std::int32_t(x), std::int32_t(y), now);
    transformation.ScreenToWorld(std::int32_t(m_DragStart.x), std::int32_t(m_DragStart.y), start);
    const bool alongAxis = m_PageWidget.IsAxisHandleActive(false);
    const tVector3d step = ScaleDragStep(now - start, m_DragStrength, alongAxis);
    // Position and orientation are read before ComputeDrag so that the step can be taken as the
    // difference between the old and the new pose.
    const tMatrix34d placement = m_PageWidget.GetPlacement();
    const tMatrix34d orientation = m_PageWidget.GetOrientationFrame();
    if (m_PageWidget.ComputeDrag(ToFloat(step), tVector3f(float(x), float(y), 0.0f), transformation))
    {
        tMatrix34d move;
        if (m_PageWidget.GetCurrentHandle() >= kFirstRingHandle)
            move = RotationStepAbout(orientation, m_PageWidget.GetStepOrientationFrame(), placement.GetTranslation());
        else
            move.SetTranslation(m_PageWidget.GetStepResult().GetTranslation() - placement.GetTranslation());
        // A step that is not rigid, or has no length, leaves the plane alone, yet the drag still
        // restarts from the new point.
        if (IsRigidStep(move) && step.Length() > 0.0)
            DragSymmetryPlane(move);
    }
    // Puts the manipulator back on the plane, also when the step was refused.
    ShowWidget(false);
    m_PageWidget.BeginDrag(std::int32_t(x), std::int32_t(y), transformation);
    m_DragStart = POINT{LONG(x), LONG(y)};
    RefreshView(0);
}

void CPMPPrimitivesPage::OnMouseEvent10(long x, long y, long flags)
{
    CDocView* view = ActiveView();
    if (!view)
        return;
    // While redraws are deferred only the pointer's position is noted.
    if (IsRedrawDeferred())
    {
        m_LastMousePoint = POINT{LONG(x), LONG(y)};
        return;
    }
    const std::int32_t mode = GetSelectionMode();
    // These tools take the mouse ahead of the manipulator. The rectangle does so only once it has
    // a start point, -1 meaning none.
    const bool gesture =
        mode == SelectionWand || mode == SelectionBrush || (mode == SelectionRectangle && m_StartPoint.x != -1);
    if (m_bButtonHeld && m_Kind == PrimitiveSymmetryPlane && !gesture && m_PageWidget.IsDragging())
    {
        m_bUnselect = (flags & kShift) != 0;
        DragManipulator(x, y, *view);
        m_LastMousePoint = POINT{LONG(x), LONG(y)};
        return;
    }
    // SelectionMouseMove stands on the left so that it runs in every mode; the brush then asks for
    // a refresh whatever it returned.
    const bool outline = SelectionMouseMove(x, y, flags) || mode == SelectionBrush;
    // The rubber band and the lasso are drawn over the stored frame; the wand's sensitivity
    // changes the selection, the brush paints its stroke into the view's overlay and a handle
    // under the pointer changes the manipulator, all of which need the whole view drawn.
    bool scene = outline && (mode == SelectionWand || mode == SelectionBrush);
    if (!m_bButtonHeld && m_PageWidget.IsShown() && m_PageWidget.IsActive())
    {
        RenderPickImage(*view);
        const cLockedPickImage locked(view->HasOffscreenImage() ? view->GetImage() : nullptr);
        // PickHandle comes first in the expression for the same reason: it must follow the pointer
        // even when the scene is to be drawn anyway.
        scene = m_PageWidget.PickHandle(std::int32_t(x), std::int32_t(y), locked.Pixels()) || scene;
    }
    if (scene || outline)
        RefreshView(scene ? 0 : 2);
}

void CPMPPrimitivesPage::OnMouseEvent3(long x, long y, long flags)
{
    // Ended before the view is looked up, so the drag does not outlive the button when there is no
    // view.
    m_PageWidget.EndDrag();
    CDocView* view = ActiveView();
    if (!view)
    {
        // SelectionLButtonUp is not reached on this path, so the held state is cleared by hand.
        m_bButtonHeld = false;
        ReleaseCapture();
        return;
    }
    ReleaseCapture();
    if (SelectionLButtonUp(x, y, flags, view))
        Redraw();
}

void CPMPPrimitivesPage::OnMouseEvent1(long x, long y, long)
{
    CDocView* view = ActiveView();
    if (view && SelectionLButtonDblClk(x, y, view))
        Redraw();
}

// Pass 0 draws the preview aids with the scene, pass 1 the manipulator, and pass 2 the selection
// tools' feedback. The first two are drawn in the scan's placement, the last is not.
void CPMPPrimitivesPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!m_bActive)
        return;
    if (pass == 0)
    {
        const cGLFrameScope placed(m_ObjectPlacement);
        // The host bodies are hidden while the map is shown, so the preview mesh takes their
        // place, see-through to leave the coloured scan readable.
        if (m_bDeviationShown)
            DrawSeeThroughMeshGL(m_PreviewMesh, kWhite, true);
        if (const auto* sphere = dynamic_cast<const ZD_Sphere*>(m_pResult.get()))
            DrawGLSphere(sphere->GetSphere().centre, sphere->GetSphere().radius,
                         m_bDeviationShown ? kWhite : COLORREF(m_PreviewColour), m_bDeviationShown, true);
        // The scan seen in the symmetry plane's mirror: where the plane is right, the mirrored
        // points fall on the scan itself.
        cMeshObject* scan = GetTargetMesh();
        if (const ZD_Plane* plane = GetSymmetryPlane(); plane && !m_bDeviationShown && scan && scan->GetMesh())
            DrawMirroredScanPointsGL(*scan->GetMesh(), plane->GetPlane(), kYellow, kMirroredPointSize);
        return;
    }
    if (pass == 2)
    {
        DrawSelectionFeedback(!IsRedrawDeferred());
        return;
    }
    if (pass != 1)
        return;
    if (m_PageWidget.IsShown() && m_PageWidget.IsActive())
    {
        const cGLFrameScope placed(m_ObjectPlacement);
        m_PageWidget.Draw(view);
    }
}

void CPMPPrimitivesPage::DrawScreenOverlay(cOverlayGraphics& graphics)
{
    if (!IsRedrawDeferred())
        DrawBrushStroke(graphics);
}
