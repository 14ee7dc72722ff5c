// The Automatic Surface page's preview run: the options from the controls, the document's
// surfacing, one temporary host body per patch in a brightened surface colour, and the welded
// mesh of their tessellation that the deviation map colours.
#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/mfc/modulestate.h"
#include "primitives/colour/deviationtexture.h"
#include "render/chwmeshrenderer.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

namespace
{
constexpr float kBodyColourFactor = 1.5f;
// The preview's corners are welded in millimetres; neighbouring faces share their corners exactly.
constexpr float kPreviewWeldTolerance = 1e-7f;
constexpr float kMillimetresPerMetre = 1000.0f;
constexpr std::int32_t kDefaultTargetQuadCount = 1000;
} // namespace

void CPMPAutoSurfacePage::DeletePreviewSurface() { m_pPreviewSurface.reset(); }

void CPMPAutoSurfacePage::ClearPreview()
{
    m_deviationMesh.Clear();
    m_previewBodies.clear();
}

stAutoSurfaceOptions CPMPAutoSurfacePage::ReadOptions(cMeshObject& scan) const
{
    stAutoSurfaceOptions options;
    double count = 0;
    options.targetQuadCount = kDefaultTargetQuadCount;
    if (m_numTargetQuads && SUCCEEDED(m_numTargetQuads->get_Value(&count)))
        options.targetQuadCount = static_cast<std::int32_t>(count);
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (scan.HasSelection() && m_checkSelectedOnly && SUCCEEDED(m_checkSelectedOnly->get_Checked(&checked)))
        options.selectedOnly = checked != VARIANT_FALSE;
    short item = 0;
    if (m_comboFeatureDetails && SUCCEEDED(m_comboFeatureDetails->get_CurrentSelection(&item)))
        options.featureDetails = item;
    item = 0;
    if (m_comboSymmetry && SUCCEEDED(m_comboSymmetry->get_CurrentSelection(&item)))
        options.symmetryCode = SymmetryCodeForItem(item);
    return options;
}

void CPMPAutoSurfacePage::RunPreview()
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    IZDDocument* controller = model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
    cMeshObject* scan = GetTargetMesh();
    if (!controller || !scan)
        return;
    DeletePreviewSurface();
    const stAutoSurfaceOptions options = ReadOptions(*scan);

    CWaitCursor wait;
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Automatic Surfacing"));
    progress.SetStepCount(1);
    m_pPreviewSurface.reset(m_Run(*controller, *scan, options, &progress));
    if (!m_pPreviewSurface)
    {
        // The bodies of an earlier run would show a result that OK no longer creates.
        progress.End();
        ClearPreview();
        m_bDeviationValid = false;
        scan->SetVisible(true);
        model->GraphicsRedraw2();
        return;
    }
    m_pPreviewSurface->GetSurface()->SetMeshQuality(static_cast<std::uint32_t>(theApp.m_SubDMeshQuality));
    controller->GetScene().ApplySceneDrawOptions(m_pPreviewSurface.get());

    CComPtr<IDispatch> modelerDispatch;
    m_iSldWorks->GetModeler(&modelerDispatch);
    const CComQIPtr<IModeler> modeler{modelerDispatch};
    progress.NextStep();
    ClearPreview();
    // A surface that gave no body has nothing to show in the scan's place: the scan stays in view.
    if (!modeler ||
        !TransferPatchesToHostSurfaces(*m_pPreviewSurface->GetSurface(), modeler, m_previewBodies, &progress))
    {
        progress.End();
        m_bDeviationValid = false;
        scan->SetVisible(true);
        model->GraphicsRedraw2();
        return;
    }

    const ColorRGBA* front = m_pPreviewSurface->GetDrawOptions()->GetFrontColor();
    float rgb[3] = {front->r, front->g, front->b};
    ScaleColourClamped(rgb, kBodyColourFactor);
    const long colour = static_cast<long>(ColorToRGB(rgb[0], rgb[1], rgb[2]));
    progress.SetMessage(0, L"%ls", Localise(L"Creating preview surfaces"));
    BuildDeviationMesh(model, colour);

    m_bDeviationValid = false;
    if (m_bShowDeviation)
    {
        ComputeDeviation(m_zeroRangeTolerance);
        ShowDeviation(true, true);
        // The map is on: the new bodies stay out of its way, as when the user turns it on.
        for (const CComPtr<IBody2>& body : m_previewBodies)
            if (body)
                body->HideBody(VARIANT_TRUE);
    }
    scan->SetVisible(false);
    progress.End();
}

void CPMPAutoSurfacePage::BuildDeviationMesh(IModelDoc2* model, long colour)
{
    m_deviationMesh.Clear();
    m_deviationMesh.BeginVertexMerging();
    for (const CComPtr<IBody2>& body : m_previewBodies)
    {
        if (!body)
            continue;
        long ignored = 0;
        body->Display3(model, colour, 0, &ignored);
        AddBodyTessellationToMesh(body, m_deviationMesh, kPreviewWeldTolerance, kMillimetresPerMetre);
    }
    m_deviationMesh.EndVertexMerging();
    FinishMillimetreMesh(m_deviationMesh);
}
