/*
 * Controls one host document: it connects to the model's events and views, owns the scene, and
 * answers questions about scene objects, boxes, units and redraws. AttachModelViews comes first,
 * because it sets the interface pointers and the document kind that AttachEventsAndViews and most
 * queries depend on. DetachViews undoes both and empties the scene through Reset. In an assembly,
 * queries walk the component tree and reach each part's scene through that part's own controller,
 * which the add-in looks up by model.
 */
#include "zdforsw/swdocument/cswdocument.h"

#include <algorithm>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "scene/cvectorpointcloudobject.h"
#include "scene/isceneobjectgroup.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/eventsinkversion.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

// Subscribes or unsubscribes one sink of the controller to the model's events.
template <typename Sink>
bool Subscribe(Sink& sink, IModelDoc2* model, long hostMajorVersion)
{
    // The version is set before the advise, because events can arrive as soon as the sink is
    // connected.
    SetEventTypeLibVersion(sink, static_cast<WORD>(hostMajorVersion));
    return model && SUCCEEDED(sink.DispEventAdvise(model));
}

template <typename Sink>
bool Unsubscribe(Sink& sink, IModelDoc2* model)
{
    // A sink that was never connected counts as done, so UnsubscribeEvents can run through all
    // three kinds without asking which one is in use.
    if (sink.m_dwEventCookie == ATL_SINK_UNCONNECTED)
        return true;
    return model && SUCCEEDED(sink.DispEventUnadvise(model));
}

} // namespace

CSwDocument::CSwDocument() : m_Scene(theApp.GetSettings()) {}

CSwDocument::~CSwDocument()
{
    Reset();
    // Every detach path empties the view map first; should one not have, the views still let go
    // of their host views here rather than outlive the controller that they point to.
    for (auto& [hostView, entry] : m_OpenModelViews)
        entry.view->LetGoOfDocument();
    m_OpenModelViews.clear();
}

// ---- Life cycle ----

void CSwDocument::AttachModelViews(IZDAddinServices* addin, IModelDoc2* model)
{
    m_pAddin = addin;
    m_iSldWorks = GetSldWorks(addin);
    m_iModel = model;
    // Cleared first, so without a model the kind stays 0, which AttachEventsAndViews refuses.
    m_lDocumentKind = 0;
    if (m_iModel)
        m_iModel->GetType(&m_lDocumentKind);
    // Released before it is filled again, since this method may run on an object that already
    // holds one, and writing through the address of a filled CComPtr would lose its reference.
    m_iGraphicsExtent.Release();
    CComPtr<IDispatch> extension;
    if (m_iModel)
        m_iModel->get_Extension(&extension);
    if (extension)
        extension->QueryInterface(IID_IModelDocExtension, reinterpret_cast<void**>(&m_iGraphicsExtent));
    m_iArrayUtility.Release();
    m_iMathUtility.Release();
    CComPtr<IDispatch> utility;
    if (m_iSldWorks)
        m_iSldWorks->GetMathUtility(&utility);
    // Without the utility object both pointers stay null, and later calls have to cope with that.
    if (utility)
    {
        utility->QueryInterface(IID_IArrayUtility, reinterpret_cast<void**>(&m_iArrayUtility));
        utility->QueryInterface(IID_IMathUtility, reinterpret_cast<void**>(&m_iMathUtility));
    }
}

// Connects the one sink that fits the document kind, then the views. The sink type is named
// explicitly because this class derives from all three, and the type picks the base that
// subscribes.
bool CSwDocument::AttachEventsAndViews()
{
    const long version = m_pAddin ? m_pAddin->GetHostMajorVersion() : 0;
    bool subscribed = false;
    switch (m_lDocumentKind)
    {
    case swDocPART:
        subscribed = Subscribe<tPartSink>(*this, m_iModel, version);
        break;
    case swDocASSEMBLY:
        subscribed = Subscribe<tAssemblySink>(*this, m_iModel, version);
        break;
    case swDocDRAWING:
        subscribed = Subscribe<tDrawingSink>(*this, m_iModel, version);
        break;
    default:
        return false;
    }
    // Only 0 from AttachActiveViews is a failure; -1, which means no new view was found, passes as
    // success.
    return subscribed && AttachActiveViews() != 0;
}

// Attaches every host view that is not in the map yet. The answer is 1 when the last new view
// connected, -1 when there was nothing new, and 0 when a precondition or a view failed.
long CSwDocument::AttachActiveViews()
{
    CComPtr<IDispatch> active;
    // The active document is fetched only to learn that there is one; the views walked below are
    // those of m_iModel.
    if (!m_iSldWorks || FAILED(m_iSldWorks->get_ActiveDoc(&active)) || !active || !m_iModel)
        return 0;
    long result = -1;
    CComPtr<IDispatch> next;
    m_iModel->GetFirstModelView(&next);
    while (next)
    {
        CComQIPtr<IModelView> hostView(next);
        // Released so that GetNext can fill it again at the end of the loop; hostView holds its
        // own reference.
        next.Release();
        if (!hostView)
            break;
        // Views attached by an earlier call are skipped, which makes repeated calls harmless to
        // the map.
        if (!m_OpenModelViews.count(hostView))
        {
            const CComPtr<IZDDocumentView> view = m_pAddin ? m_pAddin->CreateDocumentView(hostView, this) : nullptr;
            if (!view)
                return 0;
            result = view->AttachEventHandlers() ? 1 : 0;
            if (result == 0)
                return 0;
            // Entered only after its handlers are connected. When a later view fails, the ones
            // entered before it stay.
            m_OpenModelViews[hostView] = {hostView, view};
        }
        hostView->GetNext(&next);
    }
    return result;
}

long CSwDocument::RemoveDocView(IModelView* hostView)
{
    // Erasing a view that is not in the map does nothing, and the answer is the same.
    m_OpenModelViews.erase(hostView);
    return -1;
}

bool CSwDocument::DetachViews(bool evenWhenUsed)
{
    // Leaving the add-in's map may drop the last reference but ours.
    const CComPtr<ISwDocument> self(this);
    // The loop below runs over a copy, so it stays valid if detaching a view takes its entry out
    // of m_OpenModelViews.
    std::vector<CComPtr<IZDDocumentView>> views;
    for (const auto& [hostView, entry] : m_OpenModelViews)
        views.push_back(entry.view);
    for (const CComPtr<IZDDocumentView>& view : views)
        view->DetachEventHandlers();
    // A part that another document still uses keeps its events, its scene and its place in the
    // add-in; only its views have been detached by then. evenWhenUsed skips this test.
    if (IsPart() && !evenWhenUsed && m_pAddin && m_pAddin->IsModelUsedByOtherDocument(m_iModel))
        return false;
    if (!IsPart() && !IsAssembly() && !IsDrawing())
        return false;
    // Events go first, so none arrives while the scene is being emptied. Leaving the add-in comes
    // last, because the steps before it still need the controller registered under its model.
    UnsubscribeEvents();
    Reset();
    if (m_pAddin)
        m_pAddin->DetachDocument(m_iModel);
    return true;
}

void CSwDocument::UnsubscribeEvents()
{
    Unsubscribe<tPartSink>(*this, m_iModel);
    Unsubscribe<tAssemblySink>(*this, m_iModel);
    Unsubscribe<tDrawingSink>(*this, m_iModel);
}

// Returns the document to the state before a scene was loaded. The open pages are reset while the
// scene's objects still exist, and the scene is cleared only after the deviation workers have
// ended.
void CSwDocument::Reset()
{
    m_bSceneLoaded = 0;
    m_bStoredSceneUnreadable = 0;
    m_bStoredSceneDamaged = 0;
    m_FeaturesOfDamagedStream.clear();
    m_ObjectBackups.clear();
    m_SavedBackupStart.clear();
    m_SavedBackupNames.clear();
    m_BackupCandidates.clear();
    m_pHighlightedSection = nullptr;
    if (m_pAddin)
        m_pAddin->ResetPagesOfDocument(m_iModel);
    // A deviation worker may still hold a mesh of this scene (a page that closes starts one): it
    // ends before the scene's objects go.
    WaitForDeviationWorkers();
    m_Scene.Clear();
    // These entries hold plain pointers to objects in the scenes of components, gathered by
    // GetAllSceneObjects, so they must not outlast the reset.
    m_ComponentObjects.clear();
}

// ---- Queries ----

CDocView* CSwDocument::GetActiveDocView() const
{
    CComPtr<IDispatch> active;
    if (!m_iModel || FAILED(m_iModel->get_ActiveView(&active)) || !active)
        return nullptr;
    CComQIPtr<IModelView> hostView(active);
    // An active host view that was never attached is not in the map and gives null, like having no
    // active view.
    const auto found = hostView ? m_OpenModelViews.find(hostView) : m_OpenModelViews.end();
    return found != m_OpenModelViews.end() ? found->second.view->GetDocView() : nullptr;
}

// Visits the children depth first, not the given component itself. When the visitor answers false,
// the branch below that child is left out and its siblings still follow.
template <typename Visit>
void CSwDocument::WalkComponents(IComponent2* component, Visit&& visit)
{
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        if (visit(child.p))
            WalkComponents(child, visit);
}

tMatrix34d CSwDocument::ComponentPlacement(IComponent2* component)
{
    return GetComponentPlacement(component, m_iArrayUtility);
}

CSwDocument* CSwDocument::FindController(IZDAddinServices* addin, IModelDoc2* model)
{
    // The downcast relies on the add-in registering only objects of this class as documents.
    return addin && model ? static_cast<CSwDocument*>(addin->FindDocument(model)) : nullptr;
}

CSwDocument* CSwDocument::ControllerOf(IComponent2* component)
{
    return FindController(m_pAddin, GetComponentModel(component));
}

// Appends to the list without clearing it, the document's own scene first. A part placed twice in
// an assembly adds its scene twice.
void CSwDocument::GetDocumentScenes(std::vector<cScene*>& scenes)
{
    scenes.push_back(&m_Scene);
    if (!IsAssembly())
        return;
    WalkComponents(GetRootComponent(m_iModel), [&](IComponent2* component) {
        if (CSwDocument* part = ControllerOf(component))
            scenes.push_back(&part->GetScene());
        return true;
    });
}

void CSwDocument::GetAllSceneObjects(std::vector<stSceneObjectLocation>& out)
{
    out.clear();
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        out.push_back({tMatrix34d(), object});
    if (!IsAssembly())
        return;
    // Emptied only for an assembly, then refilled by the walk and appended to the answer after the
    // document's own objects.
    m_ComponentObjects.clear();
    WalkComponents(GetRootComponent(m_iModel), [&](IComponent2* component) {
        // The placement is the component's own (relative to the top assembly), never composed.
        const tMatrix34d placement = ComponentPlacement(component);
        VARIANT_BOOL hidden = VARIANT_FALSE;
        component->IsHidden(VARIANT_TRUE, &hidden);
        // A hidden component answers false, so everything beneath it is left out as well. If the
        // query fails, the start value makes the component count as shown.
        if (hidden != VARIANT_FALSE)
            return false;
        if (CSwDocument* part = ControllerOf(component))
            for (ISceneObject* object : part->GetScene().GetContainer().GetList())
                m_ComponentObjects.push_back({placement, object});
        return true;
    });
    out.insert(out.end(), m_ComponentObjects.begin(), m_ComponentObjects.end());
}

void CSwDocument::GetShownSceneObjects(std::vector<stSceneObjectLocation>& out)
{
    GetAllSceneObjects(out);
    std::erase_if(out, [this](const stSceneObjectLocation& entry) { return !IsShownByItsFeature(entry.object); });
}

// An object without a host feature counts as shown. The start values below do the same for a query
// that fails: only a feature reported as suppressed or hidden takes its object out.
bool CSwDocument::IsShownByItsFeature(ISceneObject* object)
{
    CComPtr<IFeature> feature;
    FindFeatureForSceneObject(feature, object);
    if (!feature)
        return true;
    VARIANT_BOOL suppressed = VARIANT_FALSE;
    long visible = swVisibilityStateShown;
    feature->IsSuppressed(&suppressed);
    feature->get_Visible(&visible);
    return suppressed == VARIANT_FALSE && visible != swVisibilityStateHide;
}

ISceneObject* CSwDocument::FindSceneObjectForFeature(IFeature* feature)
{
    if (!feature)
        return nullptr;
    // A temporary wrapper, needed because the scene looks features up through its own interface;
    // it lives only for this search.
    const tSceneFeaturePtr sceneFeature = std::make_shared<cHostSceneFeature>(feature);
    std::vector<cScene*> scenes;
    GetDocumentScenes(scenes);
    // The document's own scene is searched first, and the first match wins.
    for (cScene* scene : scenes)
        if (ISceneObject* object = scene->FindSceneObjectByFeatureID(sceneFeature, false))
            return object;
    return nullptr;
}

void CSwDocument::FindFeatureForSceneObject(CComPtr<IFeature>& feature, ISceneObject* object)
{
    feature.Release();
    std::vector<cScene*> scenes;
    GetDocumentScenes(scenes);
    // The search ends at the first scene that links the object to a feature, even when that entry
    // wraps no host feature; the result is then empty.
    for (cScene* scene : scenes)
        if (const tSceneFeaturePtr linked = scene->GetFeature(object))
        {
            feature = cHostSceneFeature::HostFeatureOf(linked);
            return;
        }
}

void CSwDocument::GetBoundingBox(tAlignedBBox<float>& box)
{
    box.Reset();
    const auto addShown = [this](cScene& scene, tAlignedBBox<float>& to) {
        // Objects that belong to a group are passed over, as are invisible ones, ones hidden by
        // their feature and ones without a box.
        for (ISceneObject* object : scene.GetContainer().GetList())
            if (object->IsVisible() && !GetSceneObjectGroup(object) && IsShownByItsFeature(object))
                if (const tAlignedBBox<float>* own = object->GetBoundingBox())
                    to.AddBox(*own);
    };
    addShown(m_Scene, box);
    if (!IsAssembly())
        return;
    WalkComponents(GetRootComponent(m_iModel), [&](IComponent2* component) {
        if (CSwDocument* part = ControllerOf(component))
        {
            // The cube around the sphere that encloses the part's box: it holds the part however the
            // component turns, without a new box for each turn.
            tAlignedBBox<float> partBox;
            addShown(part->GetScene(), partBox);
            if (partBox.IsValid())
            {
                // Only the centre is transformed, as the radius does not change under rotation. A
                // centre at x 0.1 with a half diagonal of 0.05 spans 0.05 to 0.15 on that axis,
                // and two opposite corners are enough to enlarge the box.
                const tVector3f centre = ComponentPlacement(component).TransformPoint(partBox.GetCenter());
                const float r = static_cast<float>(partBox.GetHalfDiagonal());
                box.AddPoint(tVector3f(centre.x + r, centre.y + r, centre.z + r));
                box.AddPoint(tVector3f(centre.x - r, centre.y - r, centre.z - r));
            }
        }
        return true;
    });
}

void CSwDocument::UpdateHostGraphicsBox(const tAlignedBBox<float>& box)
{
    if (!m_iGraphicsExtent)
        return;
    // With nothing to show, the extent set earlier is removed rather than left standing.
    if (!box.IsValid())
    {
        m_iGraphicsExtent->ClearGraphicsExtent();
        return;
    }
    const CComPtr<IMathPoint> lower = CreateHostMathPoint(box.min.x, box.min.y, box.max.z, this);
    const CComPtr<IMathPoint> upper = CreateHostMathPoint(box.max.x, box.max.y, box.min.z, this);
    // When either point could not be made, the previous extent stays in place.
    if (lower && upper)
        m_iGraphicsExtent->SetGraphicsExtent(lower, upper);
}

CComPtr<IModelView> CSwDocument::ActiveHostView() const
{
    CComPtr<IDispatch> active;
    if (m_iModel)
        m_iModel->get_ActiveView(&active);
    // Querying a null pointer gives null, so callers get null both without a model and without an
    // active view.
    return CComQIPtr<IModelView>(active);
}

void CSwDocument::RefreshActiveView()
{
    const CComPtr<IModelView> view = ActiveHostView();
    if (!view)
    {
        // Without an active view the redraw is asked of the model itself.
        if (m_iModel)
            m_iModel->GraphicsRedraw2();
        return;
    }
    // Graphics updates end up switched on, whatever their state was before the call.
    view->put_EnableGraphicsUpdate(VARIANT_FALSE);
    view->put_EnableGraphicsUpdate(VARIANT_TRUE);
    view->GraphicsRedraw(CComVariant());
}

void CSwDocument::RedrawModelViews()
{
    if (!m_iModel)
        return;
    const CComPtr<IModelView> view = ActiveHostView();
    if (!view)
    {
        m_iModel->GraphicsRedraw2();
        return;
    }
    VARIANT_BOOL updating = VARIANT_FALSE;
    view->get_EnableGraphicsUpdate(&updating);
    view->put_EnableGraphicsUpdate(VARIANT_TRUE);
    view->GraphicsRedraw(CComVariant());
}

// Loads the stored scenes of a component and everything below it. A component without a
// controller, or with a scene already loaded, is passed over, but its children are still visited.
void CSwDocument::AttachComponents(IComponent2* component)
{
    if (!component)
        return;
    if (CSwDocument* part = ControllerOf(component); part && !part->IsSceneLoaded())
        part->LoadStorageAndBackup();
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        AttachComponents(child);
}

bool CSwDocument::LoadStorageAndBackup()
{
    // The part storage is read before the backup. Its outcome does not enter the result, which is
    // that of LoadBackup alone; a document without a path passes an empty one.
    LoadFromPartStorage();
    CComBSTR path;
    if (m_iModel)
        m_iModel->GetPathName(&path);
    return LoadBackup(path ? static_cast<const wchar_t*>(path) : L"");
}

void CSwDocument::MarkModifiedForObjects(const std::set<ISceneObject*>& objects)
{
    const auto holdsAny = [&](cScene& scene) {
        const auto& list = scene.GetContainer().GetList();
        return std::any_of(list.begin(), list.end(), [&](ISceneObject* object) { return objects.count(object) > 0; });
    };
    // The document itself is flagged only when its own scene holds one of the objects; changes in
    // a component's scene flag that part instead.
    if (m_iModel && holdsAny(m_Scene))
        m_iModel->SetSaveFlag();
    if (!IsAssembly())
        return;
    std::set<CSwDocument*> flagged;
    WalkComponents(GetRootComponent(m_iModel), [&](IComponent2* component) {
        CSwDocument* part = ControllerOf(component);
        // The set makes sure that a part used by many components is searched no further once it is
        // flagged. This document is left out because it was handled above.
        if (part && part != this && !flagged.count(part) && holdsAny(part->GetScene()))
        {
            flagged.insert(part);
            part->GetModel()->SetSaveFlag();
        }
        return true;
    });
}

CComPtr<IUserUnit> CSwDocument::LengthUnit() const
{
    CComPtr<IDispatch> unitObject;
    if (m_iModel)
        m_iModel->GetUserUnit(swUserUnitsType_Length, &unitObject);
    return CComQIPtr<IUserUnit>(unitObject);
}

// Converts a length from the host's system unit to the document's unit. With a factor of 1000,
// 0.025 becomes 25. Without a unit, or when the query fails, the value comes back unchanged.
double CSwDocument::GetLengthUnitConversionFactor(double value)
{
    const CComPtr<IUserUnit> unit = LengthUnit();
    double factor = 1.0;
    return unit && SUCCEEDED(unit->GetConversionFactor(&factor)) ? value * factor : value;
}

// The way back, from the document's unit: with a factor of 1000, 25 becomes 0.025. A factor of
// zero is refused, since it would be a division by zero, and the value is returned as it came.
double CSwDocument::GetLengthConversionFactor(double value)
{
    const CComPtr<IUserUnit> unit = LengthUnit();
    double factor = 1.0;
    return unit && SUCCEEDED(unit->GetConversionFactor(&factor)) && factor != 0.0 ? value / factor : value;
}

std::wstring CSwDocument::GetLengthUnitString()
{
    const CComPtr<IUserUnit> unit = LengthUnit();
    CComBSTR name;
    if (unit)
        unit->GetFullUnitName(VARIANT_TRUE, &name);
    return name ? std::wstring(name) : std::wstring();
}

// Returns the greatest depth among the visible clouds whose tree is ready, or -1 when there is
// none.
long CSwDocument::UpdatePointCloudOctrees()
{
    // A cloud's search tree is its display octree: built here when the cloud has points and none
    // is built yet or a stored skeleton waits for them (the draw deepens it); its level table is
    // the cell side of each depth. A tree that a background build holds is left alone.
    std::vector<stSceneObjectLocation> all;
    GetAllSceneObjects(all);
    long largest = -1;
    for (const stSceneObjectLocation& entry : all)
    {
        auto* object = dynamic_cast<cVectorPointCloudObject*>(entry.object);
        // Objects other than point clouds fail the cast and are skipped. Readiness is tested
        // before the tree is touched, which keeps this thread off a tree that is still being
        // built.
        if (!object || !object->IsVisible() || !object->IsTreeReady())
            continue;
        cPointCloudTree& tree = object->GetTree();
        if (tree.NeedsBuild() && object->GetCloud() && object->GetCloud()->GetCount() > 0)
            object->RebuildPointTree();
        // A table of nine cell sides covers depths 0 to 8 and gives 8; an empty table gives -1 and
        // changes nothing.
        largest = std::max(largest, static_cast<long>(tree.GetCellSides().size()) - 1);
    }
    return largest;
}
