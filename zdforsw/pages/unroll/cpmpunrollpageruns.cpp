// The Unroll page's preview runs (decimation, noise reduction) and the commit of a preview on OK.
#include "zdforsw/pages/unroll/cpmpunrollpage.h"

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "pagegeometry/meshtools/meshcopy.h"
#include "pagegeometry/meshtools/reducenoise.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/meshcontentchanged.h"

HRESULT CPMPUnrollPage::OnPreview(VARIANT_BOOL*)
{
    RunPreview();
    return S_OK;
}

// This test protects both runs, which dereference the target and its mesh without checking again.
void CPMPUnrollPage::RunPreview()
{
    if (!GetTargetMesh() || !GetTargetMesh()->GetMesh())
        return;
    if (m_Mode == 1)
        RunNoiseReduction();
    else
        RunDecimation();
}

// The options are assigned into the preview's own object, so the point style that Draw sets for a
// moment does not reach the scan.
void CPMPUnrollPage::NewPreview()
{
    DropPreview();
    m_pPreview = std::make_unique<cMeshObject>(ProcessorCount);
    *m_pPreview->GetDrawOptions() = *GetTargetMesh()->GetDrawOptions();
}

// Harmless when there is no preview, which matters because AfterClose and OnClose both call it.
void CPMPUnrollPage::DropPreview() { m_pPreview.reset(); }

void CPMPUnrollPage::RunDecimation()
{
    // Takes away the count of the previous preview, so that it is not read as the result while the
    // new run is under way.
    SetCaption(m_iNewCount, Localise(L"New number of triangles: -"));
    NewPreview();
    cMesh& scan = *GetTargetMesh()->GetMesh();
    {
        // The block ends the life of the progress object before the new count is shown and the
        // document is redrawn.
        cZDWDialogProcessInterface progress(GetSldWorks());
        progress.Begin(true);
        progress.SetTitle(L"%ls", Localise(L"Decimating"));
        progress.SetStepCount(1);
        DecimateMesh(scan, ReadUnsigned(m_iTarget), *m_pPreview->GetMesh(), &progress);
        progress.End();
    }
    cMesh& preview = *m_pPreview->GetMesh();
    SetCaption(m_iNewCount, LocaliseCounts(L"New number of triangles: %d", {preview.GetTriangleCount()}));
    FinishRun();
}

void CPMPUnrollPage::RunNoiseReduction()
{
    NewPreview();
    cZDWDialogProcessInterface progress(GetSldWorks());
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Reduce Noise"));
    progress.SetStepCount(1);
    // Falls back to a single iteration when the slider is missing or leaves the value unset.
    const long iterations = [this] {
        long position = 1;
        if (m_iIterations)
            m_iIterations->get_Position(&position);
        return position;
    }();
    ::ReduceNoise(*GetTargetMesh()->GetMesh(),
                  {static_cast<int>(iterations), IsChecked(m_iSelectionOnly), IsChecked(m_iBoundary)},
                  *m_pPreview->GetMesh(), &progress);
    progress.End();
    FinishRun();
}

// The scan is hidden so that it does not cover the preview. An existing map belongs to the
// previous preview, so its flag is cleared before the choice: ComputeDeviation redraws by itself,
// the other branch has to ask for it.
void CPMPUnrollPage::FinishRun()
{
    GetTargetMesh()->SetVisible(false);
    m_bDeviationComputed = false;
    if (m_bDeviationShown)
        ComputeDeviation(m_Tolerance);
    else
        RedrawActiveDocument();
}

// The new object belongs to this function until the controller accepts it. If it is refused, the
// unique_ptr deletes it, no feature is made and OnClose shows the scan again.
void CPMPUnrollPage::CommitAsNewObject(IZDDocument& controller)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    object->GetMesh()->Clear();
    CopyMeshGeometry(*m_pPreview->GetMesh(), *object->GetMesh(), kRunScale);
    object->InvalidateStatus();
    if (!controller.AddNewSceneObject(object.get()))
        return;
    // Released only after success, since from here on the controller's scene holds the object. The
    // feature is created for the added object and then tied to it.
    cMeshObject* added = object.release();
    controller.SetSceneObjectFeature(added, controller.CreateMeshMacroFeature(added, Localise(L"Mesh")));
    // Set before the rebuild, so that a close arriving during it already finds the flag and does
    // not show the scan.
    m_bKeepScanHidden = true;
    // After a macro feature is inserted the document is rebuilt (top level), as after the add-in's
    // other insertions.
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        model->ForceRebuild3(VARIANT_TRUE, &ignored);
        model->GraphicsRedraw2();
    }
}

// The preview must still exist here, so OnClose drops it only after the commit. The order is
// fixed: colours back while the old vertices are there, then clear, copy and announce the new
// content.
void CPMPUnrollPage::CommitIntoScan()
{
    cMeshObject& scan = *GetTargetMesh();
    // The kept colours belong to the old vertices: they go with them.
    m_ScanColours.Restore(*scan.GetMesh());
    scan.GetMesh()->Clear();
    CopyMeshGeometry(*m_pPreview->GetMesh(), *scan.GetMesh(), kRunScale);
    OnMeshContentReplaced(scan);
}

// Only reason 1 with a preview, a known document and a target commits anything; other closes just
// clean up. Answering No returns before the clean-up, so the preview, the map and the active state
// are all kept.
HRESULT CPMPUnrollPage::OnClose(long reason)
{
    IZDDocument* controller = GetActiveController();
    if (reason == 1 && m_pPreview && controller && GetTargetMesh())
    {
        if (IsChecked(m_iSeparateFeature))
            CommitAsNewObject(*controller);
        else
        {
            if (ShowAddinMessage(Localise(L"This will replace the mesh with the decimated one.\nThere is no undo for "
                                          L"this operation.\nDo you want to continue?"),
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 1;
            CommitIntoScan();
        }
    }
    DropPreview();
    if (cMeshObject* scan = GetTargetMesh())
    {
        // The scan's own colours come back over the deviation map (a replaced mesh has none).
        if (scan->GetMesh())
            m_ScanColours.Restore(*scan->GetMesh());
        // The inner close after a separate-feature commit keeps the scan hidden as well.
        scan->SetVisible(!m_bKeepScanHidden);
    }
    m_bActive = false;
    m_bDeviationComputed = false;
    m_bDeviationShown = false;
    RedrawActiveDocument();
    return S_OK;
}

// Reason 2 runs the clean-up again without a second commit. The keep-hidden flag survives until
// the next activation, so the scan also stays hidden on this pass.
HRESULT CPMPUnrollPage::AfterClose()
{
    DropPreview();
    const HRESULT result = OnClose(2);
    m_bActive = false;
    return result;
}
