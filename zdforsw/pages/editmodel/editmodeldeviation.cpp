// The Edit Model page's "Real-time deviation": the switch that shows the deviation controls with
// the colour range under the inspection bar, and the colouring of the surface's display grids by
// their distance to the reference meshes. Only faces whose colours are out of date (without
// kMarkDeviationCurrent) are coloured again; the grids' vertices are dealt in turn over one list per worker.
#include <algorithm>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "subd/scenesurface/zdsubdmesh.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{
constexpr float kDeviationBrightness = 1.4f;
} // namespace

using editmodel::kMarkDeviationCurrent;

void CPMPEditModelPage::ShowRealTimeDeviation(bool on, bool force)
{
    if (!GetActiveModelDocument())
        return;
    if (!force && m_bRealTimeDeviation == on)
    {
        RefreshView(0);
        return;
    }
    m_bRealTimeDeviation = on;
    SetControlEnabled(m_display.tolerance, on);
    SetControlVisible(m_display.bar, on);
    SetControlVisible(m_display.range, on);
    SetControlVisible(m_display.editColours, on);
    if (on)
        UpdateInspectionRangeLabel();
}

void CPMPEditModelPage::UpdateInspectionRangeLabel()
{
    if (IZDDocument* document = FindActiveDocument())
        m_display.ShowRange(document, m_compareTolerance);
    else if (m_display.range)
        m_display.range->put_Caption(CComBSTR(L""));
}

void CPMPEditModelPage::UpdateDeviation(ST_CSubDSurface* surface)
{
    surface = surface ? surface : GetSurface();
    if (!m_bRealTimeDeviation || !surface)
        return;
    const cMeshSearchTree* tree = GetReadySearchTree();
    if (!tree)
        return;
    // The page's colour scale reads a distance below the scan's outer side as negative.
    const cMeshDeviationReference scan(*tree);
    const cReversedDeviationReference reference(scan);
    stFittedDeviationJob job;
    job.reference = &reference;
    job.colouring = &theApp.m_ColourScheme;
    job.brightness = kDeviationBrightness;
    job.tolerance = m_compareTolerance;
    job.range = kDeviationRangeFactor * m_compareTolerance;
    job.chunks.resize(std::max<std::uint32_t>(2, ProcessorCount));
    std::size_t next = 0;
    for (cSubDFace& face : surface->GetFaces())
    {
        auto* patch = dynamic_cast<ZD_SubDMesh*>(face.m_displayData.get());
        if (!patch || face.HasMark(kMarkDeviationCurrent))
            continue;
        cSubDMesh& grid = patch->GetGridMesh();
        for (std::uint32_t j = 0; j < grid.GetHeight(); ++j)
            for (std::uint32_t i = 0; i < grid.GetWidth(); ++i)
            {
                job.chunks[next].vertices.push_back(&grid.At(i, j));
                next = (next + 1) % job.chunks.size();
            }
    }
    ParallelFor(static_cast<std::uint32_t>(job.chunks.size()),
                [&job](std::uint32_t chunk) { ColourDeviationChunk(job, chunk); });
    for (cSubDFace& face : surface->GetFaces())
        face.SetMark(kMarkDeviationCurrent);
}
