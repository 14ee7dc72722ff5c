// The align tool's alignment: a press lines the selected cage points up on the plane
// through the pressed point (or the hovered vertex) across the screen, at one screen height
// ("Horizontally") or one screen x ("Vertically"). With snapping the points also stay on the scan:
// they go to the nearest point of the scan's section by that plane, and their neighbours are held
// where they lie on the scan. The cage is then refitted to those targets, as one undo step.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/system/processorcount.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/geometryutilities.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/tools/aligntool.h"

namespace
{

constexpr std::uint32_t kSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kMarkAlign = 1;
constexpr std::uint32_t kMarkHeld = 4;
// Section pieces are joined only where they meet: a wider join would lay section curves over
// holes in the scan, and points would be aligned onto them.
constexpr float kSectionJoinTolerance = 1e-5f;

void MarkWithTwin(ST_ISubDElement* element)
{
    if (!element)
        return;
    element->SetMark(kMarkAlign);
    if (ST_ISubDElement* twin = element->GetTwin())
        if (cSubDVertex* vertex = twin->AsVertex())
            vertex->SetMark(kMarkAlign);
}

// The selected points, their mirror twins included, get the align mark; every other vertex loses
// it.
void MarkPointsToAlign(ST_CSubDSurface& surface)
{
    for (cSubDVertex& vertex : surface.GetVertices())
        vertex.ClearMark(kMarkAlign);
    for (cSubDVertex& vertex : surface.GetVertices())
        if (vertex.HasState(kSelection))
            MarkWithTwin(&vertex);
    for (cSubDEdge& edge : surface.GetEdges())
        if (edge.HasState(kSelection))
            for (cSubDVertex* end : edge.m_vertex)
                MarkWithTwin(end);
    for (cSubDFace& face : surface.GetFaces())
        if (face.HasState(kSelection))
            for (cSubDVertex* corner : face.GetCorners())
                MarkWithTwin(corner);
}

// The sections of the scan by the plane, in the plane's own coordinates: the slice frame (z along
// the plane normal) and the search tree over the section curves.
struct stAlignSections
{
    tMatrix34d frame;
    tMatrix34d inverse;
    c2DPolygonSearchTree tree;

    // The closest point of a section curve to the world point, or the point itself when no curve
    // lies anywhere.
    tVector3d Snap(const tVector3d& world) const
    {
        const tVector3d local = inverse.TransformPoint(world);
        double distance = FLT_MAX;
        std::uint8_t endFlag = 0;
        tVector3d closest;
        if (!tree.GetTree().FindClosestSegment(local, distance, endFlag, &closest))
            return world;
        return frame.TransformPoint(closest);
    }
};

void CutSections(stAlignSections& sections, const std::vector<stSceneObjectLocation>& meshes, bool skipTransparent,
                 const tPlane<double>& plane)
{
    const tVector3d normal(plane.normal);
    BuildLocalFrame(sections.frame, tVector3d(plane.origin), normal, GetLeastAlignedAxisVector(normal));
    sections.inverse = sections.frame;
    sections.inverse.Invert();
    tPolylineCollection<tFramePolyline<tVertex<float>>> cut;
    cMeshPlaneSection sectioner;
    for (const stSceneObjectLocation& entry : meshes)
    {
        auto* object = dynamic_cast<cMeshObject*>(entry.object);
        if (!object || !object->GetMesh() || (skipTransparent && object->GetDrawOptions()->IsTransparent()))
            continue;
        tSectionPolylineCollection one;
        sectioner.Compute(false, object->GetMesh(), sections.frame, &one, 0, kSectionJoinTolerance, 0.0);
        for (const auto& polyline : one)
            cut.Add(polyline);
    }
    sections.tree.Build(cut);
}

} // namespace

void cAlignTool::Align(long x, long y)
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    // The screen's axes: the view matrix inverted and turned about its own x, so that its y is
    // the screen's vertical.
    tMatrix34d screen;
    const cZDWTransformation& view = m_page.GetViewTransformation();
    view.GetMatrix(screen);
    screen.Invert();
    screen.RotateAroundAxisX(std::numbers::pi);
    tVector3d normal = m_bHorizontal ? screen.GetAxisY() : screen.GetAxisX();
    tVector3d point;
    ST_ISubDElement* hoveredElement = m_page.GetHoverElement();
    cSubDVertex* hovered = hoveredElement ? hoveredElement->AsVertex() : nullptr;
    if (hovered)
        point = tVector3d(m_page.GetHoverState() == 1 ? hovered->m_point.GetPosition()
                                                      : hovered->GetReferencePosition().GetPosition());
    else
        view.ScreenToWorld(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), point);
    cPlane& plane = m_Plane;
    plane.Set(point, normal, GetLeastAlignedAxisVector(normal), 1.0, 1.0);

    MarkPointsToAlign(*surface);
    const bool symmetric = surface->HasSymmetryPlane();
    const bool useSections = m_page.IsSnapping() && !m_page.GetReferenceMeshes().empty();
    std::vector<std::vector<stFitTarget>> targets(1);
    std::unique_ptr<stAlignSections> sections;
    for (cSubDVertex& vertex : surface->GetVertices())
    {
        vertex.ClearMark(kMarkHeld);
        if (!vertex.HasMark(kMarkAlign))
            continue;
        if (targets[0].empty())
        {
            m_page.SaveUndoState();
            if (useSections)
            {
                sections = std::make_unique<stAlignSections>();
                CutSections(*sections, m_page.GetReferenceMeshes(), m_page.IsIgnoringTransparent(), plane);
            }
        }
        const tVector3f limit = vertex.GetReferencePosition().GetPosition();
        double projected[3];
        plane.ProjectPoint(&limit.x, projected);
        tVector3d target(projected[0], projected[1], projected[2]);
        if (sections)
            target = sections->Snap(target);
        targets[0].push_back(stFitTarget{&vertex, tVector3f(target)});
    }
    if (targets[0].empty())
        return;
    // The neighbours of the aligned points stay where they lie on the scan.
    if (cMeshSearchTree* tree = useSections ? m_page.GetReadySearchTree() : nullptr)
        for (cSubDVertex& vertex : surface->GetVertices())
        {
            if (!vertex.HasMark(kMarkAlign))
                continue;
            for (const cSubDEdge* edge : vertex.GetEdges())
                for (const cSubDFace* face : edge->m_face)
                    if (face)
                        for (cSubDVertex* corner : face->GetCorners())
                        {
                            if (!corner || corner->HasMark(kMarkHeld | kMarkAlign))
                                continue;
                            corner->SetMark(kMarkHeld);
                            double distance = FLT_MAX;
                            tVector3d closest;
                            const tVector3d at(corner->GetReferencePosition().GetPosition());
                            if (FindClosestPointOnMesh(*tree, at, distance, closest))
                                targets[0].push_back(stFitTarget{corner, tVector3f(closest)});
                        }
        }
    const double farthest =
        surface->FitToTargetPoints(targets, std::max<std::int32_t>(2, static_cast<std::int32_t>(ProcessorCount)),
                                   CPMPEditModelPage::kRefitTolerance);
    if (symmetric)
        surface->RebuildMirroredHalf();
    const bool nowSymmetric = surface->HasSymmetryPlane();
    m_page.RebuildSurface(surface, nowSymmetric, nowSymmetric);
    m_page.ClearSelection();
    m_page.UpdateSelectionFlags();
    m_page.RefreshView(0);
    m_page.ChooseTool(eEditModelTool::Select);
    m_page.TellIfRefitStoppedShort(farthest);
}
