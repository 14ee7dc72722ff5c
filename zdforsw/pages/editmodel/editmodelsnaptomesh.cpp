// "Snap To Mesh": marked cage vertices go onto their closest points on the reference meshes, and
// the cage is fitted towards them: the scan's shape followed, its noise averaged, every limit
// point brought within the page's tolerance or the scan's own noise, whichever is larger. Also the
// last step of the commands that refine or smooth the cage while snapping is on.
#include <algorithm>
#include <cfloat>
#include <vector>

#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/scannoise.h"
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

using namespace editmodel;

double CPMPEditModelPage::SnapToMesh(ST_CSubDSurface* surface)
{
    surface = surface ? surface : GetSurface();
    cMeshSearchTree* tree = GetReadySearchTree();
    if (!surface || !tree)
        return 0.0;
    std::vector<std::vector<stFitTarget>> targets(std::max<std::uint32_t>(2, ProcessorCount));
    std::size_t next = 0;
    for (cSubDVertex& v : surface->GetVertices())
        if (v.HasMark(kMarkSnap) && !v.IsFixed())
        {
            targets[next].push_back({&v});
            next = (next + 1) % targets.size();
        }
    for (std::vector<stFitTarget>& list : targets)
        for (stFitTarget& record : list)
        {
            double distance = FLT_MAX;
            tVector3d closest;
            if (FindClosestPointOnMesh(*tree, tVector3d(record.vertex->GetReferencePosition().GetPosition()), distance,
                                       closest))
                record.target = tVector3f(float(closest.x), float(closest.y), float(closest.z));
        }
    // A gap within the scan's noise is one the noise makes: closing it would follow the noise.
    double reach = m_compareTolerance;
    for (const cMesh* mesh : tree->GetMeshes())
        if (mesh)
            reach = std::max(reach, ScanNoise(*mesh, 1.0));
    const double farthest =
        surface->FitToScanPoints(targets, static_cast<std::int32_t>(ProcessorCount), kRefitTolerance, reach);
    MarkDeviationStale(*surface);
    return farthest > reach ? farthest : 0.0;
}

void CPMPEditModelPage::OnSnapToMesh()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    const auto selectEnds = [](const cSubDEdge* e) {
        if (e)
            for (cSubDVertex* end : e->m_vertex)
                end->SetState(kSelectedStates);
    };
    for (const cSubDFace& f : surface->GetFaces())
        if (IsCageSelected(f))
            for (const cSubDEdge* e : f.m_edges)
                selectEnds(e);
    for (const cSubDEdge& e : surface->GetEdges())
        if (IsCageSelected(e))
            selectEnds(&e);
    bool selected = false;
    for (cSubDVertex& v : surface->GetVertices())
        if (IsCageSelected(v))
        {
            v.SetMark(kMarkSnap);
            selected = true;
        }
        else
            v.ClearMark(kMarkSnap);
    if (!selected)
    {
        SnapAllToMesh();
        return;
    }
    SnapMarkedInOneStep(*surface);
}

void CPMPEditModelPage::SnapAllToMesh()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    bool marked = false;
    for (cSubDVertex& v : surface->GetVertices())
        if (v.IsFixed())
            v.ClearMark(kMarkSnap);
        else
        {
            v.SetMark(kMarkSnap);
            marked = true;
        }
    if (!marked)
        return;
    SnapMarkedInOneStep(*surface);
}

void CPMPEditModelPage::SnapMarkedInOneStep(ST_CSubDSurface& surface)
{
    SaveUndoState();
    const double farthest = SnapToMesh(&surface);
    if (surface.HasSymmetryPlane())
        RebuildSurface(&surface, true, true);
    UpdateDeviation(&surface);
    ShowWidget(true);
    RefreshView(0);
    TellIfRefitStoppedShort(farthest);
}
