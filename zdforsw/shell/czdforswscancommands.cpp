// The scan-object commands of the add-in object and their enable states: combining meshes into
// one, duplicating the shown or selected part of a mesh or a freeform surface, mirroring a mesh
// about a principal plane, flipping its normals, turning a host mesh body into a scan mesh, and
// giving every mesh a colour of its own. Each ends silently, changing nothing, when its document,
// controller or selection is not as it needs.
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "primitives/colour/deviationtexture.h"
#include "scene/cmeshobject.h"
#include "scene/csceneobjectiterator.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/scanmeshedits.h"
#include "zdforsw/shell/csubmeshcoloring.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

#include <memory>
#include <utility>

namespace
{

// Handlers take the active model and its controller through stActiveDocument, find their source in
// the selection or the scene, and leave the geometry work to shared mesh helpers. The OnUpdate
// callbacks write 0, 1 or 4 through WriteState and largely use the same lookups, yet the handlers
// test document and source again, because a command can also be reached by name. A new object is
// filled while a unique_ptr owns it, then added to the scene, and only after that given its
// feature. Where a mesh is changed in place, its cached status is invalidated after the change.
constexpr long kStateDisabled = 0;
constexpr long kStateEnabled = 1;
constexpr long kStateHidden = 4;
constexpr float kAutoColourBrightening = 1.6f;

// Returns S_OK whether or not there is a place to store the state, so a callback can return this
// call directly.
HRESULT WriteState(long* status, long state)
{
    if (status)
        *status = state;
    return S_OK;
}

// The command's document: the active model and its controller, both set or both empty.
struct stActiveDocument
{
    CComPtr<IModelDoc2> model;
    // Borrowed from the add-in; this struct does not delete it.
    CSwDocument* controller = nullptr;

    explicit stActiveDocument(const CZDForSW& addin) : model(addin.GetActiveModel())
    {
        // The lookup needs the model, so it follows the initialiser. A model without a controller
        // is released again, which keeps the two members in step.
        controller = addin.FindDocument(model);
        if (!controller)
            model.Release();
    }
    // Testing the controller is enough, since the constructor leaves no model without one. The
    // methods below use both pointers unchecked, so call them only once this has given true.
    explicit operator bool() const { return controller != nullptr; }

    void ClearSelection() const { model->ClearSelection2(VARIANT_TRUE); }
    // The host's graphics and the add-in's model views.
    void Redraw() const
    {
        model->GraphicsRedraw2();
        controller->RedrawModelViews();
    }
    // Call it after the geometry has changed or been added, because the box is read from the
    // controller at this moment.
    void HandBoundingBoxToHost() const
    {
        tAlignedBBox<float> box;
        controller->GetBoundingBox(box);
        controller->UpdateHostGraphicsBox(box);
    }
};

// The one selected mesh object, with its feature; null unless exactly one is selected.
cMeshObject* SelectedMesh(const CZDForSW& addin, CComPtr<IFeature>& feature)
{
    std::vector<cMeshObject*> objects;
    std::vector<CComPtr<IFeature>> features;
    addin.GetSelectedMeshObjects(objects, features);
    // The collector skips features of other kinds, so one mesh and one sketch feature selected
    // together still give the mesh. Two meshes give null, and the caller's feature stays as it
    // was.
    if (objects.size() != 1)
        return nullptr;
    feature = features.front();
    return objects.front();
}

cMeshObject* SelectedMesh(const CZDForSW& addin)
{
    CComPtr<IFeature> feature;
    return SelectedMesh(addin, feature);
}

ZD_SubDSurfaceObject* SelectedFreeform(const CZDForSW& addin)
{
    std::vector<ZD_SubDSurfaceObject*> objects;
    std::vector<CComPtr<IFeature>> features;
    addin.GetSelectedFreeformObjects(objects, features);
    return objects.size() == 1 ? objects.front() : nullptr;
}

// 4 outside a part, 0 while the host is busy; -1 when neither holds.
long PartCommandState(const CZDForSW& addin)
{
    if (!addin.IsActiveDocumentPart())
        return kStateHidden;
    // The argument false makes an open sketch count as busy too. Since 0 is itself a state,
    // callers recognise an answer by testing for >= 0, and -1 tells them to go on to their own
    // checks.
    return addin.GetCommandState(false) ? kStateDisabled : -1;
}

// The new mesh finished in metres, its cached state refreshed.
void FinishNewMesh(cMeshObject& object)
{
    // The triangles were appended in millimetres, so this runs once, after the last append.
    FinishMillimetreMesh(*object.GetMesh());
    object.InvalidateStatus();
    // The answer is dropped on purpose: asking brings the state just invalidated up to date.
    object.HasSelection();
}

// Into the scene with a mesh feature of that name; an entry without a feature when the host
// refuses one.
void RegisterNewMesh(const stActiveDocument& document, std::unique_ptr<cMeshObject> object, const std::wstring& name)
{
    // When the scene refuses the object, the unique_ptr still owns it and deletes it on return,
    // and no feature is made.
    if (!document.controller->AddNewSceneObject(object.get()))
        return;
    // The scene has the object now, so ownership is given up here; otherwise the unique_ptr would
    // delete an object the scene still holds.
    cMeshObject* added = object.release();
    document.controller->SetSceneObjectFeature(added, document.controller->CreateMeshMacroFeature(added, name));
}

// The principal plane's mirrored coordinate: x for Right, y for Top, z for Front.
constexpr unsigned kRightPlaneAxis = 0, kTopPlaneAxis = 1, kFrontPlaneAxis = 2;

// Asks by class id and not by a cast to cMeshObject, so an accepted object need not be a
// cMeshObject. A null object gives false.
bool IsMeshFamily(ISceneObject* object) { return object && object->Query(cPointCloud::ClassId); }

} // namespace

// ---- Combine into one mesh ----

HRESULT CZDForSW::OnMeshMerge()
{
    const stActiveDocument document(*this);
    if (!document)
        return S_OK;
    std::vector<cMeshObject*> sources;
    std::vector<CComPtr<IFeature>> features;
    GetSelectedMeshObjects(sources, features);
    // The command is offered for two or more; reached by name with fewer it would only copy.
    if (sources.size() < 2)
        return S_OK;
    auto merged = std::make_unique<cMeshObject>(ProcessorCount);
    // With the choice All, hidden and unselected triangles are merged as well, unlike in the
    // duplicate commands.
    for (cMeshObject* source : sources)
        AppendTrianglesInMillimetres(*source->GetMesh(), *merged->GetMesh(), eTriangleChoice::All);
    FinishNewMesh(*merged);
    // The sources and their features were collected above, so clearing the selection does not
    // disturb the loop below.
    document.ClearSelection();
    RegisterNewMesh(document, std::move(merged), Localise(L"Merged"));
    // Hides each source and gives its feature the hidden icon. The collector fills both vectors in
    // pairs, so index i means the same mesh in each.
    for (std::size_t i = 0; i < sources.size(); ++i)
        SetMeshFeatureIcons(sources[i], features[i], false);
    document.Redraw();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMeshMerge(long* status)
{
    std::vector<cMeshObject*> objects;
    std::vector<CComPtr<IFeature>> features;
    GetSelectedMeshObjects(objects, features);
    return WriteState(status, objects.size() >= 2 ? kStateEnabled : kStateHidden);
}

// ---- Duplicate the shown or selected part of a mesh ----

namespace
{

// Copies the chosen triangles of the one selected mesh into a new scene mesh. The source keeps its
// triangles and its visibility.
void DuplicateMesh(const CZDForSW& addin, eTriangleChoice choice)
{
    const stActiveDocument document(addin);
    CComPtr<IFeature> feature;
    cMeshObject* source = document ? SelectedMesh(addin, feature) : nullptr;
    if (!source)
        return;
    CComBSTR featureName;
    feature->get_Name(&featureName);
    // A missing name is replaced by empty text, because a wstring cannot be built from a null
    // pointer. A feature called Scan1 leads to Scan1-Duplicate when the suffix is not translated.
    const std::wstring name = std::wstring(featureName ? featureName.m_str : L"") + Localise(L"-Duplicate");
    auto copy = std::make_unique<cMeshObject>(ProcessorCount);
    // Reached by name with nothing to copy, the command makes no empty mesh.
    if (AppendTrianglesInMillimetres(*source->GetMesh(), *copy->GetMesh(), choice) == 0)
        return;
    FinishNewMesh(*copy);
    const bool shownPart = choice == eTriangleChoice::Shown;
    // For the shown part the selection is cleared before the new feature is created, for the
    // selected part only afterwards.
    if (shownPart)
        document.ClearSelection();
    RegisterNewMesh(document, std::move(copy), name);
    if (!shownPart)
        document.ClearSelection();
    // Done after registering, so that the box can take in the copy.
    document.HandBoundingBoxToHost();
    document.Redraw();
}

long DuplicateMeshState(const CZDForSW& addin, eTriangleChoice choice)
{
    if (const long state = PartCommandState(addin); state >= 0)
        return state;
    cMeshObject* source = SelectedMesh(addin);
    if (!source)
        return kStateHidden;
    // A mesh with nothing to copy leaves the command visible but disabled, while a missing mesh
    // hides it. For example, a selected mesh with 0 visible triangles gives 0 for the Shown
    // choice.
    const bool any = choice == eTriangleChoice::Shown ? source->GetVisibleTriangleCount() > 0 : source->HasSelection();
    return any ? kStateEnabled : kStateDisabled;
}

} // namespace

HRESULT CZDForSW::OnDuplicateMeshVisible()
{
    DuplicateMesh(*this, eTriangleChoice::Shown);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateDuplicateMeshVisible(long* status)
{
    return WriteState(status, DuplicateMeshState(*this, eTriangleChoice::Shown));
}

HRESULT CZDForSW::OnDuplicateMeshSelected()
{
    DuplicateMesh(*this, eTriangleChoice::ShownAndSelected);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateDuplicateMeshSelected(long* status)
{
    return WriteState(status, DuplicateMeshState(*this, eTriangleChoice::ShownAndSelected));
}

// ---- Duplicate a freeform surface ----

HRESULT CZDForSW::OnDuplicate()
{
    const stActiveDocument document(*this);
    ZD_SubDSurfaceObject* source = document ? SelectedFreeform(*this) : nullptr;
    if (!source)
        return S_OK;
    auto copy = std::make_unique<ZD_SubDSurfaceObject>();
    *copy->GetSurface() = *source->GetSurface();
    // Update works on the copy's own surface and is run before the scene receives the object.
    copy->GetSurface()->Update(ProcessorCount, true, true, true);
    if (!document.controller->AddNewSceneObject(copy.get()))
        return S_OK;
    // The scene accepted the copy, so the unique_ptr must let go of it before it goes out of
    // scope.
    ZD_SubDSurfaceObject* added = copy.release();
    document.controller->SetSceneObjectFeature(added, document.controller->CreateSubDMacroFeature(added));
    document.ClearSelection();
    document.Redraw();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateDuplicate(long* status)
{
    if (const long state = PartCommandState(*this); state >= 0)
        return WriteState(status, state);
    return WriteState(status, SelectedFreeform(*this) ? kStateEnabled : kStateHidden);
}

// ---- Mirror about a principal plane ----

namespace
{

// Changes the selected mesh itself; no new object or feature is made. The axis must be one of the
// three plane constants, 0 to 2. With the Front plane, a vertex at (1, 2, 3) moves to (1, 2, -3).
void MirrorSelectedMesh(const CZDForSW& addin, unsigned axis)
{
    const stActiveDocument document(addin);
    cMeshObject* mesh = document ? SelectedMesh(addin) : nullptr;
    if (!mesh)
        return;
    MirrorMesh(*mesh->GetMesh(), axis);
    // Must follow the mirroring, since the status cached before it belongs to the old geometry.
    mesh->InvalidateStatus();
    mesh->HasSelection();
    document.ClearSelection();
    // Mirroring moves the extent: a mesh between x = 1 and x = 3 lies between -3 and -1 after the
    // Right plane, so the host needs the new box.
    document.HandBoundingBoxToHost();
    document.Redraw();
}

long MirrorState(const CZDForSW& addin)
{
    if (const long state = PartCommandState(addin); state >= 0)
        return state;
    return SelectedMesh(addin) ? kStateEnabled : kStateHidden;
}

} // namespace

HRESULT CZDForSW::OnMirrorByFrontPlane()
{
    MirrorSelectedMesh(*this, kFrontPlaneAxis);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMirrorByFrontPlane(long* status) { return WriteState(status, MirrorState(*this)); }

HRESULT CZDForSW::OnMirrorByTopPlane()
{
    MirrorSelectedMesh(*this, kTopPlaneAxis);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMirrorByTopPlane(long* status) { return WriteState(status, MirrorState(*this)); }

HRESULT CZDForSW::OnMirrorByRightPlane()
{
    MirrorSelectedMesh(*this, kRightPlaneAxis);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMirrorByRightPlane(long* status) { return WriteState(status, MirrorState(*this)); }

// ---- Flip normals ----

HRESULT CZDForSW::OnFlipNormals()
{
    const stActiveDocument document(*this);
    cMeshObject* mesh = nullptr;
    std::wstring name;
    // GetTargetMesh works without a selection too, falling back to the only shown mesh. The name
    // is required by the call but not used here, and false keeps hidden meshes out.
    if (!document || !GetTargetMesh(mesh, name, false))
        return S_OK;
    FlipMeshOrientation(*mesh->GetMesh());
    mesh->InvalidateStatus();
    document.model->GraphicsRedraw2();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateFlipNormals(long* status)
{
    if (!IsActiveDocumentPart() || GetCommandState(false))
        return WriteState(status, kStateDisabled);
    // GetTargetScan counts meshes and point clouds together. With one of each shown and nothing
    // selected it returns null, and the command is disabled.
    return WriteState(status, dynamic_cast<cMeshObject*>(GetTargetScan(false)) ? kStateEnabled : kStateDisabled);
}

// ---- Mesh from host graphics ----

HRESULT CZDForSW::OnMeshFromGraphics()
{
    const stActiveDocument document(*this);
    if (!document || !document.controller->IsPart())
        return S_OK;
    CComPtr<IMeshBodyFeature> meshBody = GetSelectedMeshBodyFeature();
    if (!meshBody)
        return S_OK;
    CComPtr<IDispatch> first, second;
    meshBody->GetGraphicsBody(&first);
    meshBody->GetGraphicsComponents(&second);
    CComQIPtr<IGraphicsBody> body(first);
    CComQIPtr<IGraphicsComponents> components(second);
    // Either interface is enough to go on; the command gives up only when the feature offers
    // neither.
    if (!body && !components)
        return S_OK;
    cZDWDialogProcessInterface progress(GetSldWorks(this));
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Converting ..."));
    // The single body takes precedence when both are present.
    if (body)
        document.controller->MeshFromHostGraphics(body, &progress);
    else
        document.controller->MeshFromHostGraphicsComponents(components, &progress);
    progress.End();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMeshFromGraphics(long* status)
{
    const stActiveDocument document(*this);
    CComPtr<IMeshBodyFeature> meshBody =
        document && document.controller->IsPart() ? GetSelectedMeshBodyFeature() : nullptr;
    CComPtr<IDispatch> body, components;
    if (meshBody)
    {
        // The state callback uses the Peek calls, whereas the command itself uses the Get calls.
        meshBody->PeekGraphicsBody(&body);
        meshBody->PeekGraphicsComponents(&components);
    }
    return WriteState(status, body || components ? kStateEnabled : kStateHidden);
}

// ---- Auto colorize ----

HRESULT CZDForSW::OnAutoColorize()
{
    const stActiveDocument document(*this);
    if (!document)
        return S_OK;
    const cSubMeshColoring palette;
    std::uint32_t next = 1; // the first mesh takes entry 1
    std::unique_ptr<cSceneObjectIterator> it(document.controller->GetScene().CreateIterator());
    for (it->First(); !it->IsDone(); it->Next())
    {
        ISceneObject* object = it->CurrentObject();
        if (!IsMeshFamily(object))
            continue;
        // The entry advances only for accepted objects: mesh, sketch, mesh take entries 1 and 2.
        // The colour is a local copy, so the brightening leaves the palette as it was.
        ColorRGBA colour = *palette.GetColor(next++);
        float rgb[3] = {colour.r, colour.g, colour.b};
        ScaleColourClamped(rgb, kAutoColourBrightening);
        colour.Set(rgb[0], rgb[1], rgb[2], colour.a);
        object->GetDrawOptions()->SetFrontColor(&colour);
        // Only a cMeshObject has its status invalidated; other accepted objects just receive the
        // colour.
        if (auto* mesh = dynamic_cast<cMeshObject*>(object))
            mesh->InvalidateStatus();
    }
    // A value still at 1 means that nothing was coloured, so the selection is kept and no redraw
    // is made.
    if (next > 1)
    {
        document.ClearSelection();
        document.Redraw();
    }
    return S_OK;
}

HRESULT CZDForSW::OnUpdateAutoColorize(long* status)
{
    // Without an active model the status is not written, and the caller's value stands.
    if (!GetActiveModel())
        return S_OK;
    const stActiveDocument document(*this);
    bool anyMesh = false;
    if (document)
        for (ISceneObject* object : document.controller->GetScene().GetContainer().GetList())
            anyMesh = anyMesh || IsMeshFamily(object);
    return WriteState(status, anyMesh ? kStateEnabled : kStateHidden);
}
