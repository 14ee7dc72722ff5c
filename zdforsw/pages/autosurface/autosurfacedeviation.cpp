// The Automatic Surface page's deviation map: colours of the preview's vertices by their distance
// to the scan, the switch that shows the map in place of the preview bodies, and its controls.
#include "zdforsw/pages/autosurface/autosurfacedeviation.h"

#include <algorithm>
#include <cfloat>
#include <thread>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"

namespace
{
constexpr std::chrono::milliseconds kEvaluatorPoll{50};
// A background build of the largest scans ends within minutes.
constexpr std::chrono::minutes kEvaluatorWaitLimit{5};
} // namespace

// Deals vertices like cards: seven vertices over three lists give 0, 3, 6 then 1, 4 then 2, 5.
// List sizes differ by at most one, and costly regions of the surface are spread over all tasks.
std::vector<DeviationChunk> DealVerticesInTurn(cPointCloud& cloud, std::size_t lists)
{
    // At least one list is made, since the modulo below would otherwise divide by zero.
    std::vector<DeviationChunk> dealt(std::max<std::size_t>(1, lists));
    for (unsigned i = 0, n = cloud.GetVertexCount(); i < n; ++i)
        dealt[i % dealt.size()].vertices.push_back(cloud.GetVertex(i));
    return dealt;
}

double cFlippedMeshDeviationReference::Measure(const tVector3d& p, double searchDistance) const
{
    const double d = m_Scan.Measure(p, searchDistance);
    // FLT_MAX marks "no scan within reach" and must pass unchanged; negated, it would look like a
    // huge real distance.
    return d == FLT_MAX ? d : -d;
}

std::vector<DeviationChunk> ColourByScanDeviation(cPointCloud& preview, const cPointEvaluator& evaluator,
                                                  const cInspectionColouring& colouring, double tolerance,
                                                  double rangeFactor, std::size_t lists)
{
    // The job holds only the address of this local object. That works because ParallelFor has
    // finished with it before the function returns.
    const cFlippedMeshDeviationReference reference(evaluator);
    stFittedDeviationJob job;
    job.reference = &reference;
    job.colouring = &colouring;
    job.tolerance = tolerance;
    job.range = rangeFactor * tolerance;
    job.chunks = DealVerticesInTurn(preview, lists);
    ParallelFor(static_cast<std::uint32_t>(job.chunks.size()),
                [&job](std::uint32_t chunk) { ColourDeviationChunk(job, chunk); });
    return std::move(job.chunks);
}

// Readiness is tested before the deadline, so a tree that is already built succeeds even with a
// limit of zero. The calling thread is blocked while it waits.
bool WaitForSearchTree(const cPointEvaluator& evaluator, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!evaluator.IsReady())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A limit shorter than the poll interval shortens the sleep: 20 ms sleeps 20, not 50.
        std::this_thread::sleep_for(std::min(kEvaluatorPoll, limit));
    }
    return true;
}

// Colours the preview's vertices unless they are up to date. Whoever changes the tolerance or the
// colour scheme must clear m_bDeviationValid first, as Apply does, or the old colours remain.
void CPMPAutoSurfacePage::ComputeDeviation(double tolerance)
{
    if (m_bDeviationValid)
        return;
    cMeshObject* scan = GetTargetMesh();
    auto* evaluator =
        scan ? dynamic_cast<cPointEvaluator*>(scan->GetProperty(cPointEvaluator::GetPropertyName())) : nullptr;
    // Without a ready evaluator the colours stay out of date and the next call tries again.
    if (!evaluator || !WaitForSearchTree(*evaluator, kEvaluatorWaitLimit))
        return;
    m_deviationWorkers = ColourByScanDeviation(m_deviationMesh, *evaluator, theApp.m_ColourScheme, tolerance,
                                               kDeviationRangeFactor, std::max<std::uint32_t>(2, ProcessorCount));
    m_bDeviationValid = true;
}

// Switches between the map and the preview bodies. An unchanged state only redraws, unless force
// asks for the colours to be brought up to date as well.
void CPMPAutoSurfacePage::ShowDeviation(bool show, bool force)
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    if (!model)
        return;
    if (!force && show == m_bShowDeviation)
    {
        model->GraphicsRedraw2();
        return;
    }
    const bool changed = show != m_bShowDeviation;
    m_bShowDeviation = show;
    // Without a preview the new state is still remembered, but there is nothing to colour or hide.
    if (!m_pPreviewSurface)
        return;
    ComputeDeviation(m_zeroRangeTolerance);
    if (changed)
    {
        CWaitCursor wait;
        for (const CComPtr<IBody2>& body : m_previewBodies)
            if (body)
                body->HideBody(show ? VARIANT_TRUE : VARIANT_FALSE);
    }
    model->GraphicsRedraw2();
}

// Switches the map's controls together. The bar only changes visibility, the tolerance and its
// label only their enabled state, and the range and colour button both. The Apply button is left
// out because edits of the zero range control it.
void CPMPAutoSurfacePage::EnableDeviationControls(bool enable)
{
    const VARIANT_BOOL on = enable ? VARIANT_TRUE : VARIANT_FALSE;
    const auto set = [&](IUnknown* control, bool enabled, bool shown) {
        const CComQIPtr<IPropertyManagerPageControl> generic{control};
        if (!generic)
            return;
        if (enabled)
            generic->put_Enabled(on);
        if (shown)
            generic->put_Visible(on);
    };
    set(m_display.toleranceLabel, true, false);
    set(m_display.tolerance, true, false);
    set(m_display.bar, false, true);
    set(m_display.range, true, true);
    set(m_display.editColours, true, true);
}
