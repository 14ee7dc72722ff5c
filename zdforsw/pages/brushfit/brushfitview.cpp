// The Fit Sketch Entities page in the view: the left-button stroke that brushes section points,
// marks entity ends for the corner tools or, with CTRL, drives the automatic corner; and what the
// page draws: markers on the entities' ends, the brush circle with the fit mode's icon, and the CTRL
// stroke.
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <memory>

#include "pagegeometry/selection/brushstroke.h"
#include "render/glstateguards.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/overlay/screenoverlays.h"
#include "render/scene/sketchobjectdraw.h"
#include "scene/csceneobjectiterator.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/sketch3d/sketchoverlaydraw.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Bits of the host's mouse flags, tested by mask: 12 means both keys are down.
constexpr long kShift = 4, kControl = 8;
constexpr COLORREF kUnselectBrush = 0xC8C8C8, kFitBrush = 0x00FA00, kIconColour = 0x000000;
constexpr double kIconSize = 10.0;
constexpr double kPointMarkerScale = 1.5;

POINT Pixel(long x, long y) { return {static_cast<LONG>(x), static_cast<LONG>(y)}; }
} // namespace

// ---- Mouse ----

void CPMPBrushFitPage::OnLButtonDown(long x, long y, long flags)
{
    m_bButtonHeld = true;
    // SHIFT takes points out of the selection only when Instant Fit is off; with it on, the key is
    // ignored here and while moving.
    m_bUnselect = (flags & kShift) != 0 && !m_InstantFit;
    m_CtrlHeld = (flags & kControl) != 0;
    m_EventPosition = Pixel(x, y);
    // A new stroke holds just the press position, so the first sweep starts and ends there and
    // covers a disc.
    m_BrushStrokePoints.clear();
    m_BrushStrokePoints.push_back(Pixel(x, y));
    if (m_Is3DSketch)
        return;
    // A press with CTRL only opens the stroke: ends are marked as the mouse moves, and the
    // automatic corner runs on release.
    if (m_CtrlHeld)
        RefreshView();
    else if (m_Tool == kToolFit)
    {
        BrushSelectPoints(x, y, GetBrushRadius(), m_bUnselect);
        RefreshView();
    }
    else
    {
        MarkEndsNearCursor(x, y, GetBrushRadius(), false);
        if (m_Tool == kToolIntersect)
            CornerIntersect();
        else
            FilletMarkedEnds(-FLT_MAX, false);
    }
}

void CPMPBrushFitPage::OnMouseMove(long x, long y, long flags)
{
    // A mouse event the add-in has already handled neither brushes nor redraws; only the position
    // is remembered.
    if (m_pAddin && m_pAddin->IsMouseEventHandled())
    {
        m_LastMousePoint = Pixel(x, y);
        return;
    }
    m_bUnselect = (flags & kShift) != 0 && !m_InstantFit;
    m_CtrlHeld = (flags & kControl) != 0;
    if (m_bButtonHeld)
    {
        // The brush sweeps from the stroke's last position to this one, so a fast move leaves no
        // gaps; the position then ends the stroke.
        if (m_CtrlHeld)
        {
            // Stored before marking, because with fromStroke set the ends are tested against the
            // stored points. The other branches store it afterwards, as they sweep from the last
            // stored point to the cursor.
            m_BrushStrokePoints.push_back(Pixel(x, y));
            MarkEndsNearCursor(x, y, GetBrushRadius(), true);
        }
        else if (m_Tool == kToolFit)
            BrushSelectPoints(x, y, GetBrushRadius(), m_bUnselect);
        else
        {
            MarkEndsNearCursor(x, y, GetBrushRadius(), false);
            if (m_Tool == kToolIntersect)
                CornerIntersect();
            else
                FilletMarkedEnds(-FLT_MAX, false);
        }
        if (!m_CtrlHeld)
            m_BrushStrokePoints.push_back(Pixel(x, y));
    }
    m_EventPosition = Pixel(x, y);
    RefreshView();
    // The position is held just for the refresh above; DrawBrush takes (-1, -1) as no cursor, so a
    // redraw from elsewhere shows no brush.
    m_EventPosition = {-1, -1};
    m_LastMousePoint = Pixel(x, y);
}

void CPMPBrushFitPage::OnLButtonUp(long x, long y, long flags)
{
    m_bButtonHeld = false;
    m_CtrlHeld = (flags & kControl) != 0;
    // The key's state at release decides: without CTRL the stroke ends in RunFitMode, even if it
    // was begun with CTRL held.
    if (!m_CtrlHeld)
    {
        RunFitMode();
        return;
    }
    m_BrushStrokePoints.push_back(Pixel(x, y));
    AutoCorner();
    // Cleared only after AutoCorner, so the stroke is complete while the corner is worked out.
    m_BrushStrokePoints.clear();
    RefreshView();
}

bool CPMPBrushFitPage::MarkEndsNearCursor(long x, long y, std::int32_t radius, bool fromStroke)
{
    CDocView* view = ActiveDocView();
    if (!view)
        return false;
    const cZDWTransformation& transformation = view->GetTransformation();
    const stScreenPoint cursor{std::int32_t(x), std::int32_t(y)};
    const auto onStroke = [&](stScreenPoint end) {
        for (std::size_t i = 0; i < m_BrushStrokePoints.size(); ++i)
        {
            const POINT& b = m_BrushStrokePoints[i];
            // The first point is paired with itself, so a stroke of one point still covers a disc.
            // Three points give the segments 0-0, 0-1 and 1-2.
            const POINT& a = m_BrushStrokePoints[i == 0 ? 0 : i - 1];
            if (IsUnderBrushSegment(end, {std::int32_t(a.x), std::int32_t(a.y)}, {std::int32_t(b.x), std::int32_t(b.y)},
                                    radius))
                return true;
        }
        return false;
    };
    bool marked = false;
    for (cPrimitive& entity : m_Entities.Entities())
    {
        if (entity.type != cPrimitive::TypeLine && entity.type != cPrimitive::TypeArc)
            continue;
        // A line's ends are vertices 0 and 1, an arc's 0 and 2; its centre in vertex 3 is never
        // marked.
        for (const int key : {0, entity.type == cPrimitive::TypeLine ? 1 : 2})
        {
            stScreenPoint end;
            transformation.WorldToScreen(m_LocalToWorld.TransformPoint(entity.vertex[key].GetPosition()), end.x, end.y);
            const bool hit = fromStroke ? onStroke(end) : IsUnderBrushSegment(end, StrokeEnd(cursor), cursor, radius);
            if (hit)
            {
                // Marks add up over the stroke and are not taken back when the brush moves off;
                // RunFitMode clears them on release.
                entity.flag[key] = 1;
                marked = true;
            }
        }
    }
    // True means an end lay under the brush, even if it was marked already.
    return marked;
}

// ---- Drawing ----

void CPMPBrushFitPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!m_Active)
        return;
    DrawEndMarkers(pass, view);
    if (pass != 2)
        return;
    // While the button is down the visible sketches are drawn again in this pass, beneath the
    // brush circle that follows.
    if (m_bButtonHeld)
        if (IZDDocument* document = Document())
        {
            std::unique_ptr<cSceneObjectIterator> it(document->GetScene().CreateIterator());
            for (it->First(); !it->IsDone(); it->Next())
                if (auto* sketch = dynamic_cast<ZD_SketchObject*>(it->CurrentObject()); sketch && sketch->IsVisible())
                    DrawSketchObjectGL(sketch, theApp.m_DrawPointsOnly);
        }
    DrawBrush();
}

void CPMPBrushFitPage::DrawEndMarkers(int pass, const cZDWTransformation& view)
{
    // Pixel lengths turned into world lengths for this view, so markers keep their size on screen
    // at any zoom: 5 for a plain end, 7 for a marked one, and 7.5 for an unmarked point entity.
    const double r5 = view.PixelsToWorldLength(5), r7 = view.PixelsToWorldLength(7);
    std::vector<stSketchMarker> markers;
    const auto add = [&](const cPrimitive& entity, int key, double scale) {
        markers.push_back(
            {m_LocalToWorld.TransformPoint(entity.vertex[key].GetPosition()), (entity.flag[key] ? r7 : r5) * scale});
    };
    for (const cPrimitive& entity : m_Entities.Entities())
    {
        // Lines and arcs get their markers in pass 1, circles (at the centre) and points in pass
        // 2, so none is drawn twice.
        if (pass == 1 && entity.type == cPrimitive::TypeLine)
        {
            add(entity, 0, 1.0);
            add(entity, 1, 1.0);
        }
        else if (pass == 1 && entity.type == cPrimitive::TypeArc)
        {
            add(entity, 0, 1.0);
            add(entity, 2, 1.0);
        }
        else if (pass == 2 && entity.type == cPrimitive::TypeCircle)
            add(entity, 0, 1.0);
        else if (pass == 2 && entity.type == cPrimitive::TypePoint)
            add(entity, 0, kPointMarkerScale);
    }
    if (!markers.empty())
        DrawSketchMarkers(markers, m_EntityColour);
}

COLORREF CPMPBrushFitPage::BrushColour() const
{
    // CTRL outranks SHIFT: with both held the brush keeps the entity colour, as that stroke marks
    // ends and does not unselect.
    if (m_CtrlHeld)
        return m_EntityColour;
    if (m_bUnselect)
        return kUnselectBrush;
    return m_Tool == kToolFit ? kFitBrush : m_EntityColour;
}

void CPMPBrushFitPage::DrawBrush()
{
    if (m_Is3DSketch || (m_EventPosition.x == -1 && m_EventPosition.y == -1))
        return;
    const cGLEnableState lighting(GL_LIGHTING, true);
    const double radius = GetBrushRadius();
    DrawScreenCircle(m_EventPosition, radius, BrushColour(), 2.0f, 0);
    // The automatic mode has an inner ring at half the radius, in whole pixels: a radius of 15
    // gives 7.
    if (m_Tool == kToolFit && m_FitMode == SketchFitAuto)
        DrawScreenCircle(m_EventPosition, static_cast<double>(GetBrushRadius() / 2), BrushColour(), 1.0f, 0);
    if (m_Tool != kToolFit || m_CtrlHeld)
        return;
    // The icon sits below and to the right of the cursor, as screen y grows downwards: cursor
    // (200, 100) with radius 20 puts its centre at (220, 120), outside the circle.
    const POINT c{m_EventPosition.x + GetBrushRadius(), m_EventPosition.y + GetBrushRadius()};
    const auto offset = [&](double dx, double dy) {
        return POINT{c.x + static_cast<LONG>(dx), c.y + static_cast<LONG>(dy)};
    };
    switch (m_FitMode)
    {
    case SketchFitAuto:
        DrawScreenCircle(c, kIconSize, kIconColour, 2.0f, 0);
        DrawScreenLineGL(c.x - 10, c.y + 10, c.x + 10, c.y - 10, kIconColour, 2.0f, 0);
        break;
    case SketchFitLine:
        DrawScreenLineGL(c.x - 10, c.y + 7, c.x + 10, c.y - 7, kIconColour, 2.0f, 0);
        break;
    case SketchFitArc:
        DrawScreenArcGL(c, kIconSize, kIconColour, 2.0f, 0);
        break;
    case SketchFitCircle:
        DrawScreenCircle(c, kIconSize, kIconColour, 2.0f, 0);
        break;
    case SketchFitRectangle:
        DrawScreenRectangle(offset(-10, 7), offset(10, -7), kIconColour, 2.0f, 0);
        break;
    default:
        break;
    }
}

void CPMPBrushFitPage::DrawScreenOverlay(cOverlayGraphics& graphics)
{
    // The swept stroke is shown for CTRL alone; other strokes show their effect in the selected
    // points or the corners.
    if (m_CtrlHeld)
        DrawSweptStroke(graphics, m_EntityColour);
}
