// The page base's selection tools driven by the mouse: the lasso, rubber band and brush stroke
// kept while the button is held, and the tools applied on the view's triangle-number image.
#include <algorithm>
#include <cmath>

#include "appservices/localise.h"
#include "pagegeometry/selection/imageselection.h"
#include "pagegeometry/selection/triangleselection.h"
#include "platform/mfc/messagebox.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/pick/pickcolour.h"
#include "render/pick/triangleidimage.h"
#include "scene/cmeshobject.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/shell/addinmessages.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr long kShift = 4;
constexpr long kCtrl = 8;

POINT CursorPoint(long x, long y) { return POINT{LONG(x), LONG(y)}; }

stScreenPoint ScreenPoint(POINT p) { return {std::int32_t(p.x), std::int32_t(p.y)}; }

std::vector<stScreenPoint> ScreenPoints(const std::vector<POINT>& points)
{
    std::vector<stScreenPoint> out;
    out.reserve(points.size());
    for (const POINT& p : points)
        out.push_back(ScreenPoint(p));
    return out;
}

// Ids past the last triangle id would alias other triangles or read as nothing, so the image
// tools refuse meshes that have such triangles rather than miss or mistake them.
bool FitsThePickImage(const cMesh& mesh)
{
    if (mesh.GetTriangleCount() <= kMaxTrianglePickId)
        return true;
    ShowAddinMessage(Localise(L"This scan has too many triangles to select them in the view. Use the rectangle "
                              L"or the lasso with Select through, or decimate the scan first."),
                     MB_OK | MB_ICONINFORMATION);
    return false;
}

} // namespace

void IZDPage::SelectionLButtonDown(long x, long y, long flags)
{
    m_bButtonHeld = true;
    m_bUnselect = (flags & kShift) != 0;
    const POINT cursor = CursorPoint(x, y);
    if (m_nSelectionMode == SelectionRectangle || m_nSelectionMode == SelectionBrush)
    {
        m_StartPoint = m_CurrentPoint = cursor;
        m_BrushStrokePoints.clear();
    }
    else if (m_nSelectionMode == SelectionLasso)
    {
        if (m_LassoPoints.empty())
            m_LassoPoints.push_back(cursor);
        else
            m_LassoPoints.back() = cursor;
        // The moving end of the lasso.
        m_LassoPoints.push_back(cursor);
    }
}

bool IZDPage::SelectionMouseMove(long x, long y, long flags)
{
    m_bUnselect = (flags & kShift) != 0;
    const POINT cursor = CursorPoint(x, y);
    bool redraw = false;
    if (m_bButtonHeld)
    {
        if (m_nSelectionMode == SelectionRectangle && m_StartPoint.x != -1)
        {
            m_CurrentPoint = cursor;
            redraw = true;
        }
        else if (m_nSelectionMode == SelectionWand && (flags & kCtrl))
        {
            ChangeWandSensitivity(std::int32_t(std::trunc((m_LastMousePoint.y - y) * 0.3)));
            redraw = true;
        }
    }
    if (m_nSelectionMode == SelectionLasso && !m_LassoPoints.empty())
    {
        m_LassoPoints.back() = cursor;
        redraw = true;
    }
    if (m_nSelectionMode == SelectionBrush)
    {
        m_StartPoint = m_CurrentPoint = cursor;
        if (m_bButtonHeld)
            m_BrushStrokePoints.push_back(cursor);
    }
    m_LastMousePoint = cursor;
    return redraw;
}

bool IZDPage::RefreshTrianglePickImage(CDocView& view)
{
    cMeshObject* mesh = GetTargetMesh();
    if (!mesh || !view.BeginGL())
        return false;
    DrawTriangleIdImageGL(mesh, true);
    view.EndGL();
    m_bPickImageStale = false;
    return true;
}

bool IZDPage::SelectionLButtonUp(long x, long y, long flags, CDocView* view)
{
    m_bButtonHeld = false;
    const POINT cursor = CursorPoint(x, y);
    cMeshObject* mesh = GetTargetMesh();
    bool redraw = false;
    const auto freshImage = [&]() -> cGDIPImage* {
        if (view && (m_bPickImageStale || !view->HasOffscreenImage()))
            RefreshTrianglePickImage(*view);
        return view && view->HasOffscreenImage() ? view->GetImage() : nullptr;
    };
    if (m_nSelectionMode == SelectionWand && !(flags & kCtrl))
    {
        cGDIPImage* image = mesh && mesh->GetMesh() && FitsThePickImage(*mesh->GetMesh()) ? freshImage() : nullptr;
        const cLockedPickImage locked(image);
        std::uint32_t id = 0;
        if (locked.IsLocked() && ReadPickId(locked.Pixels(), x, y, id) && id > 0 &&
            id <= mesh->GetMesh()->GetTriangleCount())
        {
            cMeshTriangle* t = mesh->GetMesh()->GetTriangle(id - 1);
            if (t->IsVisible())
            {
                SetWandSeed(t);
                WandSelect(false);
            }
        }
        redraw = true;
    }
    else if (m_nSelectionMode == SelectionBrush)
    {
        m_BrushStrokePoints.push_back(cursor);
        if (BrushSelectMesh(mesh, m_BrushStrokePoints, m_nBrushRadius, !m_bUnselect, freshImage(),
                            m_ViewTransformation))
            mesh->InvalidateStatus();
        redraw = true;
    }
    if (m_StartPoint.x != -1)
    {
        if (m_nSelectionMode == SelectionRectangle &&
            RectangleSelect(mesh, m_StartPoint, m_CurrentPoint, !m_bUnselect, m_bSelectThrough,
                            m_bSelectThrough ? nullptr : freshImage(), m_ViewTransformation))
            mesh->InvalidateStatus();
        m_StartPoint = m_CurrentPoint = POINT{-1, -1};
        redraw = true;
    }
    return redraw;
}

bool IZDPage::SelectionLButtonDblClk(long x, long y, CDocView* view)
{
    if (m_nSelectionMode != SelectionLasso || m_LassoPoints.empty())
        return false;
    m_LassoPoints.back() = CursorPoint(x, y);
    if (m_LassoPoints.size() > 2)
    {
        cMeshObject* mesh = GetTargetMesh();
        cGDIPImage* image = nullptr;
        if (view && !m_bSelectThrough)
        {
            if (m_bPickImageStale || !view->HasOffscreenImage())
                RefreshTrianglePickImage(*view);
            image = view->HasOffscreenImage() ? view->GetImage() : nullptr;
        }
        if (LassoSelect(mesh, m_LassoPoints, !m_bUnselect, m_bSelectThrough, image, m_ViewTransformation))
            mesh->InvalidateStatus();
    }
    m_LassoPoints.clear();
    return true;
}

bool IZDPage::BrushSelectMesh(cMeshObject* mesh, const std::vector<POINT>& points, std::int32_t radius, bool select,
                              cGDIPImage* image, const cZDWTransformation& view)
{
    if (points.empty() || !mesh || !mesh->GetMesh() || !FitsThePickImage(*mesh->GetMesh()))
        return false;
    const cLockedPickImage locked(image);
    if (!locked.IsLocked())
        return false;
    cSelectionMask mask(locked.Pixels().width, locked.Pixels().height);
    if (radius >= 1)
        for (const POINT& p : points)
            mask.PaintDisc(ScreenPoint(p), radius);
    else
        mask.PaintPolygon(ScreenPoints(points));
    return SelectUnderMask(*mesh->GetMesh(), mask, select, {m_ObjectPlacement, view, locked.Pixels()});
}

bool IZDPage::RectangleSelect(cMeshObject* mesh, POINT corner1, POINT corner2, bool select, bool selectThrough,
                              cGDIPImage* image, const cZDWTransformation& view)
{
    if (!mesh || !mesh->GetMesh() || (!selectThrough && !FitsThePickImage(*mesh->GetMesh())))
        return false;
    const cLockedPickImage locked(selectThrough ? nullptr : image);
    if (!selectThrough && !locked.IsLocked())
        return false;
    return SelectInRectangle(*mesh->GetMesh(), ScreenPoint(corner1), ScreenPoint(corner2), select, selectThrough,
                             {m_ObjectPlacement, view, locked.Pixels()});
}

bool IZDPage::LassoSelect(cMeshObject* mesh, const std::vector<POINT>& points, bool select, bool selectThrough,
                          cGDIPImage* image, const cZDWTransformation& view)
{
    if (!mesh || !mesh->GetMesh() || points.size() < 3 || (!selectThrough && !FitsThePickImage(*mesh->GetMesh())))
        return false;
    const cLockedPickImage locked(selectThrough ? nullptr : image);
    if (!selectThrough && !locked.IsLocked())
        return false;
    return SelectInLasso(*mesh->GetMesh(), ScreenPoints(points), select, selectThrough,
                         {m_ObjectPlacement, view, locked.Pixels()});
}

void IZDPage::DrawBrushCircle(Gdiplus::Graphics& graphics, POINT centre, std::int32_t radius,
                              const Gdiplus::Brush& brush)
{
    graphics.FillEllipse(&brush, Gdiplus::REAL(centre.x - radius), Gdiplus::REAL(centre.y - radius),
                         Gdiplus::REAL(2 * radius), Gdiplus::REAL(2 * radius));
}

void IZDPage::DrawBrushStroke(cOverlayGraphics& graphics)
{
    if (m_nSelectionMode != SelectionBrush || !m_bButtonHeld || m_BrushStrokePoints.empty())
        return;
    const COLORREF colour = m_bUnselect ? m_UnselectColour : m_SelectColour;
    const Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    RECT bounds{m_BrushStrokePoints[0].x, m_BrushStrokePoints[0].y, m_BrushStrokePoints[0].x, m_BrushStrokePoints[0].y};
    for (const POINT& p : m_BrushStrokePoints)
    {
        DrawBrushCircle(graphics, p, m_nBrushRadius, brush);
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    const LONG grow = m_nBrushRadius + 1;
    graphics.AddArea(RECT{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow},
                     m_nStrokeOverlayValue);
}
