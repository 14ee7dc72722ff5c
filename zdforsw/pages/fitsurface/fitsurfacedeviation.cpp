// The Fit Surface page's deviation map: the scan's selected vertices coloured by their distance
// to the preview mesh, the switch that shows it, and the analysis controls that go with it.
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"

namespace
{
constexpr float kEvaluatorCellSize = 0.0005f;
constexpr int kEvaluatorDepth = 10;
} // namespace

// Colours the selected vertices and returns how many lie within the tolerance. Zero also means
// that nothing was computed, because the map was up to date or the scan or fit was missing. A
// caller that needs the count must therefore clear m_bDeviationUpToDate first, as RebuildPreview
// does.
std::uint32_t CPMPFitSurfacePage::ComputeDeviation(double tolerance)
{
    cMeshObject* scan = GetTargetMesh();
    if (m_bDeviationUpToDate || !scan || !scan->GetMesh() || !m_pFitResult)
        return 0;
    // A tree over the preview alone, for this computation only: the preview is a regular grid.
    cPointEvaluator evaluator(cPointEvaluator::GetPropertyName(), nullptr);
    evaluator.Evaluate(m_PreviewMesh, kEvaluatorCellSize, false, kEvaluatorDepth);
    const cMeshDeviationReference reference(evaluator);
    const stDeviationSummary summary =
        ComputeFittedDeviation(*scan->GetMesh(), reference, tolerance, kDeviationRangeFactor,
                               eDeviationVertices::SelectedOnly, theApp.m_ColourScheme, m_DeviationChunks);
    if (m_Display.inTolerance)
        m_Display.inTolerance->put_Caption(CComBSTR(FormatDeviationSummary(summary.percentage).c_str()));
    m_bDeviationUpToDate = true;
    scan->InvalidateStatus();
    scan->HasSelection();
    return summary.inTolerance;
}

// Switches the map on or off. With force, the work is done even if the switch has not changed,
// which Apply needs after a new tolerance.
void CPMPFitSurfacePage::SetDeviationShown(bool show, bool force)
{
    if (!ActiveModel())
        return;
    if (!force && show == m_bDeviationShown)
    {
        Redraw();
        return;
    }
    // Kept even without a fit, so that the next RebuildPreview knows to compute the map.
    m_bDeviationShown = show;
    if (cMeshObject* scan = GetTargetMesh())
    {
        if (m_pFitResult)
            ComputeDeviation(m_ZeroRangeTolerance);
        // Vertex colours need a fit as well as the switch, since without a fit there is no
        // distance to show.
        scan->GetDrawOptions()->SetVertexColors(m_pFitResult && m_bDeviationShown);
        scan->InvalidateStatus();
        scan->HasSelection();
    }
    Redraw();
}

// The tolerance and its label stay visible but greyed when off, while the bar and the percentage
// disappear. The Apply button is left alone, as it follows edits.
void CPMPFitSurfacePage::ShowDeviationControls(bool on)
{
    const VARIANT_BOOL state = on ? VARIANT_TRUE : VARIANT_FALSE;
    const auto set = [&](IUnknown* control, bool enabled, bool shown) {
        // The query yields null for a control that was never created, which is then skipped.
        const CComQIPtr<IPropertyManagerPageControl> generic{control};
        if (!generic)
            return;
        if (enabled)
            generic->put_Enabled(state);
        if (shown)
            generic->put_Visible(state);
    };
    set(m_Display.toleranceLabel, true, false);
    set(m_Display.tolerance, true, false);
    set(m_Display.bar, false, true);
    set(m_Display.inTolerance, false, true);
    set(m_Display.range, true, true);
    set(m_Display.editColours, true, true);
}
