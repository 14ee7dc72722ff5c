// The Fit Surface page's runs: a new fit, a refit on the current patch, and the search for the
// smallest square grid within the target tolerance; each rebuilds the preview through the host
// and the deviation map.
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/pages/fitsurface/cbspliner.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

namespace
{
// Gives at least two workers: one processor still gives 2, eight give 8.
unsigned Workers() { return std::max<std::uint32_t>(2, ProcessorCount); }
} // namespace

// Runs one fit and returns whether it made a surface. The target mesh is dereferenced here, so
// PrepareFitSelection must have succeeded first. The progress may be null, as in the size search.
bool CPMPFitSurfacePage::RunFit(ZD_Patch& patch, CBSpliner& spliner, IProcProgress* progress)
{
    // The spliner keeps a surface from an earlier size; a fit that makes none must not find it.
    spliner.ClearStoredSurface();
    const wchar_t* message = Localise(L"Calculating surface...");
    const bool made = fitsurface::RunPatchFit(
        patch, *GetTargetMesh(), spliner,
        [&spliner](cImageMem& target, double factor) { spliner.CopyStoredSurface(target, factor); }, m_bBoundaries,
        Workers(), progress, message);
    m_HostEvaluations = spliner.GetEvaluationCount();
    return made;
}

// Replaces the preview mesh with one built from m_pFitResult, which must be set. The deviation is
// computed if the map is shown or the caller asks for it; otherwise the 0 returned means not
// measured.
std::uint32_t CPMPFitSurfacePage::RebuildPreview(double tolerance, bool computeAlways)
{
    ClearPreviewMesh();
    BuildPatchPreviewMesh(*m_pFitResult, Modeler(), m_PreviewMesh, kPreviewResolution);
    m_bDeviationUpToDate = false;
    return computeAlways || m_bDeviationShown ? ComputeDeviation(tolerance) : 0;
}

// Discards the earlier patch, so the fit starts from a new one; RefitSurface keeps it.
void CPMPFitSurfacePage::FitSurface(bool redraw)
{
    DeleteFitResult();
    ClearPreviewMesh();
    FitOnSelection(true, redraw);
}

void CPMPFitSurfacePage::RefitSurface(bool redraw)
{
    // Must come before the fit, where ReadSettings and RunFit both use the boundaries flag.
    ReadBoundariesPreference();
    ClearPreviewMesh();
    FitOnSelection(false, redraw);
}

void CPMPFitSurfacePage::FitOnSelection(bool newFit, bool redraw)
{
    cMeshObject* scan = GetTargetMesh();
    if (!fitsurface::PrepareFitSelection(scan))
        return;
    // Decided before the next line moves the patch out of m_pFitResult. Because the patch is held
    // locally during the fit, a failed fit destroys it and leaves no result for the preview or the
    // map to use.
    const bool newPatch = newFit || !m_pFitResult;
    std::unique_ptr<ZD_Patch> patch = newPatch ? std::make_unique<ZD_Patch>() : std::move(m_pFitResult);
    fitsurface::ConfigurePatch(*patch, ReadSettings(), true, newPatch, *scan);

    CBSpliner spliner;
    spliner.SetModeler(Modeler());
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Fit Surface"));
    progress.SetMessage(0, L"%ls", Localise(L"Initializing ..."));
    progress.SetStepCount(ZD_Patch::MaxIterations + 1);
    const bool made = RunFit(*patch, spliner, &progress);
    progress.End();

    if (made)
    {
        m_pFitResult = std::move(patch);
        RebuildPreview(m_ZeroRangeTolerance, false);
    }
    if (redraw)
        Redraw();
}

// Hands SearchPatchSize three callbacks that fit a size, count the vertices in tolerance and
// report cancellation. The size found goes into the U and V boxes, and the target tolerance
// becomes the zero range of the deviation map.
void CPMPFitSurfacePage::FindBestUV()
{
    cMeshObject* scan = GetTargetMesh();
    if (!fitsurface::PrepareFitSelection(scan))
        return;
    const std::uint32_t selected = fitsurface::CountSelectedVertices(*scan);
    double typed = kDefaultTargetTolerance;
    if (m_iTargetTolerance)
        m_iTargetTolerance->get_Value(&typed);
    const double corrected = fitsurface::TargetToleranceFromValue(typed);
    // Written back only when it was changed, so the box shows the tolerance that the search really
    // uses.
    if (corrected != typed && m_iTargetTolerance)
        m_iTargetTolerance->put_Value(corrected);
    // Rounding through float first makes the search measure with the same value that later becomes
    // the zero range.
    const double target = static_cast<float>(corrected);

    const bool newPatch = !m_pFitResult;
    if (newPatch)
        m_pFitResult = std::make_unique<ZD_Patch>();
    fitsurface::ConfigurePatch(*m_pFitResult, ReadSettings(), false, newPatch, *scan);

    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Fit Surface"));
    progress.SetStepCount(1);
    // Size n is shown at position n - kFirstSearchSize + 1, so the first size gives 1 and the last
    // one fills the bar.
    progress.SetRange(0, fitsurface::kLastSearchSize - fitsurface::kFirstSearchSize + 1);
    progress.SetCancellable(true, 0);
    CBSpliner spliner;
    spliner.SetModeler(Modeler());

    fitsurface::stPatchSizeSearch search;
    search.fit = [&](std::uint32_t n) {
        progress.SetMessage(0, L"%ls", LocaliseCounts(L"Evaluating %d by %d", {n, n}).c_str());
        return RunFit(*m_pFitResult, spliner, nullptr);
    };
    // The count decides the search, so it is computed even with the map switched off. The redraw
    // shows each size as it is tried.
    search.countInTolerance = [&] {
        const std::uint32_t within = RebuildPreview(target, true);
        Redraw();
        return within;
    };
    search.cancelled = [&](std::uint32_t n) {
        progress.SetPosition(n - fitsurface::kFirstSearchSize + 1);
        return progress.Poll() == IProcProgress::PollCancelled;
    };
    const fitsurface::stPatchSizeResult found = fitsurface::SearchPatchSize(*m_pFitResult, selected, search);
    progress.End();

    // A size of zero means that none was found, so the patch used for the trials goes together
    // with its preview.
    if (!found.size)
    {
        DeleteFitResult();
        ClearPreviewMesh();
    }
    m_ZeroRangeTolerance = target;
    if (m_Display.tolerance)
        m_Display.tolerance->put_Value(m_ZeroRangeTolerance);
    m_Display.ShowRange(ActiveController(), m_ZeroRangeTolerance);
    if (m_bDeviationShown)
    {
        // The search's last computation left the flag set, which would make this call return
        // early. If the patch has just been deleted, the call does nothing.
        m_bDeviationUpToDate = false;
        ComputeDeviation(m_ZeroRangeTolerance);
    }
    // With the boxes updated, the next Preview reads the same grid size through ReadSettings.
    if (found.size)
    {
        if (m_iCountU)
            m_iCountU->put_Value(found.size);
        if (m_iCountV)
            m_iCountV->put_Value(found.size);
    }
    Redraw();
}
