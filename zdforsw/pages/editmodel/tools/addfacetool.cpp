#include "zdforsw/pages/editmodel/tools/addfacetool.h"

#include <array>
#include <cfloat>
#include <numbers>

#include "appkernel/core/math/meshquerygeometry.h"
#include "render/freeform/newfaceoverlays.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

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

} // namespace

void cAddFaceTool::Press(long x, long y, long flags)
{
    m_page.BeginPress(flags);
    if (m_bRectangular)
        PickRectangleCorner(x, y);
    else
        PickQuadCorner(x, y);
}

void cAddFaceTool::Move(long x, long y, long)
{
    if (!m_bRectangular && m_pCornerPicks && m_pCornerPicks->count > 0)
    {
        m_pCornerPicks->points[m_pCornerPicks->count] = WorldPoint(m_page.GetViewTransformation(), x, y);
        m_page.RefreshView(2);
    }
    else if (m_bRectangular && m_pRectPicks && m_pRectPicks->count > 0)
    {
        m_pRectPicks->corners[m_pRectPicks->count - 1] = POINT{LONG(x), LONG(y)};
        m_page.RefreshView(2);
    }
}

void cAddFaceTool::Draw(const cZDWTransformation& view, COLORREF front, float handleLength) const
{
    if (m_pCornerPicks)
    {
        const stNewFacePoints corners = m_pCornerPicks->ToDrawn();
        DrawNewFacePolygonGL(&corners, front, handleLength);
    }
    if (m_pRectPicks)
        DrawScreenRectangleFaceGL(m_pRectPicks->ToRect(), front, handleLength, view);
}

void cAddFaceTool::Cancel()
{
    m_pCornerPicks.reset();
    m_pRectPicks.reset();
}

void cAddFaceTool::SetRectangular(bool rectangular) { m_bRectangular = rectangular; }

void cAddFaceTool::PickQuadCorner(long x, long y)
{
    CDocView* view = m_page.FindActiveDocView();
    if (!view)
        return;
    if (!m_pCornerPicks)
        m_pCornerPicks = std::make_unique<stQuadCornerPoints>();
    stQuadCornerPoints& picks = *m_pCornerPicks;

    tVertex<float> hit;
    hit.x = FLT_MAX;
    if (m_page.IsSnapping())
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
        if (ST_CSubDSurface* surface = m_page.GetSurface())
        {
            m_page.SaveUndoState();
            AddQuadFace(*surface, p, reverse ? std::to_array({0, 3, 2, 1}) : std::to_array({0, 1, 2, 3}));
        }
        m_pCornerPicks.reset();
        m_page.ChooseTool(eEditModelTool::Select);
        m_page.RebuildSurface(nullptr, false, true);
        m_page.UpdateDeviation(nullptr);
        m_page.RefreshView(0);
    }
    if (m_pCornerPicks && picks.count < 4)
    {
        // The next corner starts at this one and follows the pointer from here.
        picks.points[picks.count] = corner;
        picks.normals[picks.count] = normal;
    }
    m_page.RefreshView(2);
}

void cAddFaceTool::PickRectangleCorner(long x, long y)
{
    CDocView* view = m_page.FindActiveDocView();
    if (!view)
        return;
    if (!m_pRectPicks)
        m_pRectPicks = std::make_unique<stRectangleCornerPicks>();
    stRectangleCornerPicks& picks = *m_pRectPicks;
    if (picks.count != 2)
    {
        picks.corners[0] = picks.corners[1] = POINT{LONG(x), LONG(y)};
        picks.count = 2;
        m_page.RefreshView(2);
        return;
    }
    ST_CSubDSurface* surface = m_page.GetSurface();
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
    if (m_page.IsSnapping())
        for (int i = 0; i < 4; ++i)
            if (const tVertex<float> hit = PickPointOnMesh(pixels[i].x, pixels[i].y); !IsUndefinedFloat(hit.x))
                q[i] = tVector3f(hit.GetPosition());
    // A rectangle without extent would be a face without a normal: the first corner stays and the
    // next press tries again.
    if (IsDegenerateQuad(q))
    {
        m_page.RefreshView(2);
        return;
    }
    m_page.SaveUndoState();
    AddQuadFace(*surface, q, z.Dot(tVector3d(m)) > 0.0 ? std::to_array({0, 1, 2, 3}) : std::to_array({0, 3, 2, 1}));
    m_pRectPicks.reset();
    m_page.RebuildSurface(nullptr, false, true);
    m_page.UpdateDeviation(nullptr);
    m_page.RefreshView(0);
    m_page.ChooseTool(eEditModelTool::Select);
}

tVertex<float> cAddFaceTool::PickPointOnMesh(long x, long y)
{
    tVertex<float> result;
    result.x = FLT_MAX;
    CDocView* view = m_page.FindActiveDocView();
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
    const tVertex<float> hit = m_page.PickMeshAlongFrame(frame, nullptr);
    return IsUndefinedFloat(hit.x) ? result : hit;
}
