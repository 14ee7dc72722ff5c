// The left-button press and double-click of the Edit Model page: the press captures the mouse and
// starts what the active tool does, and the two add-face tools collect their corners here (on the
// scan under the pixel when snapping is on) and add the face at the last one. A double-click
// selects an edge loop or a region of faces.
#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/math/meshquerygeometry.h"
#include "platform/host/views/imodelview.h"
#include "platform/win32/capture.h"
#include "platform/win32/keyboard.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr long kShiftKey = 4;
constexpr long kCtrlKey = 8;
constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
// The new face's own vertices; with reuse off the tolerance only names the cage's usual one.
constexpr float kVertexTolerance = 0.0001f;
// A face whose corners come closer than this (metres), or whose area is below its square, would
// have no defined normal and is refused.
constexpr double kDegenerateCorners = 1e-6;

// The Z axis of the page's view frame (the view matrix inverted and turned half a turn about its
// own X axis): the viewing direction, from the scene towards the viewer.
tVector3d ViewingDirection(const cZDWTransformation& view)
{
    tMatrix34d frame;
    view.GetMatrix(frame);
    frame.Invert();
    frame.RotateAroundAxisX(std::numbers::pi);
    return frame.GetAxisZ();
}

tVector3f WorldPoint(const cZDWTransformation& view, long x, long y)
{
    tVector3d world;
    view.ScreenToWorld(std::int32_t(x), std::int32_t(y), world);
    return tVector3f(world);
}

tVector3f UnitCross(const tVector3f& a, const tVector3f& b)
{
    tVector3f n(CrossProduct(a, b));
    n.Normalize();
    return n;
}

bool IsDegenerateQuad(const tVector3f (&p)[4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (tVector3d(p[i] - p[j]).Length() < kDegenerateCorners)
                return true;
    const double area = 0.5 * (tVector3d(CrossProduct(p[2] - p[0], p[1] - p[0])).Length() +
                               tVector3d(CrossProduct(p[3] - p[0], p[2] - p[0])).Length());
    return area < kDegenerateCorners * kDegenerateCorners;
}

// Four new vertices and the face over them in the given corner order; the face joins nothing.
void AddQuadFace(ST_CSubDSurface& surface, const tVector3f (&p)[4], const std::array<int, 4>& order)
{
    cSubDVertex* corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = surface.AddVertex(tVertex<float>(p[i]), false, kVertexTolerance);
    surface.AddFace(corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]]);
}

// The host view window of the active model document; null without one.
HWND ActiveViewWindow(IModelDoc2* model)
{
    CComPtr<IDispatch> dispatch;
    if (!model || FAILED(model->get_ActiveView(&dispatch)) || !dispatch)
        return nullptr;
    CComQIPtr<IModelView> view(dispatch);
    long long window = 0;
    if (!view || FAILED(view->GetViewHWnd(&window)))
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

} // namespace

void CPMPEditModelPage::OnLButtonDown(long x, long y, long flags)
{
    m_ptPrevMouse = {LONG(x), LONG(y)};
    // A Ctrl- or Shift-press adds to the selection or takes from it, also where the manipulator
    // covers the element; with Alt it still grabs the manipulator, to duplicate. The element is
    // found before the button counts as held, which keeps the pick image as it is.
    const bool selects = m_nToolMode == eEditModelTool::Select && (flags & (kShiftKey | kCtrlKey)) != 0 &&
                         GetAsyncKeyState(VK_MENU) >= 0;
    if (selects)
        ResolveUnderWidget(x, y);
    m_bButtonHeld = true;
    m_bUnselect = (flags & kShiftKey) != 0;
    m_hCaptureWnd = ActiveViewWindow(GetActiveModelDocument());
    if (m_hCaptureWnd)
        SetCapture(m_hCaptureWnd);

    const auto beginWidgetDrag = [&] {
        if (CDocView* view = FindActiveDocView())
            m_Widget.BeginDrag(std::int32_t(x), std::int32_t(y), view->GetTransformation());
    };
    switch (m_nToolMode)
    {
    case eEditModelTool::Select:
        if (!selects)
            beginWidgetDrag();
        if (!m_pHoverElement && !m_Widget.IsDragging())
            m_StartPoint = m_CurrentPoint = POINT{LONG(x), LONG(y)};
        else
            m_StartPoint = m_CurrentPoint = POINT{-1, -1};
        m_bMovedBeyondClick = 0;
        break;
    case eEditModelTool::AddFace:
        if (m_nQuadFaceMode == 0)
            PickQuadCorner(x, y);
        else
            PickRectangleCorner(x, y);
        break;
    case eEditModelTool::Extrapolate:
        m_bMovedBeyondClick = 0;
        beginWidgetDrag();
        break;
    case eEditModelTool::Align:
        m_bMovedBeyondClick = 0;
        AlignSelection(x, y);
        break;
    default:
        break;
    }
}

void CPMPEditModelPage::PickQuadCorner(long x, long y)
{
    CDocView* view = FindActiveDocView();
    if (!view)
        return;
    if (!m_pCornerPicks)
        m_pCornerPicks = std::make_unique<stQuadCornerPoints>();
    stQuadCornerPoints& picks = *m_pCornerPicks;

    tVertex<float> hit;
    hit.x = FLT_MAX;
    if (IsSnapping())
        hit = PickPointOnMesh(x, y);
    const bool onScan = !IsUndefinedFloat(hit.x);
    const tVector3f corner = onScan ? tVector3f(hit.GetPosition()) : WorldPoint(view->GetTransformation(), x, y);
    const tVector3f normal = onScan ? tVector3f(hit.GetNormal()) : tVector3f(FLT_MAX, 0.0f, 0.0f);
    picks.points[picks.count] = corner;
    picks.normals[picks.count] = normal;
    ++picks.count;

    if (picks.count == 4 && IsDegenerateQuad(picks.points))
        // The last corner is taken back: the tool waits for another one.
        picks.count = 3;
    else if (picks.count == 4)
    {
        const tVector3f(&p)[4] = picks.points;
        tVector3f n = UnitCross(p[2] - p[0], p[1] - p[0]) + UnitCross(p[3] - p[0], p[2] - p[0]);
        n.Normalize();
        const bool reverse = ViewingDirection(view->GetTransformation()).Dot(tVector3d(n)) < 0.0;
        if (ST_CSubDSurface* surface = GetSurface())
        {
            SaveUndoState();
            AddQuadFace(*surface, p, reverse ? std::to_array({0, 3, 2, 1}) : std::to_array({0, 1, 2, 3}));
        }
        m_pCornerPicks.reset();
        m_nToolMode = eEditModelTool::Select;
        UpdateToolButtons();
        RebuildSurface(nullptr, false, true);
        UpdateDeviation(nullptr);
        RefreshView(0);
    }
    if (m_pCornerPicks && picks.count < 4)
    {
        // The next corner starts at this one and follows the pointer from here.
        picks.points[picks.count] = corner;
        picks.normals[picks.count] = normal;
    }
    RefreshView(2);
}

void CPMPEditModelPage::PickRectangleCorner(long x, long y)
{
    CDocView* view = FindActiveDocView();
    if (!view)
        return;
    if (!m_pRectPicks)
        m_pRectPicks = std::make_unique<stRectangleCornerPicks>();
    stRectangleCornerPicks& picks = *m_pRectPicks;
    if (picks.count != 2)
    {
        picks.corners[0] = picks.corners[1] = POINT{LONG(x), LONG(y)};
        picks.count = 2;
        RefreshView(2);
        return;
    }
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    picks.corners[1] = POINT{LONG(x), LONG(y)};
    const POINT c0 = picks.corners[0], c1 = picks.corners[1];
    const POINT pixels[4] = {c0, {c0.x, c1.y}, c1, {c1.x, c0.y}};
    const cZDWTransformation& transformation = view->GetTransformation();
    tVector3f q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = WorldPoint(transformation, pixels[i].x, pixels[i].y);
    const tVector3d z = ViewingDirection(transformation);
    const tVector3f m = UnitCross(q[3] - q[0], q[1] - q[0]);
    if (IsSnapping())
        for (int i = 0; i < 4; ++i)
            if (const tVertex<float> hit = PickPointOnMesh(pixels[i].x, pixels[i].y); !IsUndefinedFloat(hit.x))
                q[i] = tVector3f(hit.GetPosition());
    // A rectangle without extent would be a face without a normal: the first corner stays and the
    // next press tries again.
    if (IsDegenerateQuad(q))
    {
        RefreshView(2);
        return;
    }
    SaveUndoState();
    AddQuadFace(*surface, q, z.Dot(tVector3d(m)) > 0.0 ? std::to_array({0, 1, 2, 3}) : std::to_array({0, 3, 2, 1}));
    m_pRectPicks.reset();
    RebuildSurface(nullptr, false, true);
    UpdateDeviation(nullptr);
    RefreshView(0);
    m_nToolMode = eEditModelTool::Select;
    UpdateToolButtons();
}

tVertex<float> CPMPEditModelPage::PickPointOnMesh(long x, long y)
{
    tVertex<float> result;
    result.x = FLT_MAX;
    CDocView* view = FindActiveDocView();
    if (!view)
        return result;
    const cZDWTransformation& transformation = view->GetTransformation();
    const tVector3d d = ViewingDirection(transformation);
    tVector3d origin;
    transformation.ScreenToWorld(std::int32_t(x), std::int32_t(y), origin);
    tMatrix34d frame;
    BuildFrameFromDirection(frame, origin, d, tVector3f(GetLeastAlignedAxisVector(d)));
    frame.Invert();
    // The hit carries the hit triangle's face normal.
    const tVertex<float> hit = PickMeshAlongFrame(frame, nullptr);
    return IsUndefinedFloat(hit.x) ? result : hit;
}

void CPMPEditModelPage::OnLButtonDblClk(long, long, long)
{
    m_bDoubleClicked = 1;
    ST_CSubDSurface* surface = GetSurface();
    if (m_nToolMode != eEditModelTool::Select || !m_pHoverElement || !surface)
        return;
    if (cSubDEdge* edge = m_pHoverElement->AsEdge())
    {
        surface->SelectEdgeLoop(edge, std::uint32_t(m_nHoverState), 0, true);
        ShowWidget(true);
        m_bSelectedDuringPress = 1;
        RefreshView(0);
    }
    else if (cSubDFace* hovered = m_pHoverElement->AsFace())
    {
        const std::int32_t region = hovered->m_region;
        for (cSubDFace& face : surface->GetFaces())
            if (face.m_region == region)
                face.SetState(kBothLayers);
        ShowWidget(true);
        RefreshView(0);
    }
}
