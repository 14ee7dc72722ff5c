// The page base's selection tools driven by the mouse: the lasso, rubber band and brush stroke
// kept while the button is held, and the tools applied on the view's triangle-number image.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "appservices/localise.h"
#include "pagegeometry/selection/imageselection.h"
#include "pagegeometry/selection/triangleselection.h"
#include "platform/mfc/messagebox.h"
#include "platform/wgl/gdidrawing.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/overlay/screenoverlays.h"
#include "render/pick/pickcolour.h"
#include "render/pick/triangleidimage.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// The same bits as MK_SHIFT and MK_CONTROL in the flags of Windows mouse messages. They are tested
// with &, so bits for held buttons in the same value do not disturb them.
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

// The area of a brush stroke (the disc of the radius swept through its points) or, for a radius
// below 1, of the lasso polygon through them.
cSelectionMask StrokeMask(std::int32_t width, std::int32_t height, const std::vector<POINT>& points,
                          std::int32_t radius)
{
    // The mask takes the pick image's size, so a mask pixel and an image pixel with the same
    // coordinates are the same place on screen.
    cSelectionMask mask(width, height);
    if (radius >= 1)
        mask.PaintStroke(ScreenPoints(points), radius);
    else
        mask.PaintPolygon(ScreenPoints(points));
    return mask;
}

// The pixels within margin of the points' bounds.
stPickBox PixelsAround(const std::vector<POINT>& points, std::int32_t margin)
{
    // Starts inside out, so the first point sets all four sides. With no points it is returned
    // that way, x0 above x1, and so covers no pixel.
    stPickBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const POINT& p : points)
    {
        box.x0 = std::min<std::int32_t>(box.x0, std::int32_t(p.x));
        box.y0 = std::min<std::int32_t>(box.y0, std::int32_t(p.y));
        box.x1 = std::max<std::int32_t>(box.x1, std::int32_t(p.x));
        box.y1 = std::max<std::int32_t>(box.y1, std::int32_t(p.y));
    }
    if (points.empty())
        return box;
    // Widened in 64 bits and clamped, so coordinates near the 32-bit limits cannot wrap round.
    // Points (10,20) and (30,5) with margin 8 give x from 2 to 38 and y from -3 to 28; parts off
    // the screen are kept here.
    const auto widen = [margin](std::int32_t v, int sign) {
        return std::int32_t(
            std::clamp<std::int64_t>(std::int64_t(v) + sign * std::int64_t(margin), INT32_MIN, INT32_MAX));
    };
    return {widen(box.x0, -1), widen(box.y0, -1), widen(box.x1, 1), widen(box.y1, 1)};
}

// Ids past the last triangle id would alias other triangles or read as nothing, so the image
// tools refuse meshes that have such triangles rather than miss or mistake them.
bool FitsThePickImage(const cMesh& mesh)
{
    // Ids are the triangle's index plus 1, with 0 left for no triangle, so a mesh of exactly
    // kMaxTrianglePickId triangles still fits.
    if (mesh.GetTriangleCount() <= kMaxTrianglePickId)
        return true;
    ShowAddinMessage(Localise(L"This scan has too many triangles to select them in the view. Use the rectangle "
                              L"or the lasso with Select through, or decimate the scan first."),
                     MB_OK | MB_ICONINFORMATION);
    return false;
}

// The host view's window of the active document, which takes the mouse while a tool drags.
HWND ActiveHostViewWindow(IZDAddinServices* addin)
{
    IZDDocument* document = addin ? addin->GetActiveDocument() : nullptr;
    CDocView* view = document ? document->GetActiveDocView() : nullptr;
    long long window = 0;
    // Any missing link, from the add-in to the host view, gives nullptr. SelectionLButtonDown then
    // goes on without capturing the mouse.
    if (!view || !view->GetHostView() || FAILED(view->GetHostView()->GetViewHWnd(&window)))
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

// The band of the radius on either side of the segment from a to b: with the discs at its ends,
// the disc swept along it.
void FillSegmentBand(Gdiplus::Graphics& graphics, POINT a, POINT b, std::int32_t radius, const Gdiplus::Brush& brush)
{
    // (nx, ny) is the segment's normal scaled to the radius. From (0,0) to (10,0) with radius 3 it
    // is (0,3), so the corners are (0,3), (10,3), (10,-3) and (0,-3).
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = std::hypot(dx, dy);
    // Equal neighbouring points are common, for instance a release where the last move ended. They
    // have no direction and would divide by zero; the disc drawn at the point already covers them.
    if (length == 0)
        return;
    const double nx = -dy / length * radius, ny = dx / length * radius;
    const Gdiplus::PointF corners[4] = {
        {Gdiplus::REAL(a.x + nx), Gdiplus::REAL(a.y + ny)},
        {Gdiplus::REAL(b.x + nx), Gdiplus::REAL(b.y + ny)},
        {Gdiplus::REAL(b.x - nx), Gdiplus::REAL(b.y - ny)},
        {Gdiplus::REAL(a.x - nx), Gdiplus::REAL(a.y - ny)},
    };
    graphics.FillPolygon(&brush, corners, 4);
}

} // namespace

void IZDPage::SelectionLButtonDown(long x, long y, long flags)
{
    m_bButtonHeld = true;
    // With the capture set, moves and the release still reach the window when the cursor is
    // dragged outside it. SelectionLButtonUp gives the capture back.
    if (HWND window = ActiveHostViewWindow(m_pAddin))
        SetCapture(window);
    // Read again on each move. The release does not look at Shift, so what counts for a finished
    // selection is the state at the last press or move.
    m_bUnselect = (flags & kShift) != 0;
    const POINT cursor = CursorPoint(x, y);
    if (m_nSelectionMode == SelectionRectangle || m_nSelectionMode == SelectionBrush)
    {
        // Both corners start at the cursor, so a click without a move is a rectangle of one point.
        // An x of -1 in m_StartPoint means that no rectangle or brush position is set.
        m_StartPoint = m_CurrentPoint = cursor;
        m_BrushStrokePoints.clear();
        // The brush paints where it is pressed, before the first move.
        if (m_nSelectionMode == SelectionBrush)
            m_BrushStrokePoints.push_back(cursor);
    }
    else if (m_nSelectionMode == SelectionLasso)
    {
        // The last lasso point is always the loose end that follows the cursor. A first press at A
        // gives {A, A}, a move to B gives {A, B}, and a press there fixes B and adds a new loose
        // end: {A, B, B}.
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
            // Screen y grows downwards, so dragging up raises the sensitivity. The step is counted
            // from the previous move, at 0.3 percent a pixel cut to a whole number: 10 pixels up
            // add 3, 3 pixels add 0.
            ChangeWandSensitivity(std::int32_t(std::trunc((m_LastMousePoint.y - y) * 0.3)));
            redraw = true;
        }
    }
    // Not tied to the held button: the lasso is built from separate clicks, and its loose end
    // follows the cursor between them.
    if (m_nSelectionMode == SelectionLasso && !m_LassoPoints.empty())
    {
        m_LassoPoints.back() = cursor;
        redraw = true;
    }
    if (m_nSelectionMode == SelectionBrush)
    {
        // Set with the button up as well, because DrawSelectionFeedback shows the brush circle
        // only while m_StartPoint is set. Points join the stroke only while the button is held.
        // Brush moves leave the result false.
        m_StartPoint = m_CurrentPoint = cursor;
        if (m_bButtonHeld)
            m_BrushStrokePoints.push_back(cursor);
    }
    m_LastMousePoint = cursor;
    return redraw;
}

void IZDPage::DrawViewIfNeverDrawn(CDocView& view)
{
    // An empty viewport is taken to mean that the view has not been drawn yet. The refresh runs
    // before RefreshTrianglePickImage opens the GL context with BeginGL.
    const RECT& viewport = view.GetViewport();
    if (viewport.right <= viewport.left || viewport.bottom <= viewport.top)
        RefreshView(0);
}

bool IZDPage::RefreshTrianglePickImage(CDocView& view, const stPickBox* area)
{
    cMeshObject* mesh = GetTargetMesh();
    if (mesh)
        DrawViewIfNeverDrawn(view);
    // EndGL is reached only after a BeginGL that succeeded. When there is no mesh or no context,
    // the stale flag is left as it was and the old image is not marked fresh.
    if (!mesh || !view.BeginGL())
        return false;
    DrawTriangleIdImageGL(mesh, true, area);
    view.EndGL();
    // An image of an area names nothing outside it, so the next pick draws its own.
    m_bPickImageStale = area != nullptr;
    return true;
}

const cZDWTransformation& IZDPage::ToolTransformation(const CDocView* view) const
{
    // Pages that keep no copy of the view's transformation still project with the view's own.
    return view ? view->GetTransformation() : m_ViewTransformation;
}

cGDIPImage* IZDPage::FreshPickImage(CDocView* view, const stPickBox& area)
{
    // Draws only when the image is stale or absent, and then only the given area. A caller must
    // therefore pass a box holding every pixel it is going to read. The result can be null, for
    // example without a view.
    if (view && (m_bPickImageStale || !view->HasOffscreenImage()))
        RefreshTrianglePickImage(*view, &area);
    return view && view->HasOffscreenImage() ? view->GetImage() : nullptr;
}

bool IZDPage::SelectionLButtonUp(long x, long y, long flags, CDocView* view)
{
    m_bButtonHeld = false;
    ReleaseCapture();
    const POINT cursor = CursorPoint(x, y);
    cMeshObject* mesh = GetTargetMesh();
    bool redraw = false;
    const cZDWTransformation& transformation = ToolTransformation(view);
    // A release with Ctrl ends a sensitivity drag, which has already updated the selection on each
    // move, so it must not pick a new seed.
    if (m_nSelectionMode == SelectionWand && !(flags & kCtrl))
    {
        // One pixel is enough for the wand, hence the margin of 0. The image can be non-null only
        // when the mesh and its data exist, and the dereferences below rely on that.
        cGDIPImage* image = mesh && mesh->GetMesh() && FitsThePickImage(*mesh->GetMesh())
                                ? FreshPickImage(view, PixelsAround({cursor}, 0))
                                : nullptr;
        const cLockedPickImage locked(image);
        std::uint32_t id = 0;
        // Id 0 is background and id 1 is triangle 0. The upper bound keeps an id that does not
        // belong to this mesh from indexing past its last triangle.
        if (locked.IsLocked() && ReadPickId(locked.Pixels(), x, y, id) && id > 0 &&
            id <= mesh->GetMesh()->GetTriangleCount())
        {
            cMeshTriangle* t = mesh->GetMesh()->GetTriangle(id - 1);
            if (t->IsVisible())
            {
                // The seed has to be stored first, as WandSelect takes its starting triangle from
                // it. Later sensitivity changes start from the same seed.
                SetWandSeed(t);
                WandSelect(false);
            }
        }
        redraw = true;
    }
    else if (m_nSelectionMode == SelectionBrush)
    {
        // The release point closes the stroke, so the area swept since the last move counts too.
        // The image box is widened by the brush radius, since the mask reaches that far beyond the
        // points.
        m_BrushStrokePoints.push_back(cursor);
        if (BrushSelectMesh(mesh, m_BrushStrokePoints, m_nBrushRadius, !m_bUnselect,
                            FreshPickImage(view, PixelsAround(m_BrushStrokePoints, m_nBrushRadius)), transformation))
            mesh->InvalidateStatus();
        redraw = true;
    }
    if (m_StartPoint.x != -1)
    {
        // The second corner is the one from the last move, not the release position. With select
        // through no pick image is drawn, as hidden triangles are wanted as well. A true result
        // implies a non-null mesh, so the status call needs no test.
        if (m_nSelectionMode == SelectionRectangle &&
            RectangleSelect(mesh, m_StartPoint, m_CurrentPoint, !m_bUnselect, m_bSelectThrough,
                            m_bSelectThrough ? nullptr
                                             : FreshPickImage(view, PixelsAround({m_StartPoint, m_CurrentPoint}, 0)),
                            transformation))
            mesh->InvalidateStatus();
        // Also reached by the brush, whose circle then stays hidden until the next move sets the
        // points again.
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
    // Three points are the least that enclose an area. A double click straight after the first
    // press has only two, so nothing is selected, but the lasso is still dropped and a redraw
    // asked for.
    if (m_LassoPoints.size() > 2)
    {
        cMeshObject* mesh = GetTargetMesh();
        cGDIPImage* image = m_bSelectThrough ? nullptr : FreshPickImage(view, PixelsAround(m_LassoPoints, 0));
        if (LassoSelect(mesh, m_LassoPoints, !m_bUnselect, m_bSelectThrough, image, ToolTransformation(view)))
            mesh->InvalidateStatus();
    }
    m_LassoPoints.clear();
    return true;
}

bool IZDPage::BrushSelectMesh(cMeshObject* mesh, const std::vector<POINT>& points, std::int32_t radius, bool select,
                              cGDIPImage* image, const cZDWTransformation& view)
{
    // The null tests come before FitsThePickImage, which reads the mesh and may show a message
    // box. Each early return leaves the selection untouched.
    if (points.empty() || !mesh || !mesh->GetMesh() || !FitsThePickImage(*mesh->GetMesh()))
        return false;
    const cLockedPickImage locked(image);
    if (!locked.IsLocked())
        return false;
    const cSelectionMask mask = StrokeMask(locked.Pixels().width, locked.Pixels().height, points, radius);
    return SelectUnderMask(*mesh->GetMesh(), mask, select, {m_ObjectPlacement, view, locked.Pixels()});
}

bool IZDPage::BrushSelectPointCloud(cVectorPointCloudObject* cloud, const std::vector<POINT>& points,
                                    std::int32_t radius, bool select, cGDIPImage* image)
{
    if (points.empty() || !cloud || !cloud->GetData() || !image)
        return false;
    // Only the image's size is used here; its pixels are neither locked nor read, so no triangle
    // limit applies.
    const cSelectionMask mask =
        StrokeMask(std::int32_t(image->GetWidth()), std::int32_t(image->GetHeight()), points, radius);
    cVectorPointCloud& records = *cloud->GetData();
    // The cloud's records have a placement of their own, applied before that of the object. The
    // projection is the page's kept m_ViewTransformation, while the mesh tools are handed theirs
    // by the caller.
    return SelectCloudUnderMask(records, mask, select, m_ObjectPlacement * records.m_matPlacement,
                                m_ViewTransformation);
}

bool IZDPage::RectangleSelect(cMeshObject* mesh, POINT corner1, POINT corner2, bool select, bool selectThrough,
                              cGDIPImage* image, const cZDWTransformation& view)
{
    // Select through needs neither ids nor an image, so the triangle limit is checked only without
    // it. That is why the message in FitsThePickImage can offer it as the way out for large
    // meshes.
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
    // Checked here as well as in SelectionLButtonDblClk, so a direct call with fewer than three
    // points also selects nothing.
    if (!mesh || !mesh->GetMesh() || points.size() < 3 || (!selectThrough && !FitsThePickImage(*mesh->GetMesh())))
        return false;
    const cLockedPickImage locked(selectThrough ? nullptr : image);
    if (!selectThrough && !locked.IsLocked())
        return false;
    return SelectInLasso(*mesh->GetMesh(), ScreenPoints(points), select, selectThrough,
                         {m_ObjectPlacement, view, locked.Pixels()});
}

void IZDPage::DrawRubberBand(HDC dc, POINT corner1, POINT corner2)
{
    // In this mode a second drawing of the same rectangle restores the pixels beneath, so the band
    // is erased by drawing it again with the same corners. SetROP2 returns 0 on failure, and
    // nothing has been changed by then.
    const int previousRop = SetROP2(dc, R2_NOTXORPEN);
    if (previousRop == 0)
        return;
    HPEN pen = CreatePen(PS_DASH, 2, RGB(0, 0, 0));
    HGDIOBJ previousPen = SelectObject(dc, pen);
    // The hollow brush keeps Rectangle from filling the inside. It is a stock object and is not
    // deleted, unlike the pen, which must be out of the DC before DeleteObject.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, corner1.x, corner1.y, corner2.x, corner2.y);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    SetROP2(dc, previousRop);
    DeleteObject(pen);
}

void IZDPage::DrawSelectionFeedback(bool brushCircle)
{
    constexpr float kLineWidth = 2.0f;
    constexpr std::uint16_t kStipple = 0x0F0F;
    // White outlines mean that the stroke will unselect, black ones that it will select.
    const COLORREF colour = m_bUnselect ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (m_nSelectionMode == SelectionBrush && m_StartPoint.x != -1 && brushCircle)
        DrawScreenCircle(m_CurrentPoint, m_nBrushRadius, colour, kLineWidth, kStipple);
    else if (m_nSelectionMode == SelectionRectangle && m_StartPoint.x != -1)
        DrawScreenRectangle(m_StartPoint, m_CurrentPoint, colour, kLineWidth, kStipple);
    else if (m_nSelectionMode == SelectionLasso)
        DrawScreenPolylineGL(m_LassoPoints, colour, kLineWidth, kStipple);
}

void IZDPage::DrawBrushCircle(Gdiplus::Graphics& graphics, POINT centre, std::int32_t radius,
                              const Gdiplus::Brush& brush)
{
    // GDI+ takes the bounding box, not the centre: centre (50,40) with radius 10 gives a 20 by 20
    // box at (40,30).
    graphics.FillEllipse(&brush, Gdiplus::REAL(centre.x - radius), Gdiplus::REAL(centre.y - radius),
                         Gdiplus::REAL(2 * radius), Gdiplus::REAL(2 * radius));
}

void IZDPage::DrawBrushStroke(cOverlayGraphics& graphics)
{
    // The points outlive the release until a later press clears them, so the held button decides
    // whether a stroke is shown.
    if (m_nSelectionMode != SelectionBrush || !m_bButtonHeld)
        return;
    DrawSweptStroke(graphics, m_bUnselect ? m_UnselectColour : m_SelectColour);
}

void IZDPage::DrawSweptStroke(cOverlayGraphics& graphics, COLORREF colour)
{
    if (m_BrushStrokePoints.empty())
        return;
    // Fully opaque, so places where discs and bands overlap get the same colour as the rest of the
    // stroke.
    const Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    RECT bounds{m_BrushStrokePoints[0].x, m_BrushStrokePoints[0].y, m_BrushStrokePoints[0].x, m_BrushStrokePoints[0].y};
    for (std::size_t i = 0; i < m_BrushStrokePoints.size(); ++i)
    {
        const POINT& p = m_BrushStrokePoints[i];
        DrawBrushCircle(graphics, p, m_nBrushRadius, brush);
        // The band joins this disc to the previous one. Without it a fast drag, whose points lie
        // further apart than the brush is wide, would show as separate discs.
        if (i > 0)
            FillSegmentBand(graphics, m_BrushStrokePoints[i - 1], p, m_nBrushRadius, brush);
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    // The bounds cover only the centres, so they grow by the radius and one pixel more. A single
    // point (100,50) with radius 10 reports the area from (89,39) to (111,61).
    const LONG grow = m_nBrushRadius + 1;
    graphics.AddArea(RECT{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow},
                     m_nStrokeOverlayValue);
}
