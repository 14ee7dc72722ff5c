// The commands that show, hide, deselect and recolour scan data and the host's own bodies: the
// "Show Scans" group of buttons, the context-menu icons of a selected scan or cross-section feature,
// the "ZD Transparent" and colour items, and the quick bar.
#include <set>
#include <vector>

#include "platform/host/documents/imodeldoc.h"
#include "platform/mfc/commondialogs.h"
#include "platform/mfc/modulestate.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/shell/commandstate.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

// Commands act in two steps: they collect scene objects, from the whole document or from the
// features selected in the host, then change them and refresh the display. Their OnUpdate
// counterparts ask the same kind of question, by counting or collecting, and write the answer to
// status. Collectors hand back objects and features as two lists matched by index, so that the
// tree icon follows the object it stands for. Handlers that act return S_OK even when there was no
// document, no selection or nothing to change.
constexpr const wchar_t* kSectionIcon = L"cross_section_feature.bmp";
constexpr const wchar_t* kSectionHiddenIcon = L"cross_section_feature_hidden.bmp";
constexpr const wchar_t* kMeshHiddenIcon = L"meshfeature_hidden.bmp";

// The scan data's box to the host, the add-in's views redrawn and, when asked, the host's model.
void UpdateDisplay(CSwDocument& document, bool hostRedraw)
{
    // Call this after the objects have changed: the box is read from the scene as it then stands
    // and reaches the host before either redraw.
    tAlignedBBox<float> box;
    document.GetBoundingBox(box);
    document.UpdateHostGraphicsBox(box);
    document.RedrawModelViews();
    // A document can be without a model here, so the pointer is tested before the host is asked to
    // redraw.
    if (hostRedraw && document.GetModel())
        document.GetModel()->GraphicsRedraw2();
}

// Copies the pointers into a list of its own, so callers loop over a snapshot rather than over the
// scene. The pointers are borrowed: the caller must not delete them. Entries keep their order, and
// an object with two entries appears twice.
std::vector<ISceneObject*> AllSceneObjects(CSwDocument& document)
{
    std::vector<stSceneObjectLocation> entries;
    document.GetAllSceneObjects(entries);
    std::vector<ISceneObject*> objects;
    objects.reserve(entries.size());
    for (const stSceneObjectLocation& entry : entries)
        objects.push_back(entry.object);
    return objects;
}

bool HasHiddenPoints(cVectorPointCloudObject& cloud)
{
    // The statistics are brought up to date before the question is put. A status query that comes
    // through here can therefore do work on the cloud, not merely read a flag.
    cloud.UpdateStatistics(false);
    return cloud.HasHiddenPoints();
}

// Every hidden triangle and point of the scan shown again; the deviation data follows the mesh.
void ShowHiddenElements(CSwDocument& document, ISceneObject* object)
{
    // A mesh object without mesh data, or an object of some other kind, matches neither branch and
    // gets only the box update at the end.
    if (auto* mesh = dynamic_cast<cMeshObject*>(object); mesh && mesh->GetMesh())
    {
        // The triangles change first, the object's status is invalidated next and the
        // re-evaluation starts last, so both later steps meet the mesh as it now is.
        ShowAllTriangles(*mesh->GetMesh());
        mesh->InvalidateStatus();
        StartDeviationReevaluation(theApp, mesh);
    }
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object); cloud && cloud->GetCloud())
    {
        // Box, buffers and statistics all derive from which points are shown, so each is
        // invalidated once the points have changed. The statistics are then rebuilt at once;
        // updating them before the invalidation would work from the old state.
        cloud->GetCloud()->ShowAllPoints();
        cloud->GetCloud()->InvalidateBoundingBox();
        cloud->GetCloud()->InvalidateGLBuffers();
        cloud->InvalidateStatistics();
        cloud->UpdateStatistics(true);
    }
    // The box is passed on here, but nothing is redrawn: the callers do that themselves, so
    // OnShowHiddenOnAll redraws once for many scans.
    tAlignedBBox<float> box;
    document.GetBoundingBox(box);
    document.UpdateHostGraphicsBox(box);
}

} // namespace

// ---- Whole-document visibility ----

namespace
{

// Every scan of the document's scene entries shown or hidden, with its feature's icons.
void SetAllScansShown(const CZDForSW& addin, bool shown)
{
    CSwDocument* document = addin.GetActiveDocument();
    if (!document)
        return;
    bool changed = false;
    // The setter stands left of || so that it runs for each scan. With three scans and the first
    // one changed, "changed || ..." would skip the other two. No particular feature is at hand
    // here, so nullptr goes where ShowSelected passes the selected one.
    for (ISceneObject* object : AllSceneObjects(*document))
        if (auto* mesh = dynamic_cast<cMeshObject*>(object))
            changed = addin.SetMeshFeatureIcons(mesh, nullptr, shown) || changed;
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
            changed = addin.SetPointCloudFeatureIcons(cloud, nullptr, shown) || changed;
    if (changed)
        UpdateDisplay(*document, true);
}

} // namespace

HRESULT CZDForSW::OnShowAllMeshes()
{
    SetAllScansShown(*this, true);
    return S_OK;
}

HRESULT CZDForSW::OnHideAllMeshes()
{
    SetAllScansShown(*this, false);
    return S_OK;
}

HRESULT CZDForSW::OnHideAllSketches()
{
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return S_OK;
    // Fetched once, before the loop, because the whole list is searched again for each visible
    // section. The list also holds the references that keep the plain owner pointer below valid.
    const std::vector<CComPtr<IFeature>> features = GetModelFeatures(document->GetModel());
    bool changed = false;
    for (ISceneObject* object : AllSceneObjects(*document))
    {
        // Sections already hidden are passed over completely, so their icon is not set again;
        // SetShownWithIcon, which serves the selected sections, does set it.
        if (!dynamic_cast<ZD_SketchObject*>(object) || !object->IsVisible())
            continue;
        object->Hide();
        changed = true;
        // The last feature of the tree that stands for the section carries its icon.
        IFeature* owner = nullptr;
        // The search goes on after a match: if features 3 and 7 both lead to this section, 7
        // replaces 3. Stopping at the first match would put the icon on 3.
        for (const CComPtr<IFeature>& feature : features)
            if (document->FindSceneObjectForFeature(feature) == object)
                owner = feature;
        // A section that no feature stands for is still hidden and counted as a change; it just
        // has no icon to set.
        if (owner)
            SetFeatureIconFile(owner, kSectionHiddenIcon);
    }
    if (changed)
        UpdateDisplay(*document, true);
    return S_OK;
}

HRESULT CZDForSW::OnDeselectAllMeshes()
{
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return S_OK;
    bool changed = false;
    for (ISceneObject* object : AllSceneObjects(*document))
    {
        // A hidden scan keeps its selection, which is there again once the scan is shown.
        if (!object->IsVisible())
            continue;
        if (auto* mesh = dynamic_cast<cMeshObject*>(object); mesh && mesh->HasSelection())
        {
            mesh->DeselectAll();
            StartDeviationReevaluation(theApp, mesh);
            changed = true;
        }
        // The button is offered for a point cloud's selection too, so it clears that as well.
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
        {
            // Statistics first, then the question, as in HasHiddenPoints; a cloud without selected
            // points is left before its buffers are dropped for nothing.
            cloud->UpdateStatistics(false);
            if (!cloud->HasSelectedPoints())
                continue;
            cloud->DeselectAll();
            cloud->GetCloud()->InvalidateGLBuffers();
            cloud->InvalidateStatistics();
            cloud->UpdateStatistics(true);
            changed = true;
        }
    }
    // Deselecting moves no geometry, so the views are redrawn without the box update or the host
    // redraw that UpdateDisplay would add.
    if (changed)
        document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnShowHiddenOnAll()
{
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return S_OK;
    bool changed = false;
    for (ISceneObject* object : AllSceneObjects(*document))
    {
        // Scans that are hidden as a whole are left alone: this command brings back hidden
        // triangles and points, not hidden scans.
        if (!object->IsVisible())
            continue;
        auto* mesh = dynamic_cast<cMeshObject*>(object);
        auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object);
        // At most one of the two pointers is expected to be set, and the null tests keep the other
        // half of the condition from being evaluated. Objects that are no scan fail both halves.
        if ((mesh && mesh->HasHidden()) || (cloud && HasHiddenPoints(*cloud)))
        {
            ShowHiddenElements(*document, object);
            changed = true;
        }
    }
    if (changed)
        document->RedrawModelViews();
    return S_OK;
}

namespace
{

// The document's scans counted by state, in the order CountScanObjects gives them.
enum eScanCount
{
    kShownScans,
    kHiddenScans,
    kScansWithSelection,
    kScansWithHidden
};

// Enabled while at least one scan is counted under `which`.
HRESULT ScanCountState(const CZDForSW& addin, long* status, eScanCount which)
{
    // The values of eScanCount, 0 to 3, index this array, and the call below fills the slots by
    // the same names. A further state needs another slot here as well as another enumerator.
    std::uint32_t counts[4] = {0, 0, 0, 0};
    addin.CountScanObjects(counts[kShownScans], counts[kHiddenScans], counts[kScansWithSelection],
                           counts[kScansWithHidden]);
    return SetCommandState(status, counts[which] > 0 ? kCommandEnabled : kCommandDisabled);
}

} // namespace

// The counts are used crosswise: showing depends on hidden scans and hiding on shown ones. With 3
// shown and 0 hidden, only Hide is enabled; with 2 shown and 1 hidden, both are.
HRESULT CZDForSW::OnUpdateShowAllMeshes(long* status) { return ScanCountState(*this, status, kHiddenScans); }

HRESULT CZDForSW::OnUpdateHideAllMeshes(long* status) { return ScanCountState(*this, status, kShownScans); }

HRESULT CZDForSW::OnUpdateDeselectAllMeshes(long* status) { return ScanCountState(*this, status, kScansWithSelection); }

HRESULT CZDForSW::OnUpdateShowHiddenOnAll(long* status) { return ScanCountState(*this, status, kScansWithHidden); }

HRESULT CZDForSW::OnUpdateHideAllSketches(long* status)
{
    // Sections have a count of their own. Only the shown ones matter here, but the call delivers
    // both numbers.
    std::uint32_t shown = 0, hidden = 0;
    CountSketchObjects(shown, hidden);
    return SetCommandState(status, shown > 0 ? kCommandEnabled : kCommandDisabled);
}

// ---- The selected features' scans and sections ----

namespace
{

// A collector fills both lists in step: features[i] belongs to objects[i]. Callers that act take
// false as nothing to do. The features are held by CComPtr, so they stay alive while the list
// does.
template <typename T>
using tCollector = bool (CZDForSW::*)(std::vector<T*>&, std::vector<CComPtr<IFeature>>&) const;
// The last argument is the wanted visibility, and the result tells whether something changed;
// callers use it to decide on a redraw.
template <typename T>
using tIconSetter = bool (CZDForSW::*)(T*, IFeature*, bool) const;

// The selected objects of class T shown, each with its feature's icons; the display follows when
// one changed.
template <typename T>
void ShowSelected(const CZDForSW& addin, tCollector<T> collect, tIconSetter<T> setIcons)
{
    CSwDocument* document = addin.GetActiveDocument();
    std::vector<T*> objects;
    std::vector<CComPtr<IFeature>> features;
    // Without a document the collector is not even called, since || stops at the first true
    // operand.
    if (!document || !(addin.*collect)(objects, features))
        return;
    bool changed = false;
    // As in SetAllScansShown, the call comes before || so that an earlier change does not cut off
    // the remaining objects.
    for (std::size_t i = 0; i < objects.size(); ++i)
        changed = (addin.*setIcons)(objects[i], features[i], true) || changed;
    if (changed)
        UpdateDisplay(*document, true);
}

// Each object shown or hidden, and its feature given the icon, also where the object was in
// that state already, so that the tree shows every selected one alike. True when one changed.
template <typename T>
bool SetShownWithIcon(const CZDForSW& addin, const std::vector<T*>& objects,
                      const std::vector<CComPtr<IFeature>>& features, bool shown, const wchar_t* icon)
{
    bool changed = false;
    // One index serves both lists, so features must be at least as long as objects.
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // Only a real switch counts as a change. Hiding two objects of which one is hidden already
        // calls Hide once and returns true; with both hidden it returns false, and the callers
        // skip the redraw.
        if (objects[i]->IsVisible() != shown)
        {
            shown ? objects[i]->Show() : objects[i]->Hide();
            changed = true;
        }
        addin.SetFeatureIconFile(features[i], icon);
    }
    return changed;
}

} // namespace

HRESULT CZDForSW::OnShowSelectedMesh()
{
    // T is deduced from the collector and from the setter, so the two must work on the same object
    // class or the call does not compile.
    ShowSelected(*this, &CZDForSW::GetSelectedMeshObjects, &CZDForSW::SetMeshFeatureIcons);
    return S_OK;
}

HRESULT CZDForSW::OnShowSelectedPointCloud()
{
    ShowSelected(*this, &CZDForSW::GetSelectedPointCloudObjects, &CZDForSW::SetPointCloudFeatureIcons);
    return S_OK;
}

HRESULT CZDForSW::OnHideSelectedMesh()
{
    CSwDocument* document = GetActiveDocument();
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !GetSelectedMeshObjects(meshes, features))
        return S_OK;
    // Hiding puts one fixed icon on each selected mesh feature, whereas showing leaves the choice
    // of icon to SetMeshFeatureIcons.
    if (SetShownWithIcon(*this, meshes, features, false, kMeshHiddenIcon))
        UpdateDisplay(*document, true);
    return S_OK;
}

HRESULT CZDForSW::OnHideSelectedPointCloud()
{
    CSwDocument* document = GetActiveDocument();
    std::vector<cVectorPointCloudObject*> clouds;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !GetSelectedPointCloudObjects(clouds, features))
        return S_OK;
    // The setter's results are not gathered, so the display is refreshed below even when the
    // selected clouds were hidden already.
    for (std::size_t i = 0; i < clouds.size(); ++i)
        SetPointCloudFeatureIcons(clouds[i], features[i], false);
    UpdateDisplay(*document, true);
    return S_OK;
}

namespace
{

// The selected cross-sections shown or hidden; the host's model redraws only after hiding.
void SetSelectedSectionsShown(const CZDForSW& addin, bool shown)
{
    CSwDocument* document = addin.GetActiveDocument();
    std::vector<ZD_SketchObject*> sections;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !addin.GetSelectedSketchObjects(sections, features))
        return;
    if (SetShownWithIcon(addin, sections, features, shown, shown ? kSectionIcon : kSectionHiddenIcon))
    {
        // The highlight is cleared before the redraw, so that the new picture is drawn without it.
        // When no section changed, the highlight stays.
        document->ClearHighlightedSection();
        UpdateDisplay(*document, !shown);
    }
}

} // namespace

HRESULT CZDForSW::OnShowSketches()
{
    SetSelectedSectionsShown(*this, true);
    return S_OK;
}

HRESULT CZDForSW::OnHideSketches()
{
    SetSelectedSectionsShown(*this, false);
    return S_OK;
}

HRESULT CZDForSW::OnShowHidden()
{
    CSwDocument* document = GetActiveDocument();
    CComPtr<IDispatch> selected;
    // Works on exactly one selected item; with none or several the command does nothing.
    if (!document || GetSelection(selected) != 1)
        return S_OK;
    // CComQIPtr queries the selected item for IFeature and is empty if it is something else.
    ISceneObject* object = document->FindSceneObjectForFeature(CComQIPtr<IFeature>(selected));
    // dynamic_cast of a null pointer gives null, so this test also covers a lookup that found no
    // scene object.
    if (!dynamic_cast<cMeshObject*>(object) && !dynamic_cast<cVectorPointCloudObject*>(object))
        return S_OK;
    ShowHiddenElements(*document, object);
    document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnUnselectTriangles()
{
    CSwDocument* document = GetActiveDocument();
    CComPtr<IDispatch> selected;
    if (!document || GetSelection(selected) != 1)
        return S_OK;
    auto* mesh = dynamic_cast<cMeshObject*>(document->FindSceneObjectForFeature(CComQIPtr<IFeature>(selected)));
    if (!mesh || !mesh->GetMesh())
        return S_OK;
    // Triangles and vertices are deselected by separate calls; leaving out the second would keep
    // selected vertices behind.
    DeselectAllTriangles(*mesh->GetMesh());
    mesh->GetMesh()->DeselectAllVertices();
    StartDeviationReevaluation(theApp, mesh);
    mesh->InvalidateStatus();
    document->RedrawModelViews();
    return S_OK;
}

namespace
{

// The icons that show (or hide) the selected objects of class T: not offered while the host is
// busy; offered when one of the objects is in the other state. Without a document nothing is
// written unless the icon says otherwise (everyDocument).
template <typename T>
HRESULT SelectionVisibilityState(const CZDForSW& addin, long* status, tCollector<T> collect, bool show,
                                 bool everyDocument = false)
{
    if (addin.GetCommandState(true))
        return SetCommandState(status, kCommandNotOffered);
    // Returning without writing leaves status as the caller set it, which differs from writing
    // "not offered".
    if (!everyDocument && !addin.GetActiveModel())
        return S_OK;
    std::vector<T*> objects;
    std::vector<CComPtr<IFeature>> features;
    (addin.*collect)(objects, features);
    // One object in the other state is enough. With one shown and one hidden mesh selected, both
    // the Show and the Hide icon are offered; with two shown, only Hide is. An empty selection
    // skips the loop and ends as not offered, so the collector's result need not be tested.
    for (T* object : objects)
        if (object->IsVisible() != show)
            return SetCommandState(status, kCommandEnabled);
    return SetCommandState(status, kCommandNotOffered);
}

} // namespace

HRESULT CZDForSW::OnUpdateShowSelectedMesh(long* status)
{
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedMeshObjects, true);
}

HRESULT CZDForSW::OnUpdateShowSelectedPointCloud(long* status)
{
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedPointCloudObjects, true);
}

HRESULT CZDForSW::OnUpdateHideSelectedMesh(long* status)
{
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedMeshObjects, false);
}

HRESULT CZDForSW::OnUpdateHideSelectedPointCloud(long* status)
{
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedPointCloudObjects, false);
}

HRESULT CZDForSW::OnUpdateShowSketches(long* status)
{
    // The second true is everyDocument: this icon gets a state written even when there is no
    // active model, unlike the other users of the template.
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedSketchObjects, true, true);
}

HRESULT CZDForSW::OnUpdateHideSketches(long* status)
{
    return SelectionVisibilityState(*this, status, &CZDForSW::GetSelectedSketchObjects, false);
}

HRESULT CZDForSW::OnUpdateShowHidden(long* status)
{
    // While the host is busy this icon is disabled, where SelectionVisibilityState and
    // OnUpdateUnselectTriangles answer "not offered".
    if (GetCommandState(true))
        return SetCommandState(status, kCommandDisabled);
    if (!GetActiveModel())
        return S_OK;
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return SetCommandState(status, kCommandNotOffered);
    CComPtr<IDispatch> selected;
    if (GetSelection(selected) != 1)
        return SetCommandState(status, kCommandDisabled);
    ISceneObject* object = document->FindSceneObjectForFeature(CComQIPtr<IFeature>(selected));
    // A selected scan with nothing hidden gives a disabled icon; a selected item that is no scan
    // gives one that is not offered. Clouds go through HasHiddenPoints, so their statistics are
    // updated first.
    if (auto* mesh = dynamic_cast<cMeshObject*>(object))
        SetCommandState(status, mesh->HasHidden() ? kCommandEnabled : kCommandDisabled);
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
        SetCommandState(status, HasHiddenPoints(*cloud) ? kCommandEnabled : kCommandDisabled);
    else
        SetCommandState(status, kCommandNotOffered);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateUnselectTriangles(long* status)
{
    if (GetCommandState(true))
        return SetCommandState(status, kCommandNotOffered);
    if (!GetActiveModel())
        return S_OK;
    CSwDocument* document = GetActiveDocument();
    CComPtr<IDispatch> selected;
    if (!document || GetSelection(selected) != 1)
        return SetCommandState(status, kCommandNotOffered);
    auto* mesh = dynamic_cast<cMeshObject*>(document->FindSceneObjectForFeature(CComQIPtr<IFeature>(selected)));
    // A null mesh stands for any selected item that is not a mesh, a point cloud included, and the
    // icon is then not offered. A mesh without a selection only disables it.
    return SetCommandState(status, !mesh                  ? kCommandNotOffered
                                   : mesh->HasSelection() ? kCommandEnabled
                                                          : kCommandDisabled);
}

// ---- Transparency and colours of the selected meshes ----

namespace
{

// Used both for the check mark and for the direction of the toggle, which keeps the two in
// agreement. An empty list gives false.
bool AnyTransparent(const std::vector<cMeshObject*>& meshes)
{
    for (cMeshObject* mesh : meshes)
        if (mesh->GetDrawOptions()->IsTransparent())
            return true;
    return false;
}

} // namespace

// Sets no colour itself: the callers have changed the draw options already. It marks the active
// document as modified for these meshes and redraws the host model of each open document whose
// scene holds one of them, since a mesh may be on view in more than the active document.
void CZDForSW::SetMeshColorForAssembly(const std::vector<cMeshObject*>& meshes)
{
    // A set, because the objects of each document's scene are looked up in it one by one.
    const std::set<ISceneObject*> objects(meshes.begin(), meshes.end());
    if (CSwDocument* active = GetActiveDocument())
        active->MarkModifiedForObjects(objects);
    for (const auto& [identity, entry] : m_Documents)
    {
        if (!entry.controller || !entry.model)
            continue;
        const auto& list = entry.controller->GetScene().GetContainer().GetList();
        for (ISceneObject* object : list)
            if (objects.count(object))
            {
                // One redraw covers the whole model, so the search stops at the first match: three
                // recoloured meshes in one document cost one redraw, not three.
                entry.model->GraphicsRedraw2();
                break;
            }
    }
}

HRESULT CZDForSW::OnMeshTransparent()
{
    CSwDocument* document = GetActiveDocument();
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !GetSelectedMeshObjects(meshes, features))
        return S_OK;
    // Decided once, before any mesh changes, so that all of them end up alike. With one
    // transparent and one opaque mesh, the first click makes both opaque and the next makes both
    // transparent.
    const bool anyTransparent = AnyTransparent(meshes);
    for (cMeshObject* mesh : meshes)
        mesh->GetDrawOptions()->SetTransparent(!anyTransparent);
    document->GetModel()->GraphicsRedraw2();
    document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnMeshColor()
{
    // Switches MFC to this module's state until the function returns; the dialog below relies on
    // it, as the call comes in from the host.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSwDocument* document = GetActiveDocument();
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !GetSelectedMeshObjects(meshes, features))
        return S_OK;
    // The dialog opens with the colour of the last selected mesh. back() needs a non-empty list,
    // so the collector must return false when it finds no mesh.
    const ColorRGBA* last = meshes.back()->GetDrawOptions()->GetFrontColor();
    CColorDialog dialog(ColorToRGB(last->r, last->g, last->b), CC_FULLOPEN, nullptr);
    if (dialog.DoModal() != IDOK)
        return S_OK;
    // A COLORREF carries red, green and blue but no alpha, so the alpha of the new colour comes
    // from the conversion and not from the dialog.
    const ColorRGBA chosen = ColorRGBAFromCOLORREF(dialog.GetColor());
    for (cMeshObject* mesh : meshes)
    {
        mesh->GetDrawOptions()->SetFrontColor(&chosen);
        mesh->InvalidateStatus();
    }
    // The host's selection is cleared only now, because the meshes were collected from it; from
    // here on the list no longer depends on it.
    document->GetModel()->ClearSelection2(VARIANT_TRUE);
    SetMeshColorForAssembly(meshes);
    document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnMeshDefaultColor()
{
    CSwDocument* document = GetActiveDocument();
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    if (!document || !GetSelectedMeshObjects(meshes, features))
        return S_OK;
    for (cMeshObject* mesh : meshes)
    {
        // The default is whatever the active document's scene applies to its objects, not a colour
        // fixed here.
        document->GetScene().ApplySceneDrawOptions(mesh);
        mesh->InvalidateStatus();
    }
    document->GetModel()->ClearSelection2(VARIANT_TRUE);
    SetMeshColorForAssembly(meshes);
    document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMeshTransparent(long* status)
{
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    if (!GetSelectedMeshObjects(meshes, features))
        return SetCommandState(status, kCommandNotOffered);
    // Checked as soon as one selected mesh is transparent. That matches the click, which then
    // makes all of them opaque.
    return SetCommandState(status, AnyTransparent(meshes) ? kCommandChecked : kCommandEnabled);
}

HRESULT CZDForSW::OnUpdateMeshColor(long* status)
{
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    return SetCommandState(status, GetSelectedMeshObjects(meshes, features) ? kCommandEnabled : kCommandNotOffered);
}

HRESULT CZDForSW::OnUpdateMeshDefaultColor(long* status) { return OnUpdateMeshColor(status); }

// ---- The host's bodies and the quick bar ----

namespace
{

// The active document as a part, or empty.
CComQIPtr<IPartDoc> PartOf(IModelDoc2* model) { return CComQIPtr<IPartDoc>(model); }

void ShowOrHideBodies(IModelDoc2* model, bool show)
{
    // The query for IPartDoc fails on an assembly or a drawing, so for those the host's selection
    // is left as it is.
    if (!model || !PartOf(model))
        return;
    model->ClearSelection2(VARIANT_TRUE);
    // The feature manager arrives as a plain IDispatch and has to be queried for its own
    // interface. If the getter delivers nothing, the pointer stays empty and no body is touched.
    CComPtr<IDispatch> managerObject;
    model->get_FeatureManager(&managerObject);
    if (CComQIPtr<IFeatureManager> manager(managerObject); manager)
        show ? manager->ShowBodies() : manager->HideBodies();
}

} // namespace

HRESULT CZDForSW::OnShowAllBodies()
{
    ShowOrHideBodies(GetActiveModel(), true);
    return S_OK;
}

HRESULT CZDForSW::OnHideAllBodies()
{
    ShowOrHideBodies(GetActiveModel(), false);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateShowAllBodies(long* status)
{
    // Enabled for any active part, without asking whether a body is hidden; OnUpdateHideAllBodies
    // does look at the bodies.
    return SetCommandState(status,
                           IsActiveDocumentPart() && PartOf(GetActiveModel()) ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnUpdateHideAllBodies(long* status)
{
    CComQIPtr<IPartDoc> part = IsActiveDocumentPart() ? PartOf(GetActiveModel()) : CComQIPtr<IPartDoc>();
    CComVariant bodies;
    // VARIANT_TRUE limits the list to visible bodies, so a part whose bodies are all hidden has
    // nothing left to hide.
    if (part)
        part->GetBodies2(-1, VARIANT_TRUE, &bodies);
    // Without a part, or if the call delivers nothing, the variant stays VT_EMPTY and the first
    // test fails. An array with 0 elements also gives false. CComVariant frees the array when the
    // function returns.
    const bool any = (bodies.vt & VT_ARRAY) && bodies.parray && bodies.parray->rgsabound[0].cElements > 0;
    return SetCommandState(status, any ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnShowQuickbar()
{
    if (CComPtr<ISldWorks> app = GetSldWorks(this))
    {
        VARIANT_BOOL shown = VARIANT_FALSE;
        // The toolbar is identified by the add-in's cookie together with its ID. The call needs
        // somewhere to put its answer, but shown is not read afterwards.
        app->ShowToolbar2(m_lCookie, m_lToolbarId, &shown);
    }
    return S_OK;
}

HRESULT CZDForSW::OnUpdateShowQuickbar(long* status) { return SetCommandState(status, kCommandEnabled); }
