// The drag steps: the selected control points move by the pointer's displacement (or slide along
// their slide directions), or the manipulator turns or scales them, and the mirror half follows.
// Where points of the limit surface are pinned (a single surface point dragged, neighbours held,
// fixed vertices) the cage is then corrected so that the limit surface passes through them again.
// Also the edge-sliding directions and the weld candidates of a drag.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "subd/cagefit/stfittarget.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/tools/selectiondrag.h"

namespace
{

constexpr std::uint32_t kControlLayer = ST_ISubDElement::StateSelected;
constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kBothLayers = kControlLayer | kSurfaceLayer;
// Scratch marks of a step: the vertex moves; it moves or touches a moving one; it is held.
constexpr std::uint32_t kMoving = 1;
constexpr std::uint32_t kNearMoving = 4;
constexpr std::uint32_t kHeld = 32;
// The correction passes through pinned points: at least five, at most enough to close a gap by
// a factor of about 1e-10 at a regular vertex, ending once every gap is within the tolerance.
constexpr int kMinPinPasses = 5;
constexpr int kMaxPinPasses = 40;
constexpr double kPinTolerance = 1e-7;

cSubDVertex* TwinVertex(const ST_ISubDElement& element)
{
    return element.GetTwin() ? element.GetTwin()->AsVertex() : nullptr;
}

// Mark kMoving on every vertex the selection moves; a mirrored copy whose twin moves follows it
// through the mirror instead.
void MarkMovingVertices(ST_CSubDSurface& surface)
{
    for (cSubDVertex& vertex : surface.GetVertices())
        vertex.HasState(kBothLayers) ? vertex.SetMark(kMoving) : vertex.ClearMark(kMoving);
    for (cSubDEdge& edge : surface.GetEdges())
        if (edge.HasState(kBothLayers))
            for (cSubDVertex* end : edge.m_vertex)
                if (end)
                    end->SetMark(kMoving);
    for (cSubDFace& face : surface.GetFaces())
        if (face.HasState(kSurfaceLayer))
            face.MarkCornerVertices(kMoving);
    for (cSubDVertex& vertex : surface.GetVertices())
        if (vertex.HasMark(kMoving) && vertex.IsMirrored())
            if (const cSubDVertex* twin = TwinVertex(vertex); twin && twin->HasMark(kMoving))
                vertex.ClearMark(kMoving);
}

void Pin(std::vector<stFitTarget>& pinned, cSubDVertex& vertex, const tVector3f& target)
{
    pinned.push_back(stFitTarget{&vertex, target});
}

tVector3f LimitPosition(const cSubDVertex& vertex) { return tVector3f(vertex.GetReferencePosition().GetPosition()); }

tVector3f ControlPosition(const cSubDVertex& vertex) { return tVector3f(vertex.m_point.GetPosition()); }

} // namespace

POINT cSelectionDrag::ToScreen(const tVector3f& p) const
{
    std::int32_t x = 0, y = 0;
    m_page.GetViewTransformation().WorldToScreen(tVector3d(p), x, y);
    return {LONG(x), LONG(y)};
}

bool cSelectionDrag::WithinWeldReach(POINT a, POINT b)
{
    return std::abs(a.x - b.x) <= kWeldReachPixels && std::abs(a.y - b.y) <= kWeldReachPixels;
}

void cSelectionDrag::PlaceMovedVertex(ST_CSubDSurface& surface, cSubDVertex& vertex, const tVector3f& position)
{
    vertex.m_point.SetPosition(position);
    vertex.ClearLimitCache();
    if (vertex.HasSymmetryFlag(cSubDVertex::SymmetryOnPlane))
        KeepOnSymmetryPlane(surface, vertex);
    else if (cSubDVertex* twin = TwinVertex(vertex))
    {
        tVector3f image;
        twin->m_point.SetPosition(surface.MirrorPoint(position, image));
        twin->ClearLimitCache();
    }
}

bool cSelectionDrag::KeepOnSymmetryPlane(const ST_CSubDSurface& surface, cSubDVertex& vertex)
{
    const tVector3f p = ControlPosition(vertex);
    const float coordinates[3] = {p.x, p.y, p.z};
    double projected[3];
    if (std::fabs(surface.GetSymmetryPlane().ProjectPoint(coordinates, projected)) <= FLT_EPSILON)
        return false;
    vertex.m_point.SetPosition(tVector3f(float(projected[0]), float(projected[1]), float(projected[2])));
    vertex.ClearLimitCache();
    return true;
}

void cSelectionDrag::FitPinnedPoints(ST_CSubDSurface& surface, std::vector<stFitTarget>& pinned)
{
    if (pinned.empty())
    {
        m_page.RebuildSurface(&surface, false, false);
        return;
    }
    // The points still marked moving are held where the move put them; only their limit points
    // are needed for that, the whole cage is rebuilt once at the end.
    for (cSubDVertex& vertex : surface.GetVertices())
        if (vertex.HasMark(kMoving) && !vertex.IsFixed())
        {
            vertex.UpdateLimitPoint();
            Pin(pinned, vertex, LimitPosition(vertex));
        }
    for (const stFitTarget& pin : pinned)
        pin.vertex->UpdateLimitPoint();
    // Each pass moves every pinned control point by its limit point's gap; a limit point takes
    // only part of its control point's move (four ninths at a regular vertex), so five passes
    // leave some per cent of the step behind. The passes go on until every gap is closed.
    for (int pass = 0; pass < kMaxPinPasses; ++pass)
    {
        double worst = 0.0;
        for (const stFitTarget& pin : pinned)
        {
            const tVector3f gap = pin.target - LimitPosition(*pin.vertex);
            worst = std::max(worst, tVector3d(gap).Length());
            PlaceMovedVertex(surface, *pin.vertex, ControlPosition(*pin.vertex) + gap);
        }
        if (worst <= kPinTolerance && pass >= kMinPinPasses)
            break;
        for (const stFitTarget& pin : pinned)
            pin.vertex->UpdateLimitPoint();
    }
    m_page.RebuildSurface(&surface, false, false);
}

void cSelectionDrag::MoveSelection(const tVector3f& displacement, long x, long y, bool neighboursFree)
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    const bool net = m_page.IsControlNetShown();
    const bool holdNeighbours = !neighboursFree && m_page.IsFixNeighbours() && !net;
    std::uint32_t selectedVertices = 0;
    for (const cSubDVertex& vertex : surface->GetVertices())
        if (vertex.HasState(kBothLayers))
            ++selectedVertices;
    bool single = selectedVertices == 1;

    m_pDraggedEdge = nullptr;
    std::uint32_t selectedEdges = 0;
    MarkMovingVertices(*surface);
    for (cSubDVertex& vertex : surface->GetVertices())
        vertex.ClearMark(kHeld);
    for (cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers))
        {
            single = false;
            m_pDraggedEdge = &edge;
            ++selectedEdges;
        }
    if (selectedEdges != 1)
        m_pDraggedEdge = nullptr;
    for (const cSubDFace& face : surface->GetFaces())
        if (face.HasState(kSurfaceLayer))
            single = false;

    const float length = float(tVector3d(displacement).Length());
    tVector3f dir = displacement;
    dir.Normalize();

    std::vector<stFitTarget> pinned;
    bool extrusion = false;
    bool anyMoving = false;
    cSubDVertex* nearest = nullptr;
    double nearestDistance = FLT_MAX;
    for (cSubDVertex& v : surface->GetVertices())
    {
        if (v.IsFixed())
        {
            Pin(pinned, v, LimitPosition(v));
            continue;
        }
        if (!v.HasMark(kMoving))
            continue;
        anyMoving = true;
        extrusion = extrusion || (v.HasDirection() && v.m_directionFlag == 1);
        const POINT pixel = ToScreen(ControlPosition(v));
        const double dx = double(pixel.x) - x, dy = double(pixel.y) - y;
        if (dx * dx + dy * dy < nearestDistance)
        {
            nearestDistance = dx * dx + dy * dy;
            nearest = &v;
        }
        if (holdNeighbours || m_bVertexDuplicated)
            for (cSubDEdge* edge : v.GetEdges())
                for (cSubDFace* face : edge->m_face)
                    if (face)
                        for (cSubDVertex* corner : face->GetCorners())
                            if (corner && corner != &v && !corner->HasMark(kHeld | kMoving))
                            {
                                corner->SetMark(kHeld);
                                Pin(pinned, *corner, LimitPosition(*corner));
                            }
    }

    // Sliding vertices go forwards or backwards along their own direction; the rows of an
    // extrusion all go the way the one nearest the pointer goes.
    const auto sideOf = [&](const cSubDVertex& v) { return dir.Dot(v.m_direction) >= 0.0f ? 1.0f : -1.0f; };
    const bool commonSide = extrusion && nearest && nearest->HasDirection();
    const float side = commonSide ? sideOf(*nearest) : 1.0f;
    cSubDVertex* moved = nullptr;
    tVector3f movedStep;
    for (cSubDVertex& v : surface->GetVertices())
    {
        if (!v.HasMark(kMoving) || v.IsFixed())
            continue;
        tVector3f step = dir * length;
        if (v.HasDirection())
            step = v.m_direction * ((commonSide ? side : sideOf(v)) * length * v.m_directionValue);
        PlaceMovedVertex(*surface, v, ControlPosition(v) + step);
        moved = &v;
        movedStep = step;
    }
    // A single surface point is pinned where the pointer takes it.
    if (!extrusion && single && !m_bVertexDuplicated && !net && moved)
    {
        Pin(pinned, *moved, LimitPosition(*moved) + movedStep);
        moved->ClearMark(kMoving);
    }
    if (anyMoving)
        FitPinnedPoints(*surface, pinned);
}

void cSelectionDrag::TransformSelection(const tMatrix34d& frame, const tMatrix34d& local)
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    MarkMovingVertices(*surface);
    tMatrix34d inverse = frame;
    inverse.Invert();
    const tMatrix34d transform = frame * local * inverse;
    std::vector<stFitTarget> pinned;
    bool anyMoving = false;
    for (cSubDVertex& v : surface->GetVertices())
    {
        if (v.IsFixed())
            Pin(pinned, v, LimitPosition(v));
        else if (v.HasMark(kMoving))
        {
            PlaceMovedVertex(*surface, v, transform.TransformPoint(ControlPosition(v)));
            anyMoving = true;
        }
    }
    if (anyMoving)
        FitPinnedPoints(*surface, pinned);
}

void cSelectionDrag::PrepareSlideDirections()
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    for (const cSubDVertex& vertex : surface->GetVertices())
        if (vertex.HasState(kBothLayers) && vertex.CountEdgesWithState(kBothLayers) == 0)
            return;
    for (const cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers) && edge.IsBoundary())
            return;
    // The far end of the cross edge through p beside edge in face.
    const auto crossEnd = [](const cSubDFace& face, const cSubDEdge& edge, const cSubDVertex* p) -> cSubDVertex* {
        const int k = face.GetEdgeIndex(&edge);
        for (const int step : {1, 3})
            if (const cSubDEdge* cross = face.m_edges[(k + step) & 3];
                cross && (cross->m_vertex[0] == p || cross->m_vertex[1] == p))
                return cross->GetOtherVertex(p);
        return nullptr;
    };
    for (cSubDEdge& edge : surface->GetEdges())
    {
        if (!edge.HasState(kBothLayers))
            continue;
        for (cSubDVertex* p : edge.m_vertex)
        {
            if (!p || p->HasDirection())
                continue;
            const cSubDVertex* a = crossEnd(*edge.m_face[0], edge, p);
            const cSubDVertex* b = crossEnd(*edge.m_face[1], edge, p);
            if (!a || !b)
                continue;
            tVector3f direction = ControlPosition(*a) - ControlPosition(*b);
            direction.Normalize();
            p->m_direction = direction;
            p->m_directionValue = 1.0f;
        }
    }
}

void cSelectionDrag::CollectSnapCandidates()
{
    m_WeldCandidates.clear();
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    for (cSubDVertex& vertex : surface->GetVertices())
    {
        vertex.ClearMark(kNearMoving);
        vertex.HasState(kBothLayers) ? vertex.SetMark(kMoving) : vertex.ClearMark(kMoving);
    }
    for (cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers))
            for (cSubDVertex* end : edge.m_vertex)
                if (end)
                    end->SetMark(kMoving);
    for (cSubDEdge& edge : surface->GetEdges())
        if ((edge.m_vertex[0] && edge.m_vertex[0]->HasMark(kMoving)) ||
            (edge.m_vertex[1] && edge.m_vertex[1]->HasMark(kMoving)))
            for (cSubDVertex* end : edge.m_vertex)
                if (end)
                    end->SetMark(kNearMoving);
    for (cSubDVertex& vertex : surface->GetVertices())
        if (!vertex.HasMark(kNearMoving) && vertex.IsBoundaryVertex() && vertex.IsVisible())
            m_WeldCandidates.push_back(&vertex);
}

void cSelectionDrag::FindSnapVertex()
{
    m_pWeldVertex = nullptr;
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (m_WeldCandidates.empty() || !surface)
        return;
    std::vector<POINT> dragged;
    const auto add = [&](const cSubDVertex& v, std::uint32_t state) {
        const bool control = (state & kControlLayer) != 0;
        dragged.push_back(ToScreen(control ? ControlPosition(v) : LimitPosition(v)));
        m_nWeldVertexKind = control ? 1 : 2;
    };
    for (const cSubDVertex& vertex : surface->GetVertices())
        if (vertex.HasState(kBothLayers))
            add(vertex, vertex.m_state);
    for (const cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers))
            for (const cSubDVertex* end : edge.m_vertex)
                if (end)
                    add(*end, edge.m_state);
    for (cSubDVertex* candidate : m_WeldCandidates)
    {
        const POINT c = ToScreen(m_nWeldVertexKind == 1 ? ControlPosition(*candidate) : LimitPosition(*candidate));
        for (const POINT p : dragged)
            if (WithinWeldReach(p, c))
            {
                m_pWeldVertex = candidate;
                return;
            }
    }
}
