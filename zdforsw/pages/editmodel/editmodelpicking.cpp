// Which cage element lies under the pointer: the Edit Model page draws every pickable vertex, edge
// and face of its cage in the colour of its pick id into the view's off-screen image, once per
// view change, and reads back one pixel per pointer move. The element found is the hovered one,
// which a click or a right-button release adds to the selection.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/freeform/subdpatchdraw.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/pick/pickpixels.h"
#include "render/pick/subdpickimages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr std::int32_t kPickCubePixels = 15;
constexpr std::int32_t kDupHandleReach = 10;
constexpr std::int32_t kControlLayer = ST_ISubDElement::StateSelected;
constexpr std::int32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kEitherLayer = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// Selection types: the items of "Selection Mode".
enum eSelectionType : std::int32_t
{
    kPointsEdges = 0,
    kPointsOnly = 1,
    kEdgesOnly = 2,
    kFacesOnly = 3,
    kPointsEdgesFaces = 4,
    kBoundary = 5,
};

bool HoversVertices(std::int32_t type)
{
    return type == kPointsEdges || type == kPointsOnly || type == kPointsEdgesFaces;
}
bool HoversEdges(std::int32_t type)
{
    return type == kPointsEdges || type == kEdgesOnly || type == kPointsEdgesFaces || type == kBoundary;
}
bool HoversFaces(std::int32_t type) { return type == kFacesOnly || type == kPointsEdgesFaces; }

// Element n of a cage list; null past its end.
template <typename Element>
Element* ElementAt(tDoubleLinkList<Element>& list, std::uint32_t n)
{
    if (n >= list.GetCount())
        return nullptr;
    for (Element& element : list)
        if (n-- == 0)
            return &element;
    return nullptr;
}

// The face of a face id. The face pick image numbers only the faces that have a display patch,
// so the id counts those.
cSubDFace* FaceOfPickIndex(ST_CSubDSurface& surface, std::uint32_t n)
{
    for (cSubDFace& face : surface.GetFaces())
        if (GetFaceDisplayPatch(face) && n-- == 0)
            return &face;
    return nullptr;
}

bool IsFaceId(std::int32_t id)
{
    return id >= std::int32_t(CPMPEditModelPage::kFacePickBase) && id <= std::int32_t(kWidgetPickBase);
}

bool IsEdgeId(std::uint32_t id)
{
    return id >= CPMPEditModelPage::kEdgePickBase && id < CPMPEditModelPage::kFacePickBase;
}

// Pixels from the pointer to the nearest point of the screen polyline through the world points.
template <typename Points>
double ScreenDistance(const cZDWTransformation& view, const Points& points, long x, long y)
{
    double best = DBL_MAX;
    bool first = true;
    double ax = 0.0, ay = 0.0;
    for (const auto& point : points)
    {
        std::int32_t sx = 0, sy = 0;
        view.WorldToScreen(tVector3d(double(point.x), double(point.y), double(point.z)), sx, sy);
        const double bx = sx, by = sy;
        if (first)
            ax = bx, ay = by;
        first = false;
        const double dx = bx - ax, dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0.0 ? ((double(x) - ax) * dx + (double(y) - ay) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - double(x), ay + t * dy - double(y)));
        ax = bx, ay = by;
    }
    return best;
}

// Of the edges whose wide pick lines show within their half width of the pointer, the id of the
// one nearest to it: a line drawn later (or nearer the viewer) covers part of the one beside it,
// and a sheet bulging towards the viewer covers the inner half of its boundary edge's line, so the
// pixel alone would give the covering edge or face. The element under the pointer wins a tie; a
// face under the pointer stays picked unless an edge lies within the half width.
std::uint32_t NearestEdgeId(const stPickPixels& pixels, ST_CSubDSurface& surface, const cZDWTransformation& view,
                            long x, long y, std::uint32_t underPointer)
{
    const std::int32_t reach = std::int32_t(kSubDPickLineWidth / 2.0f);
    std::vector<std::uint32_t> ids;
    for (std::int32_t py = std::int32_t(y) - reach; py <= std::int32_t(y) + reach; ++py)
        for (std::int32_t px = std::int32_t(x) - reach; px <= std::int32_t(x) + reach; ++px)
            if (std::uint32_t id = 0;
                ReadPickId(pixels, px, py, id) && IsEdgeId(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    const bool onEdge = IsEdgeId(underPointer);
    if (ids.size() < (onEdge ? 2u : 1u))
        return underPointer;
    const std::uint32_t count = surface.GetEdges().GetCount();
    std::uint32_t best = underPointer;
    double bestDistance = onEdge ? DBL_MAX : double(reach);
    const auto consider = [&](std::uint32_t id, double distance) {
        if (distance < bestDistance || (distance == bestDistance && (id == underPointer || !onEdge)))
        {
            best = id;
            bestDistance = distance;
        }
    };
    std::uint32_t n = 0;
    for (const cSubDEdge& edge : surface.GetEdges())
    {
        const std::uint32_t surfaceId = CPMPEditModelPage::kEdgePickBase + n;
        const std::uint32_t netId = surfaceId + count;
        ++n;
        if (std::find(ids.begin(), ids.end(), surfaceId) != ids.end())
            consider(surfaceId, ScreenDistance(view, edge.m_displayPolyline.vertices, x, y));
        if (std::find(ids.begin(), ids.end(), netId) != ids.end() && edge.m_vertex[0] && edge.m_vertex[1])
        {
            const tVector3f ends[2] = {edge.m_vertex[0]->m_point.GetPosition(),
                                       edge.m_vertex[1]->m_point.GetPosition()};
            consider(netId, ScreenDistance(view, ends, x, y));
        }
    }
    return best;
}

} // namespace

bool CPMPEditModelPage::FitsPickRanges(const ST_CSubDSurface& surface, bool controlNet)
{
    const std::uint64_t layers = controlNet ? 2 : 1;
    return layers * surface.GetVertices().GetCount() <= kEdgePickBase - kVertexPickBase &&
           layers * surface.GetEdges().GetCount() <= kFacePickBase - kEdgePickBase &&
           surface.GetFaces().GetCount() <= kWidgetPickBase - kFacePickBase + 1;
}

void CPMPEditModelPage::RenderPickImage(bool withWidget)
{
    if (!m_bPickImageStale)
        return;
    CDocView* view = FindActiveDocView();
    if (!view)
        return;
    ST_CSubDSurface* surface = GetSurface();
    if (surface && (!m_bButtonHeld || m_Drag.IsDragging()))
    {
        // A view that cannot render yet (no viewport before its first paint) is tried again on
        // the next move.
        if (!view->BeginGL())
            return;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const bool controlNet = m_bShowControlNet != 0;
        // A cage whose ids would run into the next range is left out rather than mis-picked.
        if (FitsPickRanges(*surface, controlNet))
        {
            const bool skipSelected = m_Drag.IsDragging();
            DrawSubDFacePickGL(*surface, kFacePickBase, skipSelected);
            DrawSubDEdgeVertexPickGL(*surface, controlNet, true, kVertexPickBase, kEdgePickBase, skipSelected,
                                     float(view->GetTransformation().PixelsToWorldLength(kPickCubePixels)));
        }
        if (withWidget && m_Widget.IsShown())
        {
            const cGLEnableState lighting(GL_LIGHTING, false);
            const cGLEnableState depth(GL_DEPTH_TEST, false);
            m_Widget.DrawPickImage(view->GetTransformation());
        }
        view->EndGL();
    }
    m_bPickImageStale = false;
}

bool CPMPEditModelPage::ReadPickId(long x, long y)
{
    CDocView* view = FindActiveDocView();
    cGDIPImage* image = view && view->HasOffscreenImage() ? view->GetImage() : nullptr;
    if (!image)
        return false;
    if (x < 0 || y < 0 || x >= long(image->GetWidth()) || y >= long(image->GetHeight()))
        return false;
    std::uint32_t id = 0;
    // An image that cannot be read is no pick.
    if (const cLockedPickImage locked(image); locked.IsLocked())
    {
        ::ReadPickId(locked.Pixels(), std::int32_t(x), std::int32_t(y), id);
        if (ST_CSubDSurface* surface = GetSurface();
            surface && (IsEdgeId(id) || (IsFaceId(std::int32_t(id)) && HoversEdges(m_nSelectionType))))
            id = NearestEdgeId(locked.Pixels(), *surface, view->GetTransformation(), x, y, id);
    }

    const std::int32_t previousHit = m_bPickHit;
    std::int32_t previousId = m_nPickId;
    if (id == 0)
    {
        m_bPickHit = 0;
        m_nPickId = -1;
    }
    else
    {
        m_bPickHit = 1;
        m_nPickId = std::int32_t(id);
        // Over an edge with duplicate handles the hover is resolved again on every move, so that
        // the handle's nearness follows the pointer along the edge.
        if (IsShowDupHandle() && m_pHoverElement && m_pHoverElement->AsEdge())
            previousId = -1;
    }
    return previousHit != m_bPickHit || previousId != m_nPickId;
}

void CPMPEditModelPage::ResolvePickedElement(long x, long y)
{
    m_pHoverElement = nullptr;
    m_nHoverState = 0;
    m_bNearDupHandle = false;
    ST_CSubDSurface* surface = GetSurface();
    if (!surface || m_nPickId < 0)
        return;
    const std::uint32_t id = std::uint32_t(m_nPickId);
    const bool controlNet = m_bShowControlNet != 0;
    const auto hover = [&](ST_ISubDElement* element, std::int32_t layer) {
        if (element && element->IsVisible())
        {
            m_pHoverElement = element;
            m_nHoverState = layer;
        }
    };
    // The id's place in its range, on the layer the control-net setting uses; -1 for the other.
    const auto indexInLayer = [&](std::uint32_t base, std::uint32_t count) -> std::int64_t {
        const std::uint32_t n = id - base;
        if (!controlNet)
            return n < count ? std::int64_t(n) : -1;
        return n >= count && n < 2 * std::uint64_t(count) ? std::int64_t(n - count) : -1;
    };

    if (id >= kEdgePickBase && id < kFacePickBase)
    {
        if (!HoversEdges(m_nSelectionType))
            return;
        const std::int64_t j = indexInLayer(kEdgePickBase, surface->GetEdges().GetCount());
        cSubDEdge* edge = j < 0 ? nullptr : ElementAt(surface->GetEdges(), std::uint32_t(j));
        hover(edge, controlNet ? kControlLayer : kSurfaceLayer);
        if (m_pHoverElement && !controlNet && edge->IsBoundary())
        {
            const tVector3f handle = GetPolylineMidpoint(edge->m_displayPolyline);
            if (handle.x != FLT_MAX)
            {
                std::int32_t sx = 0, sy = 0;
                m_ViewTransformation.WorldToScreen(tVector3d(handle), sx, sy);
                m_bNearDupHandle = std::abs(sx - x) <= kDupHandleReach && std::abs(sy - y) <= kDupHandleReach;
            }
        }
    }
    else if (id >= kVertexPickBase && id < kEdgePickBase)
    {
        if (m_Drag.IsDragging() || !HoversVertices(m_nSelectionType))
            return;
        const std::int64_t i = indexInLayer(kVertexPickBase, surface->GetVertices().GetCount());
        hover(i < 0 ? nullptr : ElementAt(surface->GetVertices(), std::uint32_t(i)),
              controlNet ? kControlLayer : kSurfaceLayer);
    }
    else if (IsFaceId(m_nPickId))
    {
        if (m_Drag.IsDragging() || !HoversFaces(m_nSelectionType))
            return;
        hover(FaceOfPickIndex(*surface, id - kFacePickBase), kSurfaceLayer);
    }
}

bool CPMPEditModelPage::SelectHoveredElement(bool shift, bool ctrl)
{
    bool selected = false;
    ST_CSubDSurface* surface = GetSurface();
    if (!m_pHoverElement)
    {
        if (surface && IsFaceId(m_nPickId) && HoversFaces(m_nSelectionType))
            if (cSubDFace* face = FaceOfPickIndex(*surface, std::uint32_t(m_nPickId) - kFacePickBase))
            {
                if (!shift && !ctrl)
                    face->SetState(kSurfaceLayer);
                else if (face->HasState(kSurfaceLayer))
                    face->ClearState(kSurfaceLayer);
                else
                    face->SetState(kSurfaceLayer);
                selected = true;
            }
    }
    else if (cSubDVertex* vertex = m_pHoverElement->AsVertex())
    {
        if (HoversVertices(m_nSelectionType))
        {
            const bool coincides =
                tVertex<float>::DistanceSquared(vertex->m_point, vertex->GetReferencePosition()) < FLT_EPSILON;
            vertex->SetState(m_bShowControlNet && coincides ? kEitherLayer : std::uint32_t(m_nHoverState));
            selected = true;
        }
    }
    else if (cSubDEdge* edge = m_pHoverElement->AsEdge())
    {
        if (m_nSelectionType == kBoundary)
        {
            if (edge->IsBoundary() && surface)
            {
                surface->SelectBoundaryChain(edge, std::uint32_t(m_nHoverState));
                selected = true;
            }
        }
        else if (HoversEdges(m_nSelectionType))
        {
            edge->SetState(std::uint32_t(m_nHoverState));
            std::erase(m_EdgePickOrder, edge);
            m_EdgePickOrder.push_back(edge);
            selected = true;
        }
    }
    else if (cSubDFace* face = m_pHoverElement->AsFace(); face && HoversFaces(m_nSelectionType))
    {
        face->SetState(std::uint32_t(m_nHoverState));
        selected = true;
    }
    ShowWidget(true);
    return selected;
}

void CPMPEditModelPage::UpdateHover(long x, long y)
{
    RenderPickImage();
    if (m_pAddin && m_pAddin->IsMouseEventHandled())
        return;
    bool changed = false;
    if (ReadPickId(x, y))
    {
        ResolvePickedElement(x, y);
        changed = true;
    }
    CDocView* view = FindActiveDocView();
    if (view && view->HasOffscreenImage() && PickWidgetHandle(x, y, *view->GetImage()))
        changed = true;
    if (changed)
        RefreshView(2);
}

void CPMPEditModelPage::ResetHoverState()
{
    m_Drag.ForgetWeldVertex();
    m_pHoverElement = nullptr;
    m_nHoverState = 0;
    m_nPickId = -1;
    m_bPickHit = 0;
    m_bNearDupHandle = false;
}

void CPMPEditModelPage::ResolveUnderWidget(long x, long y)
{
    if (m_pHoverElement || m_nPickId <= std::int32_t(kWidgetPickBase) || !m_Widget.IsShown())
        return;
    // The next pointer move draws the image with the handles again.
    m_bPickImageStale = true;
    RenderPickImage(false);
    ReadPickId(x, y);
    ResolvePickedElement(x, y);
    m_bPickImageStale = true;
}

void CPMPEditModelPage::OnMouseEvent9(long x, long y, long)
{
    m_bButtonHeld = false;
    // A right-click, which no handle takes, picks what lies under the manipulator.
    ResolveUnderWidget(x, y);
    if (m_pHoverElement && !m_pHoverElement->HasState(kEitherLayer))
    {
        SelectHoveredElement(false, true);
        UpdateSelectionFlags();
        RefreshView(2);
    }
}
