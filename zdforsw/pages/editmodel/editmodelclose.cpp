// Closing the Edit Model page: OK keeps the edited surface (a new one is committed with its feature
// after the page has gone, an edited feature is redefined at once); every other close gives back
// the cage as it was opened. The host's close reason 5 is refused and the page shown again.
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/swdocument/cfreeformrevisions.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

constexpr long kCloseRefused = 5;

} // namespace

void CPMPEditModelPage::RebuildForHost(ST_CSubDSurface& surface)
{
    surface.Update(ProcessorCount, true, true, true);
    surface.BuildPatches();
}

HRESULT CPMPEditModelPage::OnClose(long reason)
{
    if (reason == kCloseRefused)
    {
        m_bCloseRefused = true;
        return RefusePageClose();
    }
    m_bCreateFeature = false;
    m_bCloseRefused = false;
    ST_CSubDSurface* surface = GetSurface();
    // Only OK keeps the edits; an unknown reason (0) is no confirmation.
    if (reason == swPropertyManagerPageClose_Okay)
    {
        if (surface && (m_bModified || m_History.CanUndo()))
        {
            RebuildForHost(*surface);
            if (!m_iTargetFeature)
                m_bCreateFeature = true;
            else
            {
                // The host's undo of the redefinition shows the cage as the page opened it.
                if (IZDDocument* document = FindActiveDocument())
                    SetFreeformRevision(m_pFeatureData,
                                        document->GetFreeformRevisions().Commit(GetFeatureZdID(m_iTargetFeature),
                                                                                FreeformRevisionOf(m_pFeatureData),
                                                                                m_History.TakeOpenedState(), *surface));
                VARIANT_BOOL redefined = VARIANT_FALSE;
                m_iTargetFeature->ModifyDefinition(m_pFeatureData, GetActiveModelDocument(), nullptr, &redefined);
            }
        }
    }
    else if (surface && m_iTargetFeature && m_History.RestoreOpenedState(surface))
    {
        // An edited feature's object stays in the scene (and is saved with the part): it gets
        // back the cage as opened, including changes the history never held.
        RebuildForHost(*surface);
    }
    m_History.ClearUndo();
    EndEditing();
    return S_OK;
}

void CPMPEditModelPage::EndEditing()
{
    if (m_pFeatureData)
        m_pFeatureData->ReleaseSelectionAccess();
    m_pFeatureData.Release();
    m_bActive = false;
    m_bRealTimeDeviation = false;
    m_compareTolerance = kDefaultCompareTolerance;
    ShowReferenceMeshes(true);
    m_ReferenceMeshes.clear();
    // Shown again, the scans are in the host's extent again (after OK and after Cancel).
    UpdateGraphicsBox();
}

HRESULT CPMPEditModelPage::AfterClose()
{
    // A refused close leaves the page open with its tools and its search tree.
    if (m_bCloseRefused)
    {
        long shown = 0;
        if (IPropertyManagerPage2* page = GetHostPage())
            page->Show2(0, &shown);
        return S_FALSE;
    }
    FreeToolRecords();
    ReleaseSearchTree();
    m_History.ClearUndo();
    m_History.ForgetOpenedState();
    if (m_bCreateFeature && m_pFreeform && !m_iTargetFeature && m_pFreeform->GetSurface()->GetFaces().GetCount() > 0)
        CommitNewSurface();
    // A new surface not handed to a scene goes with the close.
    m_pFreeform.reset();
    m_bCreateFeature = false;
    EndEditing();
    return S_OK;
}

void CPMPEditModelPage::CommitNewSurface()
{
    IZDDocument* document = FindActiveDocument();
    if (!document)
        return;
    if (!document->AddFreeformObject(m_pFreeform.get()))
    {
        // The host made no feature: an object without one could be neither chosen nor deleted.
        AfxMessageBox(Localise(L"The freeform surface could not be added to the part."), MB_OK | MB_ICONERROR);
        return;
    }
    m_pFreeform.release();
    if (IModelDoc2* model = document->GetModel())
        model->ClearSelection2(VARIANT_TRUE);
}
