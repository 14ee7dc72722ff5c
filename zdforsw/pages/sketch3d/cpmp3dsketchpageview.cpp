// The 3D Sketch on Scan page in the view: its drawing, the pick image of its splines, the repaint,
// its part of the view's box, and the view and scan answers its editor asks for.
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"

#include <GL/gl.h>

#include "platform/host/views/imodelview.h"
#include "polylines/undefinedpoint.h"
#include "render/glstateguards.h"
#include "render/overlay/screenoverlays.h"
#include "render/pick/pickpixels.h"
#include "scene/isceneobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/pages/sketch3d/scanmeshesinuse.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Both sizes are in pixels. Draw turns them into world lengths for the view being drawn, so
// markers keep their size on screen whatever the zoom.
constexpr std::int32_t kSmallPixels = 5;
constexpr std::int32_t kLargePixels = 7;
constexpr double kCursorCircleRadius = 7.0;
constexpr float kCursorCircleWidth = 2.0f;

void DrawCursorCircle(std::int32_t x, std::int32_t y, COLORREF colour)
{
    const cGLEnableState lighting(GL_LIGHTING, true);
    DrawScreenCircle(POINT{x, y}, kCursorCircleRadius, colour, kCursorCircleWidth, 0);
}
} // namespace

// Draws during pass 2 of an active page and returns at once otherwise. Finished entries come
// first, then the spline being placed, then the cursor circles and the snap marker.
void CPMP3DSketchPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!m_bActive || pass != 2)
        return;
    m_Style.frame = m_SketchFrame;
    m_Style.deviationColours = m_Deviation.IsOn();
    m_Style.small = view.PixelsToWorldLength(kSmallPixels);
    m_Style.large = view.PixelsToWorldLength(kLargePixels);
    DrawSketchEntries(m_Editor.GetSketch(), m_Style);
    DrawSketchSpline(m_Editor.GetCurrentSpline(), m_Style, kSketchPlacingColour);

    const tVector3d& snap = m_Editor.GetSnapPoint();
    const bool snapped = !IsUndefinedPoint(snap);
    // One colour serves both the cursor circle and the snap marker, so the circle also tells the
    // user whether the cursor is snapped.
    const COLORREF marker = snapped ? kSketchSnapColour : kSketchPlacingColour;
    const std::int32_t mode = m_Editor.GetMode();
    const stPixel mouse = m_Editor.GetLastMousePosition();
    // While a spline is being placed its last point follows the cursor, so the circle is needed
    // there only until the first point exists.
    const bool placing = mode == cSketchOnScanEditor::ModeCreatePoints ||
                         (mode == cSketchOnScanEditor::ModeCreateSpline && m_Editor.GetCurrentSpline().points.empty());
    if (placing && mouse.x != -1)
        DrawCursorCircle(mouse.x, mouse.y, marker);
    // The hovered curve point is a world position and means something only while a spline is
    // hovered, hence the test before it is projected.
    if (mode == cSketchOnScanEditor::ModeModify && m_Editor.GetHoveredSpline() >= 0)
    {
        std::int32_t x = 0, y = 0;
        view.WorldToScreen(m_Editor.GetHoveredCurvePoint(), x, y);
        DrawCursorCircle(x, y, m_Style.normal);
    }
    if (snapped)
        DrawSketchMarker(snap, m_Style.large, marker);
}

IZDDocument* CPMP3DSketchPage::Document() const
{
    return m_iModel && m_pAddin ? m_pAddin->FindDocument(m_iModel) : nullptr;
}

CDocView* CPMP3DSketchPage::ActiveDocView() const
{
    IZDDocument* document = Document();
    return document ? document->GetActiveDocView() : nullptr;
}

// Without a view the stale flag stays set, so a later call tries again. During a drag nothing is
// drawn; the editor clears its button flag on release before it asks for a new image, so
// IsDragging is false by then.
void CPMP3DSketchPage::RenderPickImage()
{
    CDocView* view = ActiveDocView();
    if (!m_bPickImageStale || !view)
        return;
    if (!m_Editor.GetSketch().empty() && !m_Editor.IsDragging() && view->BeginGL())
    {
        // Spline identifiers count up from FirstSplineId, and UpdateHoveredSpline subtracts the
        // same constant: identifier 1000002 is the spline with ordinal 2.
        DrawSplinePickImage(m_Editor.GetSketch(), cSketchOnScanEditor::FirstSplineId);
        view->EndGL();
    }
    m_bPickImageStale = false;
}

void CPMP3DSketchPage::InvalidatePickImage()
{
    m_bPickImageStale = true;
    RenderPickImage();
}

// False means there is no image to read. The editor then falls back to measuring the distance from
// the cursor to each curve on screen.
bool CPMP3DSketchPage::ReadPickImage(std::int32_t x, std::int32_t y, std::uint32_t& id)
{
    CDocView* view = ActiveDocView();
    cGDIPImage* image = view && view->HasOffscreenImage() ? view->GetImage() : nullptr;
    if (!image)
        return false;
    const cLockedPickImage locked(image);
    return ReadPickId(locked.Pixels(), x, y, id);
}

void CPMP3DSketchPage::RedrawView()
{
    CComPtr<IDispatch> viewObject;
    if (m_iModel)
        m_iModel->get_ActiveView(&viewObject);
    const CComQIPtr<IModelView> view(viewObject);
    if (!view)
        return;
    // The display setting is off during the repaint and gets its former value back afterwards. The
    // initial VARIANT_FALSE is what goes back if the getter writes nothing.
    VARIANT_BOOL displayWhenAdded = VARIANT_FALSE;
    view->get_DisplayWhenAdded(&displayWhenAdded);
    view->put_DisplayWhenAdded(VARIANT_FALSE);
    view->put_EnableGraphicsUpdate(VARIANT_TRUE);
    view->RepaintView();
    view->put_DisplayWhenAdded(displayWhenAdded);
}

// A changed view puts the splines on other pixels. The image is only marked here; the drawing
// waits for the next RenderPickImage.
void CPMP3DSketchPage::SetViewTransformation(const cZDWTransformation& view)
{
    IZDPage::SetViewTransformation(view);
    m_bPickImageStale = true;
}

// Finished splines count by their placed points, not by the vertices of their curves. The target
// object's box is added even when the sketch is empty.
void CPMP3DSketchPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    if (!m_bActive)
        return;
    for (const cPrimitive& entry : m_Editor.GetSketch())
    {
        if (entry.type == cPrimitive::TypePoint)
            box.AddDoublePoint(tVector3d(entry.vertex[0].x, entry.vertex[0].y, entry.vertex[0].z));
        else if (entry.type == cPrimitive::TypeSpline)
            for (const tVertex<double>& p : entry.points)
                box.AddDoublePoint(tVector3d(p.x, p.y, p.z));
    }
    if (ISceneObject* object = GetTargetObject())
        if (const tAlignedBBox<float>* own = object->GetBoundingBox())
            box.AddBox(*own);
}

// ---- What the editor asks of the page ----

const cZDWTransformation* CPMP3DSketchPage::GetActiveView()
{
    // The editor takes null as "no view" and skips its projections, so a kept transformation is
    // not handed out once the document has no active view.
    return ActiveDocView() ? &m_ViewTransformation : nullptr;
}

bool CPMP3DSketchPage::IsRedrawDeferred() { return m_pAddin && m_pAddin->IsMouseEventHandled(); }

tVertex<float> CPMP3DSketchPage::PickPointOnScan(std::int32_t x, std::int32_t y)
{
    const cZDWTransformation* view = GetActiveView();
    if (!view)
        return UnsetVertex3f;
    // Document() can be dereferenced here: GetActiveView answers non-null only if ActiveDocView
    // found a document.
    return PickScanAtPixel(CollectScanMeshesInUse(*Document(), m_nIgnoreTransparent != 0), *view, x, y);
}

bool CPMP3DSketchPage::FindClosestScanPoint(const tVector3d& p, tVector3d& closest)
{
    IZDDocument* document = Document();
    // The leading :: reaches the free function; the plain name would find this member instead.
    return document && ::FindClosestScanPoint(CollectScanMeshesInUse(*document, m_nIgnoreTransparent != 0), p, closest);
}

void CPMP3DSketchPage::RebuildSplinePreview(cPrimitive& spline) { ::RebuildSplinePreview(spline, m_Tessellator); }

// With an entry given, Measure recolours that entry alone, which need not belong to the sketch:
// the editor also passes the spline still being placed.
void CPMP3DSketchPage::RecolourEntry(cPrimitive& entry) { m_Deviation.Measure(m_Editor.GetSketch(), &entry); }

void CPMP3DSketchPage::RecolourSketch(std::vector<cPrimitive>& sketch) { m_Deviation.Measure(sketch, nullptr); }
