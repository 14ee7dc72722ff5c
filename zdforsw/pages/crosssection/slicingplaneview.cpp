// The Cross Section page in the view: the slicing plane, its stack limits and the sections drawn
// over the scan, the pick image of the draggable objects, and the drags that move the plane, turn
// it about the axis or move a limit. A drag changes only the plane and the boxes; the sections
// follow when the button is released.
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "render/glstateguards.h"
#include "render/pageoverlays/sectionoverlays.h"
#include "render/pick/pickpixels.h"
#include "render/scene/glshapes.h"
#include "scene/isceneobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Both sizes are in screen pixels. Draw and RenderPickImage convert them with PixelsToWorldLength,
// so the arrow and the spheres keep their size on screen when zooming, and the area that can be
// picked matches what is drawn.
constexpr std::int32_t kArrowPixels = 150;
constexpr std::int32_t kSpherePixels = 10;
constexpr COLORREF kPlaneColour = 0x00C800;
constexpr COLORREF kHoverColour = 0x00FF00;
constexpr float kSectionPointSize = 3.6f;
constexpr float kSketchPointSize = 4.5f;
constexpr int kArrowGrid = 30;
constexpr int kClipPlanes = 5;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The rectangle moved by offset, flat in the pick id, without outline.
void DrawPickRectangle(const ST_CInteractiveSectionPlane& plane, const tVector3d& offset, std::uint32_t id)
{
    tVector3d c[4];
    plane.GetCorners(c);
    SetPickColourGL(id);
    glBegin(GL_QUADS);
    for (const tVector3d& corner : c)
        glVertex3d(corner.x + offset.x, corner.y + offset.y, corner.z + offset.z);
    glEnd();
}
} // namespace

// Adds the scan's box and, while the plane is active, its four corners, because the plane may
// reach beyond the scan. An inactive page adds nothing, and a missing object or box is passed
// over.
void CPMPCreate2DSketchPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    if (!m_bActive)
        return;
    if (ISceneObject* object = GetTargetObject())
        if (const tAlignedBBox<float>* own = object->GetBoundingBox())
            box.AddBox(*own);
    if (!m_SlicingPlane.IsActive())
        return;
    tVector3d corners[4];
    m_SlicingPlane.GetCorners(corners);
    for (const tVector3d& corner : corners)
        box.AddDoublePoint(corner);
}

// Draws each draggable object in a flat colour that is its id, over a black background that reads
// back as id 0, meaning nothing picked. The work is done only while the image is stale, which
// keeps the calls from every mouse move cheap.
void CPMPCreate2DSketchPage::RenderPickImage()
{
    if (!IsPickImageStale())
        return;
    CDocView* view = GetActiveView();
    if (!view || !view->BeginGL())
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_SlicingPlane.IsActive())
    {
        const cGLEnableState lighting(GL_LIGHTING, false);
        // Without a depth test the drawing order decides which id a pixel keeps. The plane and its
        // arrow come first and the limits after them, so a limit or its sphere wins wherever it
        // overlaps the plane on screen.
        const cGLEnableState depth(GL_DEPTH_TEST, false);
        const cGLEnableState blend(GL_BLEND, false);
        const cGLShadeModelState flat(GL_FLAT);
        const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
        const cZDWTransformation& transformation = view->GetTransformation();
        const cPlane& plane = m_SlicingPlane.GetPlane();
        const tVector3d n(plane.GetNormal());
        DrawPickRectangle(m_SlicingPlane, tVector3d(), kPickPlane);
        SetPickColourGL(kPickPlane);
        DrawArrowHandleGL(tVector3f(m_SlicingPlane.GetHandleBase()), tVector3f(n),
                          float(transformation.PixelsToWorldLength(kArrowPixels)));
        if (m_bExtentValid)
        {
            const double radius = transformation.PixelsToWorldLength(kSpherePixels);
            const tVector3d& h = m_SlicingPlane.GetHandleBase();
            DrawPickRectangle(m_SlicingPlane, n * m_Settings.extentMin, kPickLower);
            DrawPickRectangle(m_SlicingPlane, n * m_Settings.extentMax, kPickUpper);
            SetPickColourGL(kPickLower);
            DrawUnitSphereAtGL(h + n * m_Settings.extentMin, radius);
            SetPickColourGL(kPickUpper);
            DrawUnitSphereAtGL(h + n * m_Settings.extentMax, radius);
        }
    }
    view->EndGL();
    // Cleared only after a finished drawing: the return for a missing view or a failed BeginGL
    // leaves the image stale, so the next call tries again.
    SetPickImageStale(false);
}

// Returns whether the id under the pointer changed, not whether something was hit, so that
// OnMouseMove redraws only when the highlight has to change. Moving from the plane to empty
// background therefore returns true with m_PickColour 0. Outside the image the earlier id is kept.
bool CPMPCreate2DSketchPage::PickHandleUnderCursor(long x, long y)
{
    RenderPickImage();
    CDocView* view = GetActiveView();
    cGDIPImage* image = view ? view->GetImage() : nullptr;
    if (!image)
        return false;
    // A lock that fails is no pick: nothing is read.
    const auto* bits = static_cast<const std::uint8_t*>(image->LockBits(nullptr, true));
    const stPickPixels pixels{bits, image->GetWidth(), image->GetHeight(), image->GetStride()};
    std::uint32_t colour = 0;
    const bool inside = ReadPickId(pixels, std::int32_t(x), std::int32_t(y), colour);
    image->UnlockBits();
    if (!inside)
        return false;
    const bool changed = colour != m_PickColour;
    m_PickColour = colour;
    return changed;
}

// The click position is not used: the handle is the one that the last hover move left in
// m_PickColour. Any id other than the two limits counts as the plane, and with id 0 no drag
// starts, though the button still counts as held.
void CPMPCreate2DSketchPage::OnLButtonDown(long, long, long)
{
    m_bButtonHeld = true;
    if (m_PickColour == 0)
        return;
    m_bDragging = 1;
    m_iPickedHandle = m_PickColour == kPickLower   ? kHandleLower
                      : m_PickColour == kPickUpper ? kHandleUpper
                                                   : kHandlePlane;
}

void CPMPCreate2DSketchPage::OnLButtonUp(long, long, long)
{
    m_bButtonHeld = false;
    if (!m_bDragging)
        return;
    // The drag state is cleared before the sections are computed, and the pick image is marked
    // stale because the handles have moved since it was drawn. The highlight returns with the next
    // hover move.
    m_PickColour = 0;
    SetPickImageStale(true);
    m_bDragging = 0;
    ComputeSections(true);
}

void CPMPCreate2DSketchPage::OnMouseMove(long x, long y, long)
{
    if (m_pAddin && m_pAddin->IsMouseEventHandled())
    {
        // The position is recorded even though the move is not acted on; otherwise the next drag
        // step would be measured from an old point and the plane would jump.
        m_LastMousePoint = {std::int32_t(x), std::int32_t(y)};
        return;
    }
    RenderPickImage();
    if (!m_bButtonHeld)
    {
        if (PickHandleUnderCursor(x, y))
            RedrawActiveDocument();
    }
    else if (m_bDragging)
    {
        if (CDocView* view = GetActiveView())
        {
            const cZDWTransformation& transformation = view->GetTransformation();
            tVector3d from, to;
            transformation.ScreenToWorld(m_LastMousePoint.x, m_LastMousePoint.y, from);
            transformation.ScreenToWorld(std::int32_t(x), std::int32_t(y), to);
            double d = (to - from).Length();
            // The sign follows the arrow on screen; the length is the pointer's whole movement.
            const tVector3d& t = m_SlicingPlane.GetThroughPoint();
            std::int32_t sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
            transformation.WorldToScreen(t, sx0, sy0);
            transformation.WorldToScreen(t + tVector3d(m_SlicingPlane.GetPlane().GetNormal()), sx1, sy1);
            const double mx = double(x - m_LastMousePoint.x), my = double(y - m_LastMousePoint.y);
            // Dot product of the pointer's movement and the normal's direction on screen. If the
            // normal runs from (100,100) to (100,90) and the pointer moves by (3,-4), this is 3*0
            // + (-4)*(-10) = 40, so the plane moves forward along its normal.
            const double along = mx * double(sx1 - sx0) + my * double(sy1 - sy0);
            const double sign = along < 0.0 ? -1.0 : 1.0;
            d *= sign;
            if (!m_Reference.IsAxis())
                DragPlane(d);
            else
                DragAxis(from, to, sign);
            RefreshView(2);
        }
    }
    m_LastMousePoint = {std::int32_t(x), std::int32_t(y)};
}

// The step d is a signed world length. The limits are stored as distances from the plane along its
// normal, so dragging one changes a single number, while dragging the plane carries both limits
// along.
void CPMPCreate2DSketchPage::DragPlane(double d)
{
    if (m_iPickedHandle == kHandleLower)
    {
        m_Settings.extentMin += d;
        return;
    }
    if (m_iPickedHandle == kHandleUpper)
    {
        m_Settings.extentMax += d;
        return;
    }
    const tVector3d displacement = tVector3d(m_SlicingPlane.GetPlane().GetNormal()) * d;
    const tVector3d t = m_SlicingPlane.GetThroughPoint() + displacement;
    // The arrow's base gets the same displacement as the through point, so it keeps its place
    // within the plane.
    const tVector3d h = m_SlicingPlane.GetHandleBase() + displacement;
    m_SlicingPlane.MoveTo(t);
    m_SlicingPlane.SetHandleBase(h);
    m_Results.sectionPolylines.Clear();
    // The signed offset from the base plane is split over two controls: the box takes the size and
    // the flip check the sign. With z = -0.012 the box shows 0.012 and flip is checked.
    const double z = m_Results.baseFrame.TransformPointInverse(t).z;
    if (m_iOffset)
        m_iOffset->put_Value(std::fabs(z));
    if (m_iFlip)
        m_iFlip->put_Checked(z < 0.0 ? VARIANT_TRUE : VARIANT_FALSE);
}

void CPMPCreate2DSketchPage::DragAxis(const tVector3d& from, const tVector3d& to, double sign)
{
    // The two pointer positions seen along the axis; a position on the axis gives no direction,
    // and the step is skipped rather than turning the plane by a right angle.
    tVector3d a = m_Results.baseFrame.TransformPointInverse(from);
    tVector3d b = m_Results.baseFrame.TransformPointInverse(to);
    a.y = 0.0;
    b.y = 0.0;
    if (a.Length() < FLT_EPSILON || b.Length() < FLT_EPSILON)
        return;
    a.Normalize();
    b.Normalize();
    // The arc cosine gives only the size of the turn, from 0 to pi, so the direction comes from
    // sign. The clamp matters because rounding can bring the dot product of two unit vectors
    // slightly above 1, where acos returns NaN.
    const double angle = sign * std::acos(std::clamp(a.Dot(b), -1.0, 1.0));
    tMatrix34d& frame = m_Results.sectionFrame;
    // The through point is taken into the section frame's coordinates before the frame turns and
    // back out afterwards, so it turns with the frame. Computing q after the rotation would leave
    // the point where it was.
    const tVector3d q = frame.TransformPointInverse(m_SlicingPlane.GetThroughPoint());
    frame.RotateAroundAxisY(-angle);
    const tVector3d g = frame.TransformPoint(q);
    m_SlicingPlane.Activate(g, m_SlicingPlane.GetSize());
    m_SlicingPlane.MoveTo(g);
    m_SlicingPlane.SetNormal(frame.GetAxisZ());
    m_SlicingPlane.SetXDirection(frame.GetAxisX());
    // The box counts the angle opposite to the frame's own rotation and is kept between 0 and two
    // pi. One correction is enough because a step is at most pi: 0.1 with a step of -0.3 gives
    // -0.2, shown as about 6.083.
    double rotation = ReadNumber(m_iRotation, 0.0) + angle;
    if (rotation < 0.0)
        rotation += kTwoPi;
    else if (rotation > kTwoPi)
        rotation -= kTwoPi;
    if (m_iRotation)
        m_iRotation->put_Value(rotation);
}

// Puts the arrow at the point of the plane that appears closest to the middle of the viewport, so
// that it stays within reach when the plane is larger than the view. The plane itself does not
// move. With an axis as reference the base is left alone.
void CPMPCreate2DSketchPage::PlaceDynamicArrow()
{
    if (!m_iDynamicArrow || !m_SlicingPlane.IsActive() || m_Reference.IsAxis())
        return;
    CDocView* view = GetActiveView();
    if (!view)
        return;
    const RECT& client = view->GetViewport();
    const std::int64_t cx = (std::int64_t(client.left) + client.right) / 2;
    const std::int64_t cy = (std::int64_t(client.top) + client.bottom) / 2;
    tVector3d c[4];
    m_SlicingPlane.GetCorners(c);
    const tVector3d dx = c[1] - c[0], dy = c[3] - c[0];
    const cZDWTransformation& transformation = view->GetTransformation();
    tVector3d best = c[0];
    // Squares of pixel distances: in 64 bits, so far-off points cannot wrap round to near ones.
    std::int64_t bestScore = INT64_MAX;
    for (int i = 0; i < kArrowGrid; ++i)
        for (int j = 0; j < kArrowGrid; ++j)
        {
            // Samples start at corner 0 and run along its two edges in steps of 1/30, up to 29/30,
            // so the two far edges are not tried. On equal scores the first sample stays.
            const tVector3d p = c[0] + dx * (double(i) / kArrowGrid) + dy * (double(j) / kArrowGrid);
            std::int32_t px = 0, py = 0;
            transformation.WorldToScreen(p, px, py);
            const std::int64_t ex = px - cx, ey = py - cy;
            const std::int64_t score = ex * ex + ey * ey;
            if (score < bestScore)
            {
                bestScore = score;
                best = p;
            }
        }
    m_SlicingPlane.SetHandleBase(best);
}

void CPMPCreate2DSketchPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!IsActive())
        return;
    // The view's clip planes would cut the overlay, so they are switched off here and those that
    // were on are restored at the end. A return added between the two loops would leave them off
    // for later drawing.
    GLboolean clipped[kClipPlanes] = {};
    for (int i = 0; i < kClipPlanes; ++i)
    {
        clipped[i] = glIsEnabled(GL_CLIP_PLANE0 + i);
        glDisable(GL_CLIP_PLANE0 + i);
    }
    if (pass == 2)
    {
        // During a drag the arrow must stay where it was grabbed, so it is placed anew only
        // between drags.
        if (!m_bDragging && !(m_pAddin && m_pAddin->IsMouseEventHandled()))
            PlaceDynamicArrow();
        const cGLEnableState depth(GL_DEPTH_TEST, true);
        const COLORREF colour = m_PickColour != 0 ? kHoverColour : kPlaneColour;
        if (m_SlicingPlane.IsActive())
        {
            DrawSectionPlaneGL(m_SlicingPlane, colour, float(view.PixelsToWorldLength(kArrowPixels)));
            if (m_bExtentValid)
            {
                const tVector3d n(m_SlicingPlane.GetPlane().GetNormal());
                const double radius = view.PixelsToWorldLength(kSpherePixels);
                for (const double extent : {m_Settings.extentMin, m_Settings.extentMax})
                {
                    const tVector3d handle = m_SlicingPlane.GetHandleBase() + n * extent;
                    // A limit is drawn from a copy of the plane, so moving it leaves the real one
                    // in place; arrow length 0 because its handle is the sphere.
                    ST_CInteractiveSectionPlane limit(m_SlicingPlane);
                    limit.MoveTo(handle);
                    DrawSectionPlaneGL(limit, colour, 0.0f);
                    DrawGLSphere(handle, radius, colour, false, false);
                }
            }
        }
        DrawCrossSectionsGL(m_Results.sectionPolylines, m_SectionColour, kSectionPointSize, false);
        DrawCrossSectionsGL(m_Results.sketchPolylines, m_SketchColour, kSketchPointSize, false);
    }
    for (int i = 0; i < kClipPlanes; ++i)
        if (clipped[i])
            glEnable(GL_CLIP_PLANE0 + i);
}
