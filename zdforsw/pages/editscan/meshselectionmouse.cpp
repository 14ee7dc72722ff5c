// The Edit Scan Data page in the view: the pick image, the mouse (the clipping box while it is
// active, the selection tools otherwise) and the drawing passes.
#include "appkernel/core/mesh/cmesh.h"
#include "platform/win32/capture.h"
#include "render/pageoverlays/selectionboxoverlay.h"
#include "render/pick/pickpixels.h"
#include "render/pick/selectionboxpick.h"
#include "render/pick/triangleidimage.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Bits of the flags argument that the host passes with its mouse events.
constexpr long kShift = 4;
constexpr long kCtrl = 8;

// The id under a pixel of the view's image; false without an image or outside it.
bool ReadImagePickId(cGDIPImage& image, long x, long y, std::uint32_t& id)
{
    const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    if (!bits)
        return false;
    const stPickPixels pixels{bits, image.GetWidth(), image.GetHeight(), image.GetStride()};
    // The result is kept in a variable so that the image is unlocked whether or not the pixel
    // could be read.
    const bool read = ReadPickId(pixels, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), id);
    image.UnlockBits();
    return read;
}

// Yields a null handle when there is no view or no host view behind it.
HWND ViewWindow(CDocView* view)
{
    long long window = 0;
    if (view && view->GetHostView())
        view->GetHostView()->GetViewHWnd(&window);
    return reinterpret_cast<HWND>(window);
}
} // namespace

// Redraws the ids only when the image is stale or missing. While the box is active the image holds
// the ids of its handles, otherwise those of the mesh's triangles, so switching between the two
// needs the stale flag set.
void CPMPMeshSelectionPage::RefreshPickImage()
{
    IZDDocument* controller = GetController();
    CDocView* view = controller ? controller->GetActiveDocView() : nullptr;
    // A view that holds no image yet (nothing has changed since the page opened) needs one too.
    if (!view || (!m_bPickImageStale && view->HasOffscreenImage()))
        return;
    DrawViewIfNeverDrawn(*view);
    // Returning here leaves the stale flag set, so the next pick tries again.
    if (!view->BeginGL())
        return;
    const cScene::stClippingBox& box = controller->GetScene().GetClippingBox();
    if (box.IsActive())
    {
        // While a handle is dragged the image keeps the handles it had when the button went down.
        if (!m_bButtonHeld)
            DrawSelectionBoxHandlePickGL(box, view->GetTransformation());
    }
    else if (m_pTargetMesh)
        DrawTriangleIdImageGL(m_pTargetMesh, true);
    view->EndGL();
    m_bPickImageStale = false;
}

// Stores the id in m_nPickedId, with 0 for no hit, and returns whether it differs from the
// previous pick.
bool CPMPMeshSelectionPage::PickIdUnderCursor(long x, long y)
{
    RefreshPickImage();
    IZDDocument* controller = GetController();
    CDocView* view = controller ? controller->GetActiveDocView() : nullptr;
    std::uint32_t id = 0;
    // A pick that fails names nothing rather than the triangle of an earlier click.
    if (!view || !view->HasOffscreenImage() || !ReadImagePickId(*view->GetImage(), x, y, id))
        id = 0;
    const bool changed = id != m_nPickedId;
    m_nPickedId = id;
    return changed;
}

// With the button up this only highlights the handle under the cursor; with it down it drags that
// handle by the distance moved since the last event.
void CPMPMeshSelectionPage::BoxMouseMove(IZDDocument& controller, long x, long y)
{
    cScene::stClippingBox& box = controller.GetScene().GetClippingBox();
    CDocView* view = controller.GetActiveDocView();
    if (!m_bButtonHeld)
    {
        RefreshPickImage();
        std::uint32_t id = 0;
        if (view && view->HasOffscreenImage())
            ReadImagePickId(*view->GetImage(), x, y, id);
        // An id of 0 is passed on as well, so leaving a handle drops its highlight. The view is
        // refreshed only when the hovered handle changes.
        if (box.SetHoveredHandle(id))
            RefreshView(2);
        return;
    }
    if (!view)
        return;
    // The drag is the difference of two screen points taken into world space: from (10, 0, 0) to
    // (12, 0, 0) gives a displacement of (2, 0, 0). It is incremental, so the caller must move
    // m_ptLastDrag on after each event.
    tVector3d from, to;
    view->GetTransformation().ScreenToWorld(m_ptLastDrag.x, m_ptLastDrag.y, from);
    view->GetTransformation().ScreenToWorld(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), to);
    const float displacement[3] = {float(to.x - from.x), float(to.y - from.y), float(to.z - from.z)};
    if (!box.DragHandle(displacement))
        return;
    UpdateHostBox(controller, false);
    // While the flag is set, OnMouseEvent10 merely records the cursor, so a move that arrives
    // during the refresh cannot start another drag step. The earlier value is put back afterwards
    // rather than a plain false.
    const bool deferred = m_pAddin->IsMouseEventHandled();
    m_pAddin->SetMouseEventHandled(true);
    RefreshView(0);
    m_pAddin->SetMouseEventHandled(deferred);
    m_bBoxDragged = true;
}

void CPMPMeshSelectionPage::OnMouseEvent10(long x, long y, long flags)
{
    if (!GetActiveModel())
        return;
    const POINT cursor{LONG(x), LONG(y)};
    // Another handler has claimed the mouse: the position is kept up to date, but nothing is
    // selected or dragged.
    if (m_pAddin && m_pAddin->IsMouseEventHandled())
    {
        m_LastMousePoint = cursor;
        return;
    }
    IZDDocument* controller = GetController();
    if (controller && controller->GetScene().GetClippingBox().IsActive())
    {
        BoxMouseMove(*controller, x, y);
        // Must follow BoxMouseMove, which measures the drag from the previous position.
        m_ptLastDrag = cursor;
        m_LastMousePoint = cursor;
        return;
    }
    // The brush outline follows the cursor, so brush mode refreshes on each move even when
    // SelectionMouseMove reports no change.
    const bool brushing = m_nSelectionMode == SelectionBrush;
    // The rubber band, the lasso and the brush outline are drawn over the stored frame; only the
    // wand's sensitivity changes the selection and so the scene.
    if (SelectionMouseMove(x, y, flags) || brushing)
        RefreshView(m_nSelectionMode == SelectionWand ? 0 : 2);
}

void CPMPMeshSelectionPage::OnMouseEvent2(long x, long y, long flags)
{
    if (!GetActiveModel())
        return;
    m_ptLastDrag = POINT{LONG(x), LONG(y)};
    IZDDocument* controller = GetController();
    if (controller && controller->GetScene().GetClippingBox().IsActive())
    {
        m_bButtonHeld = true;
        m_bUnselect = (flags & kShift) != 0;
        // Capture keeps the moves and the button release coming to the view when the cursor leaves
        // it in the middle of a drag.
        SetCapture(ViewWindow(controller->GetActiveDocView()));
        return;
    }
    SelectionLButtonDown(x, y, flags);
}

// Ends a box drag while the box is active. Otherwise it completes a selection: a plain wand click
// is handled here through the pick image, and the other tools, or the wand with Ctrl held, go to
// SelectionLButtonUp.
void CPMPMeshSelectionPage::OnMouseEvent3(long x, long y, long flags)
{
    if (!GetActiveModel())
        return;
    IZDDocument* controller = GetController();
    if (controller && controller->GetScene().GetClippingBox().IsActive())
    {
        m_bButtonHeld = false;
        ReleaseCapture();
        // The full refresh follows only a real drag; a click that moved no handle costs no redraw.
        if (m_bBoxDragged)
        {
            RefreshView(0);
            m_bBoxDragged = false;
        }
        return;
    }
    CDocView* view = controller ? controller->GetActiveDocView() : nullptr;
    if (m_nSelectionMode == SelectionWand && !(flags & kCtrl))
    {
        m_bButtonHeld = false;
        PickIdUnderCursor(x, y);
        cMesh* mesh = m_pTargetMesh ? m_pTargetMesh->GetMesh() : nullptr;
        // Ids run from 1 to the triangle count and the index is one less. In a mesh of 5
        // triangles, id 5 is triangle 4, while 0 means no hit and 6 is rejected.
        if (mesh && m_nPickedId > 0 && m_nPickedId <= mesh->GetTriangleCount())
        {
            cMeshTriangle* picked = mesh->GetTriangle(m_nPickedId - 1);
            // A hidden triangle cannot seed the wand.
            if (picked->IsVisible())
            {
                SetWandSeed(picked);
                WandSelect(false);
                m_pTargetMesh->InvalidateStatus();
            }
        }
        RedrawViews();
    }
    else if (SelectionLButtonUp(x, y, flags, view))
        RedrawDocument(); // one repaint shows the new selection: a second would draw the scan again
    // Reached only with the box inactive, so this finishes a drag whose box was switched off
    // before the button came up.
    if (m_bBoxDragged)
    {
        RefreshView(0);
        m_bBoxDragged = false;
    }
}

void CPMPMeshSelectionPage::OnMouseEvent1(long x, long y, long)
{
    if (!GetActiveModel())
        return;
    IZDDocument* controller = GetController();
    // A double click means nothing to the box, and the selection tools are out of use while it is
    // active.
    if (controller && controller->GetScene().GetClippingBox().IsActive())
        return;
    if (SelectionLButtonDblClk(x, y, controller ? controller->GetActiveDocView() : nullptr))
        RedrawDocument();
}

void CPMPMeshSelectionPage::Draw(int pass, const cZDWTransformation& view)
{
    // Draws in pass 2 alone, and only while the page is active.
    if (!m_bActive || pass != 2)
        return;
    IZDDocument* controller = GetController();
    if (controller && controller->GetScene().GetClippingBox().IsActive())
        DrawMeshSelectionBoxGL(controller->GetScene().GetClippingBox(), view, false);
    else
        DrawSelectionFeedback(!GetWidget().IsDragging());
}

// No brush stroke is drawn while the mouse is claimed, which includes the refresh inside a box
// drag.
bool CPMPMeshSelectionPage::WantsScreenOverlay() { return !(m_pAddin && m_pAddin->IsMouseEventHandled()); }

void CPMPMeshSelectionPage::DrawScreenOverlay(cOverlayGraphics& graphics)
{
    // Tested again here, so a direct call obeys the same condition.
    if (WantsScreenOverlay())
        DrawBrushStroke(graphics);
}
