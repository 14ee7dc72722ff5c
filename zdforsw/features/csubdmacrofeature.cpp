// The freeform feature: a SubD surface of the scene rebuilt as host sheets sewn per face group.
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/application/czdwprocessinterface.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/features/cmacrofeatures.h"
#include "zdforsw/features/macrofeaturehost.h"
#include "zdforsw/swdocument/cfreeformrevisions.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

constexpr long kSewingOption = 2;
// In the host's model units, metres, so one micrometre.
constexpr double kSewingTolerance = 1e-6;

// Two lookups by identifier, the second tried when the first finds nothing or an object of another
// type. Null when neither gives a freeform object.
ZD_SubDSurfaceObject* FindFreeformObject(IZDDocument& document, const std::wstring& id)
{
    cScene& scene = document.GetScene();
    if (auto* found = dynamic_cast<ZD_SubDSurfaceObject*>(scene.FindObjectByID(id, true)))
        return found;
    return dynamic_cast<ZD_SubDSurfaceObject*>(scene.LookupObjectByID(id));
}

// The face group a patch belongs to: that of the cage face at its grid's origin; -1 without one.
std::int32_t GroupOf(const cSubDPatch& patch, std::uint32_t groups)
{
    if (patch.GetWidth() == 0 || patch.GetHeight() == 0 || !patch.FaceAt(0, 0))
        return -1;
    const std::int32_t group = patch.FaceAt(0, 0)->m_component;
    // Regenerate uses the result as an index into its sheet lists, so a label outside 0 to groups
    // - 1 becomes -1 here and the patch is left out.
    return group >= 0 && std::uint32_t(group) < groups ? group : -1;
}

// Sews one group's sheets; the sheets as they are when the host cannot sew them.
std::vector<CComPtr<IBody2>> SewGroup(IModeler* modeler, const std::vector<CComPtr<IBody2>>& sheets)
{
    // Starts as a failure, so that a missing modeler, which skips the call, also gives back the
    // unsewn sheets.
    long error = 1;
    CComVariant sewn;
    if (modeler)
        modeler->CreateBodiesFromSheets2(BodyArrayVariant(sheets), kSewingOption, kSewingTolerance, &error, &sewn);
    return error == 0 ? ReadBodyArray(sewn) : sheets;
}

} // namespace

// ResolvePartController has already shown any refusal when it fails, so this only passes S_FALSE
// on and leaves retval unwritten.
HRESULT CSubDMacroFeature::Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval)
{
    stMacroFeatureHost host;
    if (ResolvePartController(app, modelDoc, L"Editing Freeform is available only when editing the part.", host) !=
        S_OK)
        return S_FALSE;
    CComQIPtr<IFeature> pFeature(feature);
    // A missing feature answers true without asking the add-in, since the left side of the test
    // decides first.
    SetMacroFeatureAnswer(retval, !pFeature || host.addin->EditMacroFeatureObject(pFeature));
    return S_OK;
}

// Goes from the feature's identifier to the scene's surface, brings its patches up to date, turns
// each into a host sheet through PatchToSurface, collects the sheets by connected group and lets
// SewGroup join each group. The answer is written last, from whatever bodies came out.
HRESULT CSubDMacroFeature::Regenerate(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval)
{
    CComQIPtr<ISldWorks> application(app);
    CComQIPtr<IModelDoc2> model(modelDoc);
    CComQIPtr<IFeature> pFeature(feature);
    CComPtr<IDispatch> modelerObject, definition;
    if (application)
        application->GetModeler(&modelerObject);
    CComQIPtr<IModeler> modeler(modelerObject);
    if (pFeature)
        pFeature->GetDefinition(&definition);
    CComQIPtr<IMacroFeatureData> data(definition);

    IZDAddinServices* addin = application ? FindLoadedAddin(application) : nullptr;
    IZDDocument* document = addin && model ? addin->FindDocument(model) : nullptr;
    ZD_SubDSurfaceObject* object = document ? FindFreeformObject(*document, GetFeatureZdID(pFeature)) : nullptr;
    ZD_SubDSurface* surface = object ? object->GetData() : nullptr;
    // Each step above passes null on, so this one test covers a missing application, add-in,
    // document, object or surface.
    if (!surface)
    {
        SetMacroFeatureAnswer(retval, false);
        return S_OK;
    }
    // The host's undo or redo of an Edit Model OK gives back a definition of another revision.
    const bool revised =
        document->GetFreeformRevisions().Show(GetFeatureZdID(pFeature), FreeformRevisionOf(data), *surface);
    // Show has already run by now, whatever the patch count. Patches are built again when it
    // reports a change or when the surface has none yet; otherwise the existing ones are reused.
    // Update comes before BuildPatches, so the patches are made from the updated surface.
    if (revised || surface->GetPatches().GetCount() == 0)
    {
        surface->Update(ProcessorCount, true, true, true);
        surface->BuildPatches();
    }
    if (data)
        data->put_EnableMultiBodyConsume(VARIANT_TRUE);

    // Counted after the possible rebuild, as BuildPatches can change the number.
    const std::uint32_t n = surface->GetPatches().GetCount();
    cZDWProcessInterface progress(application);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Generating SOLIDWORKS surfaces"));
    progress.SetRange(0, n);
    // Has to run before the patch loop: its count sizes the sheet lists and bounds the face labels
    // that GroupOf reads.
    const std::uint32_t groups = surface->LabelComponents();
    if (groups == 0)
        return S_OK;

    std::vector<std::vector<CComPtr<IBody2>>> sheets(groups);
    // Lives across all patches and mirror images, so that numbering continues: if the first sheet
    // has four edges they take 0 to 3, and the next sheet starts at 4.
    stUserIdCounters counters;
    const tMatrix34d identity;
    std::uint32_t k = 1;
    for (const cSubDPatch& patch : surface->GetPatches())
    {
        progress.SetTitle(L"%ls", LocaliseCounts(L"Transferring patch %d of %d", {k, n}).c_str());
        ++k;
        progress.SetPosition(k);
        const std::int32_t group = GroupOf(patch, groups);
        const CComPtr<IBody2> body =
            group < 0 ? nullptr : PatchToSurface(modeler, data, patch.m_surface, identity, counters);
        // Empty for a patch without a group as well as for one the host could not build. Such a
        // patch is skipped, its mirror image included, and the rebuild goes on with the others.
        if (!body)
            continue;
        sheets[group].push_back(body);
        if (!surface->HasSymmetryPlane())
            continue;
        // The image joins the same group as its original, so that both halves are sewn in one
        // call.
        if (const CComPtr<IBody2> image =
                PatchToSurface(modeler, data, MirroredPatch(*surface, patch.m_surface), identity, counters))
            sheets[group].push_back(image);
    }
    progress.End();

    // Groups are sewn one at a time, so a group that cannot be sewn adds its loose sheets without
    // affecting the others.
    std::vector<CComPtr<IBody2>> bodies;
    for (const std::vector<CComPtr<IBody2>>& group : sheets)
        if (!group.empty())
            for (const CComPtr<IBody2>& body : SewGroup(modeler, group))
                bodies.push_back(body);
    if (retval)
    {
        // The old value is freed first; Detach then hands the array to the caller's VARIANT
        // without a copy, and the caller owns it from there.
        VariantClear(retval);
        CComVariant(BodyArrayVariant(bodies)).Detach(retval);
    }
    return S_OK;
}

// Converts the patch to the host's B-spline arrays, makes a surface from them and cuts a sheet
// body from it over the stored range. A failure at one of these steps gives an empty pointer and
// leaves the counters untouched, so no numbers are used up.
CComPtr<IBody2> CSubDMacroFeature::PatchToSurface(IModeler* modeler, IMacroFeatureData* data, const cImageMem& patch,
                                                  const tMatrix34d& placement, stUserIdCounters& counters)
{
    stHostBSplineArrays arrays;
    if (!modeler || !BuildHostBSplineArrays(patch, placement, arrays))
        return {};
    CComPtr<IDispatch> surface, sheet;
    modeler->CreateBsplineSurface(arrays.properties, arrays.uKnots, arrays.vKnots, arrays.controlPoints, &surface);
    if (!surface)
        return {};
    modeler->CreateSheetFromSurface(surface, DoubleArrayVariant(arrays.range.data(), arrays.range.size()), &sheet);
    CComQIPtr<IBody2> body(sheet);
    // Without feature data there is nothing to record identifiers on, so the sheet is returned
    // untagged and the counters stay put.
    if (!body || !data)
        return CComPtr<IBody2>(body);
    VARIANT_BOOL tagged = VARIANT_FALSE;
    CComVariant edges, faces;
    body->GetEdges(&edges);
    // The running number goes into the first identifier and the second stays 0. Edges and faces
    // have separate counters, so an edge and a face may share a number.
    for (const CComPtr<IDispatch>& edge : ReadObjectArray(edges))
        data->SetEdgeUserId(edge, counters.edges++, 0, &tagged);
    body->GetFaces(&faces);
    for (const CComPtr<IDispatch>& face : ReadObjectArray(faces))
        data->SetFaceUserId(face, counters.faces++, 0, &tagged);
    return CComPtr<IBody2>(body);
}
