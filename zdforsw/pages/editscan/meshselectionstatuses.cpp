// The Edit Scan Data page's stored statuses: named records of which triangles of the mesh are
// hidden and which selected, saved into the scene beside the mesh, updated, deleted and restored
// through the combo box.
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/crenamedlg.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"

namespace
{
// The text with its one %s replaced by value; the text is never used as a format.
std::wstring WithTitle(const wchar_t* text, const wchar_t* value)
{
    // Only the first %s is looked for, so a title that itself contains %s is shown as it was
    // typed. A text without %s comes back unchanged, and a null value leaves nothing in its place.
    std::wstring out = text;
    if (const std::size_t at = out.find(L"%s"); at != std::wstring::npos)
        out.replace(at, 2, value ? value : L"");
    return out;
}
} // namespace

cMeshStatusObject* CPMPMeshSelectionPage::GetStoredStatus(std::size_t index) const
{
    return index < m_StoredStatuses.size() ? m_StoredStatuses[index] : nullptr;
}

// Combo entry 0 stands for no stored status (RestoreStatus shows and deselects everything for it),
// so entry n belongs to m_StoredStatuses[n - 1]: entry 3 gives index 2. Saving and deleting must
// therefore change the combo box and the list at matching positions. A null answer covers a
// missing combo box, a failed read, no selection and entry 0 alike.
cMeshStatusObject* CPMPMeshSelectionPage::CurrentStatus(short& entry) const
{
    entry = -1;
    if (!m_pComboStatus || FAILED(m_pComboStatus->get_CurrentSelection(&entry)) || entry < 1)
        return nullptr;
    return GetStoredStatus(static_cast<std::size_t>(entry - 1));
}

void CPMPMeshSelectionPage::SaveStatus()
{
    if (!m_pTargetMesh)
        return;
    // The dialog's resources are looked up in this module; without the switch MFC would search
    // those of the host process.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CRenameDlg dialog;
    dialog.m_Caption = Localise(L"Selection status");
    dialog.m_Name = Localise(L"<<name>>");
    if (dialog.DoModal() != IDOK)
        return;
    IZDDocument* controller = GetController();
    if (!controller)
        return;
    // The pointer owns the status until the scene accepts it, so a refusal destroys it here and
    // leaves neither a combo entry nor a list entry.
    auto status = std::make_unique<cMeshStatusObject>();
    // The scene-object title keeps its first 127 characters.
    status->SetTitle(dialog.m_Name.GetString());
    status->Capture(*m_pTargetMesh);
    if (!controller->GetScene().AddObject(status.get()))
        return;
    cMeshStatusObject* stored = status.release();
    if (m_pComboStatus)
    {
        short entry = -1;
        // Position -1 appends at the end, matching the push_back below; that keeps entry n and
        // index n - 1 together.
        m_pComboStatus->InsertItem(-1, CComBSTR(stored->GetTitle()), &entry);
        m_pComboStatus->put_CurrentSelection(entry);
    }
    m_StoredStatuses.push_back(stored);
}

void CPMPMeshSelectionPage::UpdateStatus()
{
    short entry = -1;
    cMeshStatusObject* status = m_pTargetMesh ? CurrentStatus(entry) : nullptr;
    if (!status)
        return;
    // The existing object is captured again in place, so the list and the combo box keep their
    // entries.
    status->Capture(*m_pTargetMesh);
    // Captured from the mesh as it is now, the status no longer fits the undo copy.
    std::erase_if(m_StatusesCurrentInUndoCopy,
                  [status](const GUID& guid) { return GuidEquals(guid, *status->GetGUID()); });
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ShowAddinMessage(
        WithTitle(Localise(L"'%s' has been updated to the current visible and selected triangles"), status->GetTitle())
            .c_str(),
        Localise(L"Update selection staus"), MB_OK);
}

void CPMPMeshSelectionPage::DeleteStatus()
{
    short entry = -1;
    // A status comes back only when the combo box exists, which is why the box is used below
    // without another check.
    cMeshStatusObject* status = m_pTargetMesh ? CurrentStatus(entry) : nullptr;
    if (!status)
        return;
    {
        // The inner block ends the module state switch before the scene and the host's combo box
        // are called.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (ShowAddinMessage(WithTitle(Localise(L"Are you sure you want to delete '%s'"), status->GetTitle()).c_str(),
                             Localise(L"Delete selection staus"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The status belongs to the scene that lists it: without that scene it stays as it is.
    IZDDocument* controller = GetController();
    // The scene decides first: if it refuses, the combo box and the list stay unchanged and still
    // match. After a successful deletion only entry is used, because status may no longer be
    // valid.
    if (!controller || !controller->GetScene().DeleteObject(status))
        return;
    short left = 0;
    m_pComboStatus->DeleteItem(entry, &left);
    // With nothing selected, CurrentStatus answers null until the user chooses again, so a
    // repeated delete cannot hit the neighbouring status.
    m_pComboStatus->put_CurrentSelection(-1);
    m_StoredStatuses.erase(m_StoredStatuses.begin() + (entry - 1));
}

void CPMPMeshSelectionPage::RestoreStatus()
{
    short entry = -1;
    // The selection is read directly instead of through CurrentStatus, which answers null for
    // entry 0 as well as for no selection; here the two differ.
    if (!m_pTargetMesh || !m_pTargetMesh->GetMesh() || !m_pComboStatus ||
        FAILED(m_pComboStatus->get_CurrentSelection(&entry)) || entry < 0)
        return;
    cMesh& mesh = *m_pTargetMesh->GetMesh();
    if (entry == 0)
    {
        cMeshStatusObject::ShowAndDeselectAll(mesh);
    }
    else
    {
        cMeshStatusObject* status = GetStoredStatus(static_cast<std::size_t>(entry - 1));
        if (!status)
            return;
        // A status that no longer fits ends the restore before anything is marked stale or
        // redrawn.
        if (!status->Apply(mesh))
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            ShowAddinMessage(WithTitle(Localise(L"'%s' cannot be restored: triangles were removed from the mesh "
                                                L"after it was stored.\nSave it again to keep the current state."),
                                       status->GetTitle())
                                 .c_str(),
                             MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Hidden and selected triangles have changed, so what was derived from them is marked stale
    // before the redraw; this happens even without a document to redraw.
    m_pTargetMesh->InvalidateStatus();
    mesh.InvalidateBoundingBoxes();
    m_bPickImageStale = true;
    if (IZDDocument* controller = GetController())
    {
        RedrawDocument();
        UpdateHostBox(*controller, false);
        RedrawDocument();
        RedrawViews();
    }
}

HRESULT CPMPMeshSelectionPage::OnComboboxSelectionChanged(long id, long)
{
    if (id == kComboStatus)
    {
        m_bScanChanged = true;
        RestoreStatus();
    }
    return S_OK;
}
