// The document events the controller acts on itself: the destroy events start its detachment,
// the component events make component parts load their scan data, the feature-tree events keep
// the scene in step with the host's macro features, the save events write the backups, and the
// events that change what the document shows hand the bounding box to the host.
#include <memory>
#include <set>
#include <vector>

#include "appservices/localise.h"
#include "platform/host/selection/iselectionmgr.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

// Component states of the component events: resolved (2) and lightweight-resolved (3) parts have
// their document loaded.
constexpr long kComponentResolved = 2;
constexpr long kComponentResolvedLightweight = 3;

} // namespace

HRESULT CSwDocument::OnPartDestroy()
{
    if (theApp.m_SaveExternalFiles)
        ClearBackupsKeptForUndo();
    DetachViews();
    return S_OK;
}

// Unlike a part, an assembly has its controller reset first, and the views are detached after
// that.
HRESULT CSwDocument::OnAssemblyDestroy()
{
    Reset();
    DetachViews();
    return S_OK;
}

HRESULT CSwDocument::OnDrawingDestroy()
{
    DetachViews();
    return S_OK;
}

// ---- Feature tree ----

HRESULT CSwDocument::OnPartRemoveItem(long, BSTR itemName)
{
    // A document that is not a part, or a name that leads to no feature, ends the handler with
    // S_OK and no change to the scene or the box.
    CComQIPtr<IPartDoc> part(m_iModel);
    CComPtr<IDispatch> found;
    if (!part || FAILED(part->FeatureByName(itemName, &found)) || !found)
        return S_OK;
    CComQIPtr<IFeature> feature(found);
    // The name only leads to the feature; the scene object is matched through the identifier read
    // from that feature, so its own title plays no role.
    if (ISceneObject* object = m_Scene.FindObjectByID(GetFeatureZdID(feature), false))
        m_Scene.DeleteObject(object);
    return HandBoundingBoxToHost();
}

// Works by mark and sweep, ignoring the item name: flag 08 is cleared on every object, set again
// on those a model feature still leads to, and meshes and sketches left without it are deleted.
// With three meshes and features for two of them, the third goes, so one call copes with several
// deletions.
HRESULT CSwDocument::OnPartDeleteItem(long, BSTR)
{
    const auto& list = m_Scene.GetContainer().GetList();
    for (ISceneObject* object : list)
        object->ClearFlag08();
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_iModel))
        if (ISceneObject* object = FindSceneObjectForFeature(feature))
            object->SetFlag08();
    // The list is a reference to the container's own, so orphans are gathered first and deleted
    // once the walk is over.
    std::vector<ISceneObject*> orphans;
    for (ISceneObject* object : list)
    {
        // An object that is neither a mesh nor a sketch stays in the scene even when no feature
        // was found for it.
        if (!object->HasFlag08() && (dynamic_cast<cMeshObject*>(object) || dynamic_cast<ZD_SketchObject*>(object)))
            orphans.push_back(object);
        // Leaves the flag set on every object, so a cleared flag has meaning only inside this
        // handler.
        object->SetFlag08();
    }
    for (ISceneObject* object : orphans)
        m_Scene.DeleteObject(object);
    return HandBoundingBoxToHost();
}

HRESULT CSwDocument::OnPartRenameItem(long, BSTR oldName, BSTR newName)
{
    const std::wstring renamed = newName ? newName : L"";
    // Features are compared by the name they carry now, so the match relies on the host having
    // applied the new name already. A null new name is treated as empty.
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_iModel))
    {
        ISceneObject* object = FindSceneObjectForFeature(feature);
        CComBSTR name;
        if (!object || FAILED(feature->get_Name(&name)) || renamed != (name ? name.m_str : L""))
            continue;
        // A name that fails the check is replaced by the old one on the feature; the object's flag
        // 40 is raised in either case.
        if (!IsValidFeatureName(renamed))
            feature->put_Name(oldName);
        object->SetFlag40State(true);
    }
    return S_OK;
}

HRESULT CSwDocument::OnPartSelection(short flag)
{
    if (!m_iModel)
        return S_OK;
    bool handled = false;
    CComPtr<IDispatch> managerObject;
    m_iModel->get_SelectionManager(&managerObject);
    if (CComQIPtr<ISelectionMgr> manager(managerObject); manager)
    {
        CComPtr<IDispatch> selected;
        manager->GetSelectedObject6(-1, -1, &selected);
        if (CComQIPtr<IFeature> feature(selected); feature)
        {
            ISceneObject* object = FindSceneObjectForFeature(feature);
            m_pHighlightedSection = dynamic_cast<ZD_SketchObject*>(object) ? object : nullptr;
            if (m_pHighlightedSection)
            {
                RedrawModelViews();
                RefreshActiveView();
                handled = true;
            }
        }
    }
    // A nonzero flag keeps the section just highlighted. With zero the code falls through and
    // drops it again, and a selection that is no feature at all also arrives here, with the
    // earlier highlight still to be cleared.
    if (handled && flag != 0)
        return S_OK;
    if (m_pHighlightedSection)
    {
        m_pHighlightedSection = nullptr;
        RefreshActiveView();
    }
    return S_OK;
}

HRESULT CSwDocument::OnPartResyncFeatures() { return ResyncFeatures(false); }

HRESULT CSwDocument::OnPartResyncFeatures2() { return ResyncFeatures(true); }

// Walks the feature tree, binds each scene object whose identifier turns up to its current
// feature, then has the scene deal with objects whose identifiers did not. The flag only selects
// which of two host calls fetches the feature.
HRESULT CSwDocument::ResyncFeatures(bool byInterface)
{
    long count = 0;
    // Kept apart from the count because an empty live set has two meanings: a tree that was read
    // and holds 0 features, or one that could not be read. RemoveObjectsOfDeletedFeatures is told
    // which.
    const bool enumerated = m_iModel && SUCCEEDED(m_iModel->GetFeatureCount(&count));
    std::set<std::wstring> live;
    for (long i = 0; enumerated && i < count; ++i)
    {
        CComPtr<IFeature> feature;
        if (byInterface)
            m_iModel->IFeatureByPositionReverse(i, &feature);
        else
        {
            CComPtr<IDispatch> found;
            m_iModel->FeatureByPositionReverse(i, &found);
            feature = CComQIPtr<IFeature>(found);
        }
        const std::wstring id = GetFeatureZdID(feature);
        // A feature without an identifier cannot be matched to a scene object, so it does not
        // enter the live set.
        if (id.empty())
            continue;
        live.insert(id);
        if (ISceneObject* kept = m_Scene.LookupObjectByID(id))
            m_Scene.RestoreObject(kept, std::make_shared<cHostSceneFeature>(feature));
    }
    // Must follow the loop: run earlier, the live set would be incomplete and features not yet
    // visited would count as deleted.
    m_Scene.RemoveObjectsOfDeletedFeatures(live, enumerated);
    HandBoundingBoxToHost();
    if (m_iModel)
        m_iModel->GraphicsRedraw2();
    return S_OK;
}

// ---- Saving ----

HRESULT CSwDocument::OnPartFileSave(BSTR fileName)
{
    // A page's edits are live in the scene until its OK: the save writes what was confirmed, and
    // says what became of the open command's work.
    const stClosedPages closed = m_pAddin ? m_pAddin->CancelActivePages() : stClosedPages{};
    if (closed.dropped)
        ShowMessage(Localise(L"The open command was closed without applying its changes, so that the part is saved "
                             L"as you confirmed it."));
    if (closed.kept)
        ShowMessage(Localise(L"The open command was closed; the changes it made to the scan are kept and saved with "
                             L"the part."));
    // Comes after the open pages were closed, so the backup holds the scene as it stands without
    // their pending edits.
    if (theApp.m_SaveExternalFiles)
        SaveBackup(fileName ? fileName : L"");
    return S_OK;
}

HRESULT CSwDocument::OnPartFileSavePost(BSTR fileName)
{
    if (theApp.m_SaveExternalFiles)
        ClearUnnamedBackups(fileName ? fileName : L"");
    return S_OK;
}

HRESULT CSwDocument::OnPartFileSaveAs(BSTR fileName)
{
    // The part under its new name has no backups beside it yet: every object gets its file.
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        object->SetFlag40State(true);
    // The flags have to be raised before this call, because the backup is written inside it.
    return OnPartFileSave(fileName);
}

// ---- Shown extent and components ----

HRESULT CSwDocument::HandBoundingBoxToHost()
{
    tAlignedBBox<float> box;
    GetBoundingBox(box);
    UpdateHostGraphicsBox(box);
    return S_OK;
}

HRESULT CSwDocument::OnPartUpdateBox() { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnPartInstantCompare(IDispatch*)
{
    if (IsInstantCompareOn())
        InstantCompare();
    return S_OK;
}

HRESULT CSwDocument::OnAssemblyItemEvent18(long, BSTR) { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnAssemblyEvent81(IDispatch*) { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnAssemblyEvent21() { return HandBoundingBoxToHost(); }

// Attaches a controller to a component's document if it has none, then loads the scan data through
// it. A null model, any state other than the two resolved ones, or a missing add-in ends it with
// S_OK.
HRESULT CSwDocument::LoadComponentDocument(IDispatch* object, long state)
{
    CComQIPtr<IModelDoc2> model(object);
    if (!model || (state != kComponentResolved && state != kComponentResolvedLightweight) || !m_pAddin)
        return S_OK;
    if (!m_pAddin->FindDocument(model))
        m_pAddin->AttachDocument(model);
    // Looked up again rather than taken from the attach call, so documents attached earlier and
    // just now take the same path; without a controller nothing is loaded.
    if (CSwDocument* part = FindController(m_pAddin, model))
        part->LoadStorageAndBackup();
    return S_OK;
}

HRESULT CSwDocument::OnComponentStateChange2(IDispatch* componentModel, BSTR, long, long newState)
{
    return LoadComponentDocument(componentModel, newState);
}

HRESULT CSwDocument::OnComponentStateChange(IDispatch* componentModel, long, long newState)
{
    return LoadComponentDocument(componentModel, newState);
}

HRESULT CSwDocument::OnComponentEvent46(IDispatch* component)
{
    CComQIPtr<IComponent2> placed(component);
    // This event brings no state, so the resolved one is passed to get through the state test; a
    // null model is still turned away there.
    return LoadComponentDocument(GetComponentModel(placed), kComponentResolved);
}

HRESULT CSwDocument::OnComponentEvent47(IDispatch* component) { return OnComponentEvent46(component); }
