// The manipulator of the Align Interactively page in its Interactive mode: hovering picks the
// handle under the mouse from the view's pick image, and a drag on a handle moves the scan step by
// step, scaled by the drag strength, with one undo snapshot for the whole drag.
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include <cmath>

#include "render/glstateguards.h"
#include "render/overlay/axistripod.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr int kOverlayPass = 2;
// A step whose rotation part is further than this from determinant magnitude 1 is not rigid.
constexpr double kRigidTolerance = 0.001;

} // namespace

void CPMPAlignToCADPage::OnLeftButtonDown(long x, long y, long keyFlags)
{
    if (IsManipulatorMode())
    {
        m_LastMousePoint = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
        m_bLeftButtonDown = true;
        if (CDocView* view = ActiveDocView())
            m_Widget.BeginDrag(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), view->GetTransformation());
        return;
    }
    PickPointAt(x, y, keyFlags);
}

void CPMPAlignToCADPage::OnMouseMove(long x, long y, long keyFlags)
{
    if (IsManipulatorMode())
    {
        if (!m_bLeftButtonDown)
        {
            RefreshWidgetPickImage();
            CDocView* view = ActiveDocView();
            if (m_pAddin && !m_pAddin->IsMouseEventHandled() && keyFlags >= 0 && view && view->HasOffscreenImage() &&
                PickWidgetHandle(x, y, *view->GetImage()))
                RefreshView(2);
        }
        else
            DragStep(x, y);
    }
    m_LastMousePoint = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

void CPMPAlignToCADPage::OnLeftButtonUp(long, long, long)
{
    m_bLeftButtonDown = false;
    m_Widget.EndDrag();
    if (!m_bDragInProgress)
        return;
    if (m_pTargetMesh)
        m_pTargetMesh->InvalidateStatus();
    m_bDragInProgress = false;
    if (m_pAddin)
        m_pAddin->SetMouseEventHandled(false);
    RefreshView(0);
}

void CPMPAlignToCADPage::DragStep(long x, long y)
{
    tVector3d now, before;
    m_ViewTransformation.ScreenToWorld(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), now);
    m_ViewTransformation.ScreenToWorld(m_LastMousePoint.x, m_LastMousePoint.y, before);
    tVector3f d(now - before);
    // A ring turns by the angle the mouse sweeps about the centre: only the strength scales it,
    // not the world length of the movement.
    if (m_Widget.IsDragging() && !m_Widget.IsAxisHandleActive(false) && !m_Widget.IsScaleHandleActive())
        d.Normalize();
    d = d * (static_cast<float>(m_DragStrength) / 100.0f);

    const tMatrix34d placement = m_Widget.GetPlacement();
    if (m_Widget.IsDragging() && m_Widget.ComputeDrag(d, tVector3f(float(x), float(y), 0.0f), m_ViewTransformation) &&
        !m_bDragInProgress)
    {
        SaveUndo(m_pTargetMesh ? kUndoMesh : kUndoCloudPlacement);
        m_bDragInProgress = true;
        ClearPickedPoints();
    }
    if (!m_bDragInProgress)
        return;

    tMatrix34d step;
    const tMatrix34d& result = m_Widget.GetStepResult();
    if (m_Widget.IsAxisHandleActive(false))
        step.SetTranslation(result.GetTranslation() - placement.GetTranslation());
    else
    {
        tMatrix34d inverse = placement;
        inverse.Invert();
        step = placement * result * inverse;
    }
    if (std::abs(std::abs(step.Determinant()) - 1.0) < kRigidTolerance && !step.IsIdentity(0.0))
        MoveScan(step, ActiveController());
    ShowWidget(false);
    if (m_pAddin)
        m_pAddin->SetMouseEventHandled(true);
    RefreshView(0);
    if (m_pAddin)
        m_pAddin->SetMouseEventHandled(false);
    // The next step starts where this one ended.
    m_Widget.BeginDrag(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), m_ViewTransformation);
}

void CPMPAlignToCADPage::RefreshWidgetPickImage()
{
    if (!m_bPickImageStale)
        return;
    CDocView* view = ActiveDocView();
    if (view && !(m_bLeftButtonDown && !m_bDragInProgress) && view->BeginGL())
    {
        // With a reference the manipulator is not offered: the image holds no handle.
        if (!m_bReferenceValid && m_Widget.IsShown())
        {
            const cGLEnableState depth(GL_DEPTH_TEST, false);
            const cGLEnableState lighting(GL_LIGHTING, false);
            m_Widget.DrawPickImage(view->GetTransformation());
        }
        view->EndGL();
    }
    m_bPickImageStale = false;
}

void CPMPAlignToCADPage::DrawManipulator(int pass, const cZDWTransformation& view) const
{
    if (pass != kOverlayPass || !m_bActive || !IsManipulatorMode())
        return;
    if (m_bReferenceValid)
    {
        DrawAxisTripodGL(m_ReferenceFrame, view, kTripodPixels, 5.0f);
        return;
    }
    if (m_Widget.IsActive() && m_Widget.IsShown() && (!m_bDragInProgress || m_Widget.IsDragging()))
    {
        const cGLEnableState depth(GL_DEPTH_TEST, false);
        const cGLEnableState lighting(GL_LIGHTING, false);
        m_Widget.Draw(view);
    }
}
