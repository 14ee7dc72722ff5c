// Snapping dragged cage points onto the scan. The point that is pulled is a vertex's limit point:
// its target is found on the reference meshes (along the view ray for moved points, so that a
// point lands on the scan surface seen at its place on the screen; along its own normal or at the
// closest point for neighbours), and the control points are then corrected in five passes so that
// the limit surface passes through the targets.
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/system/processorcount.h"
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

using namespace editmodel;

namespace
{

constexpr int kCorrectionPasses = 5;

// The world-to-ray transform of a ray from origin along direction (its local +Z).
tMatrix34d RayFrameAt(const tVector3f& origin, const tVector3d& direction)
{
    tMatrix34d frame;
    BuildFrameFromDirection(frame, origin, direction, tVector3f(GetLeastAlignedAxisVector(direction)));
    frame.Invert();
    return frame;
}

// The direction from the scene towards the viewer of the view.
tVector3d ViewingDirection(const CDocView& view)
{
    tMatrix34d frame;
    view.GetTransformation().GetMatrix(frame);
    frame.Invert();
    frame.RotateAroundAxisX(std::numbers::pi);
    return frame.GetAxisZ();
}

bool ClosestScanPoint(const cMeshSearchTree* tree, const tVector3f& p, tVector3f& target)
{
    if (!tree)
        return false;
    double distance = FLT_MAX;
    tVector3d closest;
    if (!FindClosestPointOnMesh(*tree, tVector3d(p), distance, closest))
        return false;
    target = tVector3f(float(closest.x), float(closest.y), float(closest.z));
    return true;
}

// The neighbours of moved points: the corners of every face at every edge of a moved vertex.
void MarkNeighbours(ST_CSubDSurface& surface)
{
    for (cSubDVertex& v : surface.GetVertices())
        if (v.HasMark(kMarkMoved))
            for (cSubDEdge* e : v.GetEdges())
                for (cSubDFace* f : e->m_face)
                    if (f)
                        f->MarkCornerVertices(kMarkNeighbour);
}

// A mirrored vertex whose twin is already moved or followed as a neighbour is left to the mirror.
void DropMarksOfMirrors(ST_CSubDSurface& surface)
{
    for (cSubDVertex& v : surface.GetVertices())
    {
        if (!v.IsMirrored() || !v.HasMark(kMarkSnap | kMarkNeighbour) || !v.GetTwin())
            continue;
        const cSubDVertex* twin = v.GetTwin()->AsVertex();
        if (!twin)
            continue;
        if (twin->HasMark(kMarkSnap))
            v.ClearMark(kMarkSnap);
        if (twin->HasMark(kMarkNeighbour))
            v.ClearMark(kMarkNeighbour);
    }
}

// In the last pass: a vertex on the symmetry plane goes back onto it, any other takes its twin
// along to its mirror image.
void KeepMirrorInStep(ST_CSubDSurface& surface, cSubDVertex& v)
{
    if (v.HasSymmetryFlag(1))
    {
        const tVector3f p = v.m_point.GetPosition();
        const float coordinates[3] = {p.x, p.y, p.z};
        double projected[3];
        if (std::fabs(surface.GetSymmetryPlane().ProjectPoint(coordinates, projected)) > FLT_EPSILON)
            v.m_point.SetPosition(tVector3f(float(projected[0]), float(projected[1]), float(projected[2])));
        v.ClearLimitCache();
        return;
    }
    cSubDVertex* twin = v.GetTwin() ? v.GetTwin()->AsVertex() : nullptr;
    if (!twin)
        return;
    tVector3f image;
    twin->m_point.SetPosition(surface.MirrorPoint(v.m_point.GetPosition(), image));
    twin->ClearLimitCache();
}

} // namespace

bool CPMPEditModelPage::AreNeighboursExtended() const
{
    const bool held = m_bFixNeighbours > 0 && m_bShowControlNet < 1;
    return !held && !m_Drag.IsVertexDuplicated();
}

bool CPMPEditModelPage::SnapSelectionToMesh()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!IsSnapping() || !surface)
        return false;
    bool selected = false;
    for (cSubDVertex& v : surface->GetVertices())
    {
        v.ClearMark(kMarkNeighbour | kMarkHeld);
        if (IsCageSelected(v))
        {
            v.SetMark(kMarkMoved);
            selected = true;
        }
        else
            v.ClearMark(kMarkMoved);
    }
    for (cSubDEdge& e : surface->GetEdges())
        if (IsCageSelected(e))
        {
            for (cSubDVertex* end : e.m_vertex)
                end->SetMark(kMarkMoved);
            selected = true;
        }
    for (cSubDFace& f : surface->GetFaces())
        if (IsCageSelected(f))
        {
            f.MarkCornerVertices(kMarkNeighbour);
            selected = true;
        }
    const bool extend = AreNeighboursExtended();
    if (extend)
        MarkNeighbours(*surface);
    DropMarksOfMirrors(*surface);
    if (!selected)
        return false;
    SnapMarkedVertices(*surface, extend, true);
    return true;
}

bool CPMPEditModelPage::SnapMarkedPointsToMesh(bool useViewRay)
{
    ST_CSubDSurface* surface = GetSurface();
    if (!IsSnapping() || !surface)
        return false;
    bool moved = false;
    for (cSubDVertex& v : surface->GetVertices())
    {
        v.ClearMark(kMarkNeighbour | kMarkHeld);
        moved = moved || v.HasMark(kMarkMoved);
    }
    const bool extend = AreNeighboursExtended();
    if (extend)
        MarkNeighbours(*surface);
    DropMarksOfMirrors(*surface);
    if (!moved)
        return false;
    SnapMarkedVertices(*surface, extend, useViewRay);
    return true;
}

void CPMPEditModelPage::SnapMarkedVertices(ST_CSubDSurface& surface, bool extendToNeighbours, bool useViewRay)
{
    const CDocView* view = FindActiveDocView();
    const tVector3d direction = view ? ViewingDirection(*view) : tVector3d();
    const bool castViewRay = useViewRay && view;
    const cMeshSearchTree* tree = GetReadySearchTree();
    const bool rayMode = m_nSnapType == 1;

    std::vector<stFitTarget> targets;
    const auto add = [&](cSubDVertex* v, const tVector3f& target) { targets.push_back({v, target}); };
    const auto pick = [&](cSubDVertex* v, const tVector3f& p, const tVector3d& along) {
        const tVertex<float> hit = PickMeshAlongFrame(RayFrameAt(p, along), nullptr);
        if (hit.x == FLT_MAX)
            return false;
        add(v, hit.GetPosition());
        return true;
    };
    const auto closest = [&](cSubDVertex* v, const tVector3f& p) {
        tVector3f target;
        if (ClosestScanPoint(tree, p, target))
            add(v, target);
    };
    for (cSubDVertex& v : surface.GetVertices())
    {
        if (v.IsFixed())
            continue;
        const tVertex<float>& limit = v.GetReferencePosition();
        const tVector3f p = limit.GetPosition();
        if (v.HasMark(kMarkMoved))
        {
            if (!(castViewRay && pick(&v, p, direction)) && !rayMode)
                closest(&v, p);
        }
        else if (v.HasMark(kMarkNeighbour))
        {
            if (rayMode)
                pick(&v, p, tVector3d(limit.nx, limit.ny, limit.nz));
            else
                closest(&v, p);
        }
        if (extendToNeighbours || !v.HasMark(kMarkMoved | kMarkNeighbour))
            continue;
        for (cSubDEdge* e : v.GetEdges())
            for (cSubDFace* f : e->m_face)
                if (f)
                    for (cSubDVertex* corner : f->GetCorners())
                        if (corner && corner != &v && !corner->HasMark(kMarkHeld | kMarkMoved | kMarkNeighbour))
                        {
                            corner->SetMark(kMarkHeld);
                            add(corner, corner->GetReferencePosition().GetPosition());
                        }
    }

    const bool symmetric = surface.HasSymmetryPlane();
    for (int pass = 0; pass < kCorrectionPasses; ++pass)
    {
        const bool last = pass == kCorrectionPasses - 1;
        for (const stFitTarget& record : targets)
        {
            cSubDVertex& v = *record.vertex;
            const tVector3f limit = v.GetReferencePosition().GetPosition();
            const tVector3f p = v.m_point.GetPosition();
            v.m_point.SetPosition(tVector3f(p.x + (record.target.x - limit.x), p.y + (record.target.y - limit.y),
                                            p.z + (record.target.z - limit.z)));
            v.ClearLimitCache();
        }
        if (last && symmetric)
            for (const stFitTarget& record : targets)
                KeepMirrorInStep(surface, *record.vertex);
        surface.Update(ProcessorCount, last, false, false);
    }
    if (!targets.empty())
        MarkDeviationStale(surface);
}
