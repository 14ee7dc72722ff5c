// The Edit Scan Data page's buttons: deleting, cutting and copying the selected triangles, the
// undo of the last deletion, and the clipping box's Isolate, Delete non-visible, Create New and
// Reset on a mesh or a point cloud.
#include <algorithm>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "scene/clippingboxinside.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "scene/scanedits.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/scanmeshedits.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/selection/selectiontoolcontrols.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/meshcontentchanged.h"

namespace
{
// The same COM object behind both interfaces.
bool SameFeature(IFeature* a, IFeature* b)
{
    // COM guarantees one fixed pointer per object only for IUnknown, so two IFeature pointers to
    // the same feature may differ and are compared through their IUnknown.
    CComPtr<IUnknown> ua, ub;
    // A null on either side, or a failed query, counts as different features, which sends Undo
    // down its select-and-delete path.
    if (!a || !b || FAILED(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua))) ||
        FAILED(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub))))
        return false;
    return ua.p == ub.p;
}
} // namespace

bool CPMPMeshSelectionPage::ShowsOrHidesTriangles(long button)
{
    using namespace selectiontools;
    return button == IsolateButton || button == HideSelectedButton || button == ShowHiddenButton ||
           button == InvertHiddenButton;
}

HRESULT CPMPMeshSelectionPage::OnButtonPress(long id)
{
    // The selection tools see the id first, and an id they take never reaches the switch below.
    if (OnSelectionButtonPress(id, m_iSldWorks, m_pAddin))
    {
        // Or-ing keeps an earlier true: a later button that changes nothing must not clear the
        // flag.
        m_bScanChanged = m_bScanChanged || ShowsOrHidesTriangles(id);
        return S_OK;
    }
    IZDDocument* controller = GetController();
    if (!controller)
        return S_OK;
    // Every page button but the box's reset and the cloud tree's refinement changes what the scan
    // keeps.
    m_bScanChanged = m_bScanChanged || (id != kButtonReset && id != kButtonIncreaseResolution);
    switch (id)
    {
    case kButtonIncreaseResolution:
        IncreaseTreeResolution();
        break;
    case kButtonCreateFromResolution:
        CreateFromResolution(*controller);
        break;
    case kButtonSaveStatus:
        SaveStatus();
        break;
    case kButtonUpdateStatus:
        UpdateStatus();
        break;
    case kButtonDeleteStatus:
        DeleteStatus();
        break;
    case kButtonReset:
        FitClippingBox(*controller);
        RedrawViews();
        break;
    case kButtonIsolate:
        Isolate(*controller);
        break;
    case kButtonDeleteNonVisible:
        DeleteNonVisible(*controller);
        break;
    case kButtonCreateNew:
        CreateNew(*controller);
        break;
    case kButtonDeleteSelected:
        DeleteSelected();
        break;
    case kButtonCutCreate:
    case kButtonCopyCreate:
        CutOrCopy(*controller, id == kButtonCutCreate);
        break;
    default:
        break;
    }
    return S_OK;
}

// Holds one level of undo: each call replaces the previous copy. With discardOnly set the old copy
// is dropped and none is taken, which CreateNew needs when the page moves on to another mesh.
void CPMPMeshSelectionPage::TakeUndoCopy(bool discardOnly)
{
    m_pUndoMesh.reset();
    m_StatusesCurrentInUndoCopy.clear();
    // A new copy no longer holds the triangles a Cut took out.
    m_iCutFeature.Release();
    if (discardOnly || !m_pTargetMesh || !m_pTargetMesh->GetMesh())
        return;
    m_pUndoMesh = std::make_unique<cMesh>(*m_pTargetMesh->GetMesh());
    // The deletion marks the mesh's statuses stale. Noting which ones were still current lets Undo
    // revive just those, so a status that was stale before the deletion stays stale after it.
    for (cMeshStatusObject* status : m_StoredStatuses)
        if (!status->IsStale())
            m_StatusesCurrentInUndoCopy.push_back(*status->GetGUID());
}

// Shared follow-up of DeleteSelected and Undo: whatever was derived from the old triangles or
// refers to them by position is dropped here, after the mesh has its new content.
void CPMPMeshSelectionPage::OnMeshTrianglesChanged()
{
    // The seed was set from a triangle of the mesh content that has just changed.
    ClearWandSeed();
    // Zero names no triangle, because pick ids are the triangle index plus one.
    m_nPickedId = 0;
    if (m_pTargetMesh)
    {
        m_pTargetMesh->GetMesh()->InvalidateBoundingBoxes();
        OnMeshContentReplaced(*m_pTargetMesh);
        // Stored statuses name triangles by position, which the removal moved.
        if (IZDDocument* controller = GetController())
            MarkStatusesStale(controller->GetScene().GetContainer().GetList(), *m_pTargetMesh->GetGUID());
    }
    // The stored image carries ids numbered for the old triangles, so the next pick has to draw it
    // again.
    m_bPickImageStale = true;
}

// Returns false, with the existing undo copy untouched, when there is no mesh or nothing is
// selected. CutOrCopy relies on the result to know whether triangles were really taken out.
bool CPMPMeshSelectionPage::DeleteSelected()
{
    if (!m_pTargetMesh || !m_pTargetMesh->GetMesh() || !m_pTargetMesh->HasSelection())
        return false;
    // Has to come before the removal, as the copy is what Undo puts back. It also releases
    // m_iCutFeature, so a Cut can record its feature only after this method returns.
    TakeUndoCopy(false);
    DeleteVisibleSelectedTriangles(*m_pTargetMesh->GetMesh());
    m_bScanChanged = true;
    ++m_nDeletionsKept;
    OnMeshTrianglesChanged();
    if (IZDDocument* controller = GetController())
    {
        RedrawDocument();
        UpdateHostBox(*controller, true);
        RedrawDocument();
        RedrawViews();
    }
    return true;
}

bool CPMPMeshSelectionPage::Undo()
{
    // Claimed even with nothing to undo: the host's own undo must not act on the document while the
    // page holds the scan.
    if (!m_pUndoMesh)
        return true;
    m_bScanChanged = true;
    if (m_pTargetMesh)
    {
        // Ownership crosses over in both directions: the object receives the undo copy, and the
        // mesh it held before is handed back and freed here.
        delete m_pTargetMesh->SetData(m_pUndoMesh.release());
        --m_nDeletionsKept;
        // Marks the statuses stale again, so it must run before the loop that makes the remembered
        // ones current.
        OnMeshTrianglesChanged();
        for (cMeshStatusObject* status : m_StoredStatuses)
            if (std::any_of(m_StatusesCurrentInUndoCopy.begin(), m_StatusesCurrentInUndoCopy.end(),
                            [status](const GUID& guid) { return GuidEquals(guid, *status->GetGUID()); }))
                status->MarkCurrent();
    }
    m_pUndoMesh.reset();
    m_StatusesCurrentInUndoCopy.clear();
    if (IZDDocument* controller = GetController())
    {
        // The feature of the Cut whose triangles just came back goes, and its object with it: only
        // when it is the document's last step is that step undone; otherwise it is deleted by name.
        if (const CComPtr<IFeature> cut = m_iCutFeature; cut)
        {
            const CComPtr<IModelDoc2> model = GetActiveModel();
            CComPtr<IDispatch> newest;
            // Position 0 counted from the end is the newest feature in the tree. If nothing comes
            // back, the comparison below fails and the Cut's feature is deleted by selection.
            model->FeatureByPositionReverse(0, &newest);
            VARIANT_BOOL done = VARIANT_FALSE;
            if (SameFeature(CComQIPtr<IFeature>(newest), cut))
                model->EditUndo2(1, &done);
            else
            {
                // DeleteSelection acts on whatever the host has selected, so the user's own
                // selection is cleared first to keep it out of the deletion.
                model->ClearSelection2(VARIANT_TRUE);
                cut->Select2(VARIANT_FALSE, 0, &done);
                model->DeleteSelection(VARIANT_FALSE, &done);
            }
        }
        RedrawDocument();
        UpdateHostBox(*controller, true);
        RedrawDocument();
        RedrawViews();
    }
    // Also reached without a controller, so a later Undo cannot act on a Cut whose triangles are
    // already back.
    m_iCutFeature.Release();
    return true;
}

// Copies the shown, selected triangles into a new scene object and gives it a host feature. The
// source mesh keeps its triangles. Callers judge success by created, which stays null when the
// document refuses the object.
CComPtr<IFeature> CPMPMeshSelectionPage::PublishSelection(IZDDocument& controller, cMeshObject*& created)
{
    created = nullptr;
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    AppendTrianglesInMillimetres(*m_pTargetMesh->GetMesh(), *object->GetMesh(), eTriangleChoice::ShownAndSelected);
    FinishMillimetreMesh(*object->GetMesh());
    object->InvalidateStatus();
    object->HasSelection();
    // The unique_ptr still owns the object during this call, so a refusal frees it on return.
    // Ownership is let go only after the document has accepted it.
    if (!controller.AddNewSceneObject(object.get()))
        return {};
    created = object.release();
    CComPtr<IFeature> feature = controller.CreateMeshMacroFeature(created, Localise(L"Mesh"));
    controller.SetSceneObjectFeature(created, feature);
    return feature;
}

void CPMPMeshSelectionPage::ClearHostSelection() const
{
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
        model->ClearSelection2(VARIANT_TRUE);
}

// Publishes first and removes second, because the removal takes away the very triangles that the
// new object is copied from. If publishing fails, the scan is left as it was.
void CPMPMeshSelectionPage::CutOrCopy(IZDDocument& controller, bool cut)
{
    if (!m_pTargetMesh || !m_pTargetMesh->GetMesh() || !m_pTargetMesh->HasSelection())
        return;
    cMeshObject* created = nullptr;
    CComPtr<IFeature> feature = PublishSelection(controller, created);
    if (!created)
        return;
    ClearHostSelection();
    // The assignment must follow DeleteSelected, whose TakeUndoCopy releases m_iCutFeature. A Copy
    // records no feature, so undoing an earlier deletion does not remove the copied object.
    if (cut && DeleteSelected())
        m_iCutFeature = feature;
    else if (!cut)
        RedrawViews();
}

// On a mesh, the triangles outside the box are selected and then hidden with the selection tools'
// own hide command, so nothing is removed. On a cloud the points are clipped without removal and
// the page closes.
void CPMPMeshSelectionPage::Isolate(IZDDocument& controller)
{
    const cScene::stClippingBox& box = controller.GetScene().GetClippingBox();
    if (m_pTargetMesh && m_pTargetMesh->GetMesh())
    {
        // The box must be read before it is disabled below. The final false picks the triangles
        // outside it, where CreateNew passes true for those inside.
        SelectTrianglesByClippingBox(*m_pTargetMesh->GetMesh(), box, false);
        m_pTargetMesh->InvalidateStatus();
        ExpandGroup(m_pGroupSelection, true);
        ExpandGroup(m_pGroupClippingBox, false);
        controller.GetScene().GetClippingBox().Disable();
        UpdateHostBox(controller, false);
        OnSelectionButtonPress(selectiontools::HideSelectedButton, m_iSldWorks, m_pAddin);
        m_bPickImageStale = true;
    }
    if (m_pPointCloud && m_pPointCloud->GetCloud())
    {
        ClipPointCloud(false);
        ClosePage();
    }
}

// The caller has checked that the cloud exists. removeOutside decides between deleting the outside
// points (DeleteNonVisible) and merely clipping them from view (Isolate).
void CPMPMeshSelectionPage::ClipPointCloud(bool removeOutside)
{
    IZDDocument* controller = GetController();
    if (!controller)
        return;
    m_pPointCloud->InvalidateStatistics();
    ClipPointsToBox(*m_pPointCloud->GetCloud(), controller->GetScene().GetClippingBox(), removeOutside);
    m_pPointCloud->UpdateStatistics(true);
    // The bounds and the GL buffers were built from the points before clipping and would otherwise
    // go on describing them.
    m_pPointCloud->GetCloud()->InvalidateBoundingBox();
    m_pPointCloud->GetCloud()->InvalidateGLBuffers();
}

void CPMPMeshSelectionPage::DeleteNonVisible(IZDDocument& controller)
{
    if (m_pTargetMesh && m_pTargetMesh->GetMesh())
    {
        SelectTrianglesByClippingBox(*m_pTargetMesh->GetMesh(), controller.GetScene().GetClippingBox(), false);
        // The selection was changed directly on the mesh, so the object's status is invalidated
        // before DeleteSelected asks HasSelection.
        m_pTargetMesh->InvalidateStatus();
        ExpandGroup(m_pGroupSelection, true);
        ExpandGroup(m_pGroupClippingBox, false);
        controller.GetScene().GetClippingBox().Disable();
        UpdateHostBox(controller, false);
        // Takes the undo copy itself, so the mesh route can be undone and needs no question. With
        // no triangle outside the box it returns without deleting.
        DeleteSelected();
    }
    if (m_pPointCloud && m_pPointCloud->GetCloud())
    {
        // Asked before any point is touched, so any answer but Yes leaves the cloud and the page
        // as they were.
        const int answer = ShowAddinMessage(
            Localise(L"This will delete all the points outside the clipping box.\nThere is no undo for "
                     L"this operation.\nDo you want to continue?"),
            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
        ClipPointCloud(true);
        ClosePage();
    }
}

// Builds a new object from what lies inside the box and makes it the page's target. The source
// keeps its triangles or points, and a mesh takes precedence over a cloud.
void CPMPMeshSelectionPage::CreateNew(IZDDocument& controller)
{
    cScene& scene = controller.GetScene();
    if (m_pTargetMesh && m_pTargetMesh->GetMesh())
    {
        SelectTrianglesByClippingBox(*m_pTargetMesh->GetMesh(), scene.GetClippingBox(), true);
        m_pTargetMesh->InvalidateStatus();
        // A box that encloses no triangle creates nothing.
        if (!m_pTargetMesh->HasSelection() || !GetActiveModel())
            return;
        cMeshObject* created = nullptr;
        PublishSelection(controller, created);
        if (!created)
            return;
        // The selection served only to choose what to copy, so the source is not left with it.
        DeselectAllTriangles(*m_pTargetMesh->GetMesh());
        m_pTargetMesh->GetMesh()->DeselectAllVertices();
        m_pTargetMesh->InvalidateStatus();
        if (scene.GetFeature(m_pTargetMesh))
            m_pAddin->SetMeshFeatureIcons(m_pTargetMesh, nullptr, false);
        // The undo copy belongs to the old mesh. It must go before the target changes, or Undo
        // would put the old mesh's triangles into the new object.
        TakeUndoCopy(true);
        SetTargetObject(created, nullptr, L"");
        ClearHostSelection();
        ClosePage();
        return;
    }
    if (!m_pPointCloud || !m_pPointCloud->GetCloud())
        return;
    cVectorPointCloud& source = *m_pPointCloud->GetCloud();
    // Marks the points that the loop below then picks up by IsMarked.
    ClassifyPointsInClippingBox(source, scene.GetClippingBox(), true, true);
    std::unique_ptr<cVectorPointCloudObject> object = NewCloudFrom(source);
    cVectorPointCloud& copy = *object->GetCloud();
    const bool colours = source.HasColourArray();
    // Points and colours are parallel arrays, so both are appended in the same step. With points 0
    // and 2 of three marked, the copy holds them as 0 and 1, with source colours 0 and 2 beside
    // them.
    for (std::size_t i = 0; i < source.m_Points.size(); ++i)
    {
        const tVertex<float>& p = source.m_Points[i];
        if (!p.IsMarked())
            continue;
        copy.m_Points.push_back(p);
        // The mark was copied along with the point; it is cleared in the new cloud and stays in
        // the source.
        copy.m_Points.back().flags &= ~tVertex<float>::FlagMark;
        if (colours)
            copy.m_Colours.push_back(source.m_Colours[i]);
    }
    // The copy claims colours only when it got them.
    copy.m_bHasColours = colours ? 1 : 0;
    copy.InvalidateBoundingBox();
    PublishCloud(controller, std::move(object));
}
