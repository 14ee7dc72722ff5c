// The Mesh Tools page's close: OK commits the preview (what it hides and selects included) into
// the scan or as a new "Mesh" feature;
// every close drops the preview and gives the scan back its visibility and its own colours.
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "pagegeometry/meshtools/meshcopy.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/scanplacement.h"

namespace
{

// Commits copy through millimetres, like every mesh the add-in builds.
constexpr float kCommitScale = 1000.0f;

bool IsChecked(IPropertyManagerPageCheckbox* box)
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    return box && SUCCEEDED(box->get_Checked(&checked)) && checked != VARIANT_FALSE;
}

} // namespace

void CPMPDecimatePage::CommitAsNewObject(IZDDocument& controller)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    object->GetMesh()->Clear();
    if (!CopyMeshGeometry(*m_pPreview->GetMesh(), *object->GetMesh(), kCommitScale))
        return;
    // The committed mesh hides and selects what the preview hid and selected.
    CopyMeshStates(*m_pPreview->GetMesh(), *object->GetMesh());
    object->InvalidateStatus();
    if (!controller.AddNewSceneObject(object.get()))
        return;
    cMeshObject* added = object.release();
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
        model->ClearSelection2(VARIANT_TRUE);
    controller.SetSceneObjectFeature(added, controller.CreateMeshMacroFeature(added, Localise(L"Mesh")));
}

void CPMPDecimatePage::CommitIntoScan()
{
    auto mesh = std::make_unique<cMesh>();
    if (!CopyMeshGeometry(*m_pPreview->GetMesh(), *mesh, kCommitScale))
        return;
    CopyMeshStates(*m_pPreview->GetMesh(), *mesh);
    // The kept colours belong to the old vertices and go with them; the preview's (the scan's own,
    // where the operation kept its vertices) come in.
    GiveBackScanColours();
    ReplaceScanMesh(*GetTargetMesh(), std::move(mesh));
    GetTargetMesh()->InvalidateStatus();
}

void CPMPDecimatePage::GiveBackScanColours()
{
    cMeshObject* scan = GetTargetMesh();
    if (!scan || !m_ScanColours.IsKept())
        return;
    if (scan->GetMesh())
        m_ScanColours.Restore(*scan->GetMesh());
    scan->GetDrawOptions()->SetVertexColors(m_bScanDrewVertexColours);
    m_bDeviationCurrent = false;
}

void CPMPDecimatePage::RestoreScan(bool visible)
{
    GiveBackScanColours();
    cMeshObject* scan = GetTargetMesh();
    if (!scan)
        return;
    scan->SetVisible(visible);
    scan->InvalidateStatus();
}

HRESULT CPMPDecimatePage::OnClose(long reason)
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    IZDDocument* controller = GetActiveController();
    bool keepScanVisible = true;
    if (reason == 1 && GetScanMesh())
    {
        const bool hadPreview = m_pPreview != nullptr;
        if (m_nMode == ModeScale && m_bScaleChanged)
            ScaleMesh();
        if (m_pPreview && controller)
        {
            if (IsChecked(m_pCheckSeparateFeature))
            {
                CommitAsNewObject(*controller);
                keepScanVisible = false;
            }
            else
            {
                if (ShowAddinMessage(
                        Localise(L"This will replace the mesh with the decimated one.\nThere is no undo for "
                                 L"this operation.\nDo you want to continue?"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
                {
                    if (m_nMode == ModeScale && !hadPreview)
                    {
                        ShowScanWithoutPreview();
                        m_bScaleChanged = true;
                    }
                    return 1;
                }
                CommitIntoScan();
            }
        }
    }
    DropPreview();
    RestoreScan(keepScanVisible);
    m_bActive = false;
    m_bDeviationCurrent = false;
    m_bDeviationShown = false;
    if (controller)
        UpdateDocumentScanBox(*controller);
    else if (model)
        model->GraphicsRedraw2();
    return S_OK;
}

HRESULT CPMPDecimatePage::AfterClose()
{
    DropPreview();
    const HRESULT result = OnClose(2);
    m_bActive = false;
    return result;
}
