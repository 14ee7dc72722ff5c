// The Edit Model page's undo and redo: every change saves the cage first, and the host's undo and
// redo buttons step through those snapshots.
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

void CPMPEditModelPage::SaveUndoState()
{
    // The part counts as changed from the first edit on, as the host's own edits make it.
    if (const CComPtr<IModelDoc2> model = GetActiveModelDocument())
        model->SetSaveFlag();
    if (GetSubDObject())
        m_History.Push(GetSurface());
}

HRESULT CPMPEditModelPage::OnUndo()
{
    StepHistory(&cEditHistory::Undo);
    return S_OK;
}

HRESULT CPMPEditModelPage::OnRedo()
{
    StepHistory(&cEditHistory::Redo);
    return S_OK;
}

bool CPMPEditModelPage::StepHistory(bool (cEditHistory::*step)(ST_CSubDSurface*))
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface || !(m_History.*step)(surface))
        return false;
    // The snapshot brings other edges in place of the picked ones.
    m_EdgePickOrder.clear();
    RebuildSurface(surface, true, true);
    UpdateSelectionFlags();
    UpdateRepairButton();
    ShowWidget(true);
    RefreshView(0);
    return true;
}
