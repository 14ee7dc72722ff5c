// The Edit Model page's mirror plane: the "Symmetry" group and its plane choice set or drop the
// cage's symmetry, and "Place on symmetry plane" moves selected boundary edges onto the plane.
#include "appkernel/core/math/cplane.h"
#include "appkernel/core/system/processorcount.h"
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/pagecontrolaccess.h"

using namespace editmodel;

namespace
{

// The items of control 22: "Front Plane", "Top Plane", "Right Plane", through the origin.
struct stDefaultPlane
{
    tVector3d normal;
    tVector3d direction;
};
constexpr stDefaultPlane kDefaultPlanes[] = {
    {{0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}},
    {{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}},
    {{1.0, 0.0, 0.0}, {0.0, 0.0, -1.0}},
};

} // namespace

void CPMPEditModelPage::ApplySymmetryPlane()
{
    ST_CSubDSurface* surface = GetSurface();
    // The change is outside the edit history: m_bModified makes OK keep it.
    if (!m_bSymmetry)
    {
        // The mirrored elements stay, as ordinary ones.
        if (surface)
        {
            m_bModified = m_bModified || surface->HasSymmetryPlane();
            surface->RemoveSymmetry(true);
        }
        return;
    }
    std::int32_t item = GetSelection(m_comboSymmetryPlane);
    if (item < 0 || item >= static_cast<std::int32_t>(std::size(kDefaultPlanes)))
    {
        item = 0;
        SetSelection(m_comboSymmetryPlane, item);
    }
    if (surface)
    {
        cPlane plane;
        plane.Set(tVector3d(), kDefaultPlanes[item].normal, kDefaultPlanes[item].direction, 1.0, 1.0);
        surface->SetSymmetryPlane(plane);
        surface->RebuildMirroredHalf();
        surface->Update(ProcessorCount, true, true, true);
        MarkDeviationStale(*surface);
        m_bModified = true;
    }
    UpdateGraphicsBox();
    RefreshView(0);
}

void CPMPEditModelPage::OnPlaceOnSymmetryPlane()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!m_bSymmetry || !surface || !surface->HasSymmetryPlane())
        return;
    bool work = false;
    for (cSubDEdge& e : surface->GetEdges())
    {
        if (!IsCageSelected(e) || !e.IsBoundary())
            continue;
        if (!e.IsMirrored())
        {
            work = work || (!e.m_vertex[0]->IsMirrored() && !e.m_vertex[1]->IsMirrored());
            continue;
        }
        work = true;
        if (cSubDEdge* twin = e.GetTwin() ? e.GetTwin()->AsEdge() : nullptr)
        {
            twin->SetState(kSelectedStates);
            for (cSubDVertex* end : twin->m_vertex)
                end->SetState(kSelectedStates);
        }
    }
    if (!work)
        return;
    SaveUndoState();
    surface->PlaceOnSymmetryPlane();
    MarkDeviationStale(*surface);
    RebuildSurface(surface, true, true);
    surface->ClearSelection();
    UpdateSelectionFlags();
    UpdateGraphicsBox();
    RefreshView(0);
}
