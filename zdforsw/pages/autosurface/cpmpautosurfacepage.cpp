// The Automatic Surface page's life: creation at connection, activation with its defaults and
// the temporary mesh of host bodies, closing with or without the preview, help and drawing.
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"

#include <algorithm>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/documents/imodeldoc.h"
#include "render/scene/sceneobjectdraw.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/autosurface/autosurfacedeviation.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/views/coarsemeshdrawing.h"

namespace
{
// Host tessellation is welded in millimetres: corners closer than a thousandth of one are one.
constexpr float kBodyWeldTolerance = 0.001f;
constexpr float kMillimetresPerMetre = 1000.0f;
// The longest ReleaseBodyMesh may hold up the calling thread while the evaluation's worker comes
// to an end.
constexpr std::chrono::seconds kWorkerStopLimit{30};

ZD_SubDSurfaceObject* RunDocumentSurfacing(IZDDocument& document, cMeshObject& scan,
                                           const stAutoSurfaceOptions& options, IProcProgress* progress)
{
    return document.RunAutoSurfacing(&scan, options.targetQuadCount, options.featureDetails, options.symmetryCode,
                                     options.selectedOnly ? 1 : 0, progress);
}
} // namespace

// m_Run is filled from the start, and SetSurfacingRun puts the default back for an empty function,
// so RunPreview calls it without a test; calling an empty std::function would throw.
CPMPAutoSurfacePage::CPMPAutoSurfacePage() : m_Run(RunDocumentSurfacing) {}

void CPMPAutoSurfacePage::SetSurfacingRun(tAutoSurfacingRun run)
{
    m_Run = run ? std::move(run) : tAutoSurfacingRun(RunDocumentSurfacing);
}

void CPMPAutoSurfacePage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

void CPMPAutoSurfacePage::Create()
{
    // Without a host page no controls are added and their pointers stay null, which is why later
    // code tests them before use.
    if (CreateHostPage(Localise(L"Auto Freeform"), kPageOptions))
        AddControls();
}

void CPMPAutoSurfacePage::ReleasePage()
{
    IZDPage::ReleasePage();
    DeletePreviewSurface();
}

CComPtr<IModelDoc2> CPMPAutoSurfacePage::ActiveModel() const
{
    CComPtr<IDispatch> active;
    if (m_iSldWorks)
        m_iSldWorks->get_ActiveDoc(&active);
    // The query gives null when no document is active or the active one does not offer IModelDoc2,
    // so callers have to test the result.
    return CComQIPtr<IModelDoc2>(active);
}

IZDDocument* CPMPAutoSurfacePage::ActiveController() const
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

void CPMPAutoSurfacePage::Redraw() const
{
    if (const CComPtr<IModelDoc2> model = ActiveModel())
        model->GraphicsRedraw2();
}

void CPMPAutoSurfacePage::BuildBodyMesh()
{
    m_pBodyMesh = std::make_unique<cMeshObject>(std::max<std::uint32_t>(2, ProcessorCount));
    // A plain pointer to the mesh the page owns. It stands in for a scan, so surfacing and
    // deviation treat both alike, and ReleaseBodyMesh has to clear it when the mesh goes.
    m_pTargetMesh = m_pBodyMesh.get();
    if (IZDDocument* controller = ActiveController())
        controller->GetScene().ApplySceneDrawOptions(m_pBodyMesh.get());
    cMesh& mesh = *m_pBodyMesh->GetMesh();
    // One merging pass spans the whole loop, so corners of different bodies can weld too: two that
    // lie 0.0005 mm apart are within the tolerance of 0.001.
    mesh.BeginVertexMerging();
    for (const CComPtr<IBody2>& body : m_sourceBodies)
    {
        if (!body)
            continue;
        AddBodyTessellationToMesh(body, mesh, kBodyWeldTolerance, kMillimetresPerMetre);
        body->HideBody(VARIANT_TRUE);
    }
    mesh.EndVertexMerging();
    FinishMillimetreMesh(mesh);
}

void CPMPAutoSurfacePage::ReleaseBodyMesh()
{
    if (m_pBodyMesh)
    {
        // The evaluation's worker reads the mesh until it marks the tree ready; the stop request
        // ends it early. A worker that never ends keeps the mesh rather than reading freed memory.
        auto* evaluator = dynamic_cast<cPointEvaluator*>(m_pBodyMesh->GetProperty(cPointEvaluator::GetPropertyName()));
        // The stop is requested before the wait; the other way round, the wait would last until
        // the tree was complete or the limit ran out.
        if (evaluator)
            evaluator->GetTree().RequestStop();
        const bool idle = !evaluator || WaitForSearchTree(*evaluator, kWorkerStopLimit);
        // Cleared whether the mesh is destroyed or left to its worker, so the page cannot reach it
        // again. A target other than the page's own mesh is left alone.
        if (m_pTargetMesh == m_pBodyMesh.get())
            m_pTargetMesh = nullptr;
        if (idle)
            m_pBodyMesh.reset();
        else
            (void)m_pBodyMesh.release();
    }
    for (const CComPtr<IBody2>& body : m_sourceBodies)
        if (body)
            body->HideBody(VARIANT_FALSE);
    Redraw();
}

HRESULT CPMPAutoSurfacePage::AfterActivation()
{
    m_bActive = true;
    OnAfterActivation();
    // This has to come before the target is read: BuildBodyMesh makes its mesh the target, which
    // then gets its evaluator below as a scan would.
    if (!m_sourceBodies.empty())
        BuildBodyMesh();

    bool selection = false;
    if (cMeshObject* mesh = GetTargetMesh())
    {
        if (!mesh->GetProperty(cPointEvaluator::GetPropertyName()))
            StartDeviationReevaluation(theApp, mesh);
        selection = mesh->HasSelection();
    }
    m_bDeviationValid = false;
    m_bShowDeviation = false;
    if (m_checkDeviation)
        m_checkDeviation->put_Checked(VARIANT_FALSE);
    if (m_checkSelectedOnly)
    {
        // Ticked exactly when the mesh has a selection and locked otherwise; ReadOptions likewise
        // ignores the box when nothing is selected.
        m_checkSelectedOnly->put_Checked(selection ? VARIANT_TRUE : VARIANT_FALSE);
        if (CComQIPtr<IPropertyManagerPageControl> control{m_checkSelectedOnly})
            control->put_Enabled(selection ? VARIANT_TRUE : VARIANT_FALSE);
    }
    m_zeroRangeTolerance = kDefaultZeroRangeTolerance;
    if (m_display.tolerance)
        m_display.tolerance->put_Value(m_zeroRangeTolerance);
    if (m_comboTargetQuads)
        m_comboTargetQuads->put_CurrentSelection(1);
    if (m_numTargetQuads)
    {
        // Item 1 is "Medium". Its count is written into the number box because ReadOptions takes
        // the target from that box and never looks at the preset combo box.
        m_numTargetQuads->put_Value(PresetQuadCount(1));
        if (CComQIPtr<IPropertyManagerPageControl> control{m_numTargetQuads})
            control->put_Enabled(VARIANT_FALSE);
    }
    if (m_comboFeatureDetails)
        m_comboFeatureDetails->put_CurrentSelection(1);
    if (m_comboSymmetry)
        m_comboSymmetry->put_CurrentSelection(0);
    m_display.ShowRange(ActiveController(), m_zeroRangeTolerance);
    m_display.RefreshBar();
    EnableDeviationControls(m_bShowDeviation);
    return S_OK;
}

HRESULT CPMPAutoSurfacePage::OnClose(long reason)
{
    // On OK the surface and its bodies outlive this call, because AfterClose still has to offer
    // the surface to the scene.
    if (reason != swPropertyManagerPageClose_Okay)
    {
        DeletePreviewSurface();
        ClearPreview();
    }
    if (cMeshObject* mesh = GetTargetMesh())
        mesh->SetVisible(true);
    m_bActive = false;
    m_bDeviationValid = false;
    m_bShowDeviation = false;
    m_zeroRangeTolerance = kDefaultZeroRangeTolerance;
    return S_OK;
}

HRESULT CPMPAutoSurfacePage::AfterClose()
{
    // ReleaseBodyMesh walks the source bodies to show them again, so the list is emptied only
    // afterwards. Emptying it also keeps the next activation from building a mesh of old bodies.
    if (!m_sourceBodies.empty())
        ReleaseBodyMesh();
    m_sourceBodies.clear();
    // A surface the scene did not take stays the page's and goes with OnClose below.
    if (m_pPreviewSurface)
        CommitPreviewSurface(m_pPreviewSurface.get(), true);
    // Cancel is passed even after OK: the surface has been offered to the scene by now, and this
    // second pass drops the temporary bodies and deviation mesh that the first one kept.
    const HRESULT result = OnClose(swPropertyManagerPageClose_Cancel);
    m_bActive = false;
    return result;
}

HRESULT CPMPAutoSurfacePage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"autosurface", handled); }

void CPMPAutoSurfacePage::Draw(int pass, const cZDWTransformation&)
{
    if (!IsActive() || pass != 0)
        return;
    if (!m_sourceBodies.empty() && m_pBodyMesh && m_pBodyMesh->IsVisible())
    {
        cDrawOptions* options = m_pBodyMesh->GetDrawOptions();
        // A full copy of the options, put back after drawing; without it one coarse frame would
        // leave the mesh drawn as points from then on.
        const cDrawOptions saved = *options;
        if (IsCoarse(*m_pBodyMesh, m_pAddin && m_pAddin->IsMouseEventHandled()))
        {
            options->SetDrawMode(cDrawOptions::StylePoints);
            options->SetPointSize(kCoarsePointSize);
        }
        DrawMeshObjectGL(*m_pBodyMesh, theApp.m_HardwareRendering, 1.0f, nullptr);
        *options = saved;
    }
    if (m_bShowDeviation)
        DrawMeshWithVertexColors(m_deviationMesh, nullptr, 0.0f);
}
