// The commands that open the PropertyManager pages: each decides what its page works on, writes
// that into the page object made at connection and opens the page; with their enable states.
#include <vector>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/mfc/commondialogs.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"
#include "zdforsw/shell/commandstate.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/targetlookup.h"

namespace
{

// Leads a click to an open page, and tells the host when such a click makes sense. An opening
// handler looks up its target and its page, writes the target into the page and calls Open last,
// so the page starts with everything set; when something it needs is missing, it usually returns
// S_OK and opens nothing. Page objects are kept between openings, so the target is written each
// time, as null where a page works without one, to replace what the last opening left. The enable
// handlers test the document, the busy state and the target, and answer through SetCommandState.
// Instant compare has no page: it switches a state held by the document.
constexpr const wchar_t* kNoSectionReference =
    L"You must have selected a reference plane, reference axis or a planar face from a surface or solid body.";

// Meshes and vector point clouds count as scans. A null object fails both casts and gives false,
// so callers can pass the result of GetTargetScan unchecked.
bool IsScan(ISceneObject* object)
{
    return dynamic_cast<cMeshObject*>(object) || dynamic_cast<cVectorPointCloudObject*>(object);
}

// Accepts null, so callers can pass the active model without testing it first.
void RefreshGraphics(IModelDoc2* model)
{
    if (model)
        model->GraphicsRedraw2();
}

// Whether the document shows an object that counts (neither it nor its feature hidden).
template <typename Counts>
bool AnyShown(CSwDocument& document, Counts counts)
{
    std::vector<stSceneObjectLocation> entries;
    document.GetShownSceneObjects(entries);
    // Both tests are needed: the document's list leaves out objects under a hidden feature,
    // IsVisible those hidden themselves. The search ends at the first match.
    for (const stSceneObjectLocation& entry : entries)
        if (entry.object->IsVisible() && counts(entry.object))
            return true;
    return false;
}

// Tells whether a PropertyManager page is open by asking the host for its name; an empty name
// means none. Without a model or its extension the text stays empty and the answer is false.
bool IsBusyText(IModelDoc2* model)
{
    CComPtr<IDispatch> extension;
    if (model)
        model->get_Extension(&extension);
    CComBSTR busy;
    if (CComQIPtr<IModelDocExtension> ext(extension); ext)
        ext->GetActivePropertyManagerPageName(&busy);
    return busy.Length() > 0;
}

// Decided by interface: the query for IAssemblyDoc succeeds only on an assembly document.
bool IsAssembly(IModelDoc2* model) { return model && CComQIPtr<IAssemblyDoc>(model); }

// False also for a null sketch and for a failed call, so a caller who wants a 2D sketch has to
// test the pointer as well.
bool Is3DSketch(ISketch* sketch)
{
    VARIANT_BOOL is3D = VARIANT_FALSE;
    return sketch && SUCCEEDED(sketch->Is3D(&is3D)) && is3D != VARIANT_FALSE;
}

} // namespace

// ---- Pages on a scan ----

HRESULT CZDForSW::OnMeshSelection()
{
    // Besides a view, this command needs the model's document object to exist already; it does not
    // attach one.
    if (!CheckActiveView() || !FindDocumentOfModel(GetActiveModel()))
        return S_OK;
    ISceneObject* scan = GetTargetScan(true);
    CPMPMeshSelectionPage* page = FindPage<CPMPMeshSelectionPage>();
    if (IsScan(scan) && page)
    {
        // The page object is reused, so this replaces the target of its last opening. It has to
        // come before Open.
        page->SetTargetObject(scan, nullptr, L"");
        page->Open();
    }
    return S_OK;
}

HRESULT CZDForSW::OnAlignMesh()
{
    if (!CheckActiveView())
        return S_OK;
    ISceneObject* scan = GetTargetScan(false);
    CPMPAlignMeshPage* page = FindPage<CPMPAlignMeshPage>();
    if (!IsScan(scan) || !page)
        return S_OK;
    RefreshGraphics(GetActiveModel());
    page->SetTargetObject(scan, nullptr, L"");
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::OnAlignToCAD()
{
    if (!CheckActiveView())
        return S_OK;
    ISceneObject* scan = GetTargetScan(true);
    CPMPAlignToCADPage* page = FindPage<CPMPAlignToCADPage>();
    if (!IsScan(scan) || !page)
        return S_OK;
    // Shown before the page opens, so that the scan to be aligned is on the screen even if it was
    // hidden.
    scan->Show();
    page->SetTargetObject(scan, nullptr, L"");
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::OnPrimitives()
{
    // Only a mesh will do: a point cloud as target gives null here, and no page opens.
    auto* mesh = dynamic_cast<cMeshObject*>(GetTargetScan(true));
    CPMPPrimitivesPage* page = FindPage<CPMPPrimitivesPage>();
    if (!mesh || !page)
        return S_OK;
    RefreshGraphics(GetActiveModel());
    page->SetTargetObject(mesh, nullptr, L"");
    page->Open();
    return S_OK;
}

namespace
{

// Automatic Surface, Fit Surface and the Mesh Tools: the target mesh under its feature's name.
template <typename Page>
Page* OpenOnTargetMesh(const CZDForSW& addin)
{
    cMeshObject* mesh = nullptr;
    std::wstring name;
    // The page is handed back prepared but not opened, so a caller can add its own settings before
    // Open. Null means that the mesh or the page is missing, and the caller then does nothing.
    Page* page = addin.FindPage<Page>();
    if (!addin.GetTargetMesh(mesh, name, false) || !page)
        return nullptr;
    RefreshGraphics(addin.GetActiveModel());
    page->SetTargetObject(mesh, nullptr, name);
    return page;
}

// One page serves four commands, told apart by the mode number: 0 Decimate, 1 Reduce Noise, 2
// Unroll, 3 Scale. Title and number are passed separately and have to be kept in step.
void OpenMeshTools(const CZDForSW& addin, const wchar_t* title, std::int32_t mode)
{
    if (CPMPDecimatePage* page = OpenOnTargetMesh<CPMPDecimatePage>(addin))
    {
        page->ShowInMode(Localise(title));
        page->SetMode(mode);
        page->Open();
    }
}

} // namespace

HRESULT CZDForSW::OnAutoSurface()
{
    if (CPMPAutoSurfacePage* page = OpenOnTargetMesh<CPMPAutoSurfacePage>(*this))
    {
        // Cleared only once the target mesh has been found, as that lookup may depend on what is
        // selected.
        GetActiveModel()->ClearSelection2(VARIANT_TRUE);
        page->Open();
    }
    return S_OK;
}

HRESULT CZDForSW::OnFitSurface()
{
    // The host's selection is left alone here, unlike in Automatic Surface.
    if (CPMPFitSurfacePage* page = OpenOnTargetMesh<CPMPFitSurfacePage>(*this))
        page->Open();
    return S_OK;
}

HRESULT CZDForSW::OnDecimate()
{
    OpenMeshTools(*this, L"Decimate", 0);
    return S_OK;
}

HRESULT CZDForSW::OnSmoothMesh()
{
    OpenMeshTools(*this, L"Reduce Noise", 1);
    return S_OK;
}

HRESULT CZDForSW::OnUnroll()
{
    // The number is the page's mode, not the place in the flyout: Unroll is the fourth item there
    // but has mode 2, and Scale, the third, has mode 3.
    OpenMeshTools(*this, L"Unroll", 2);
    return S_OK;
}

HRESULT CZDForSW::OnScale()
{
    OpenMeshTools(*this, L"Scale", 3);
    return S_OK;
}

// ---- Pages that make new data ----

HRESULT CZDForSW::OnNewFreeForm()
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return S_OK;
    CSwDocument* document = FindDocument(model);
    // A model without a document object gets one here; the second lookup shows whether that
    // worked.
    if (!document)
    {
        AttachDocument(model);
        document = FindDocument(model);
    }
    if (!document)
        return S_OK;
    std::int32_t templateMode = 0;
    // When the setting is missing, 0 is used and also written back, so the next call finds a
    // value.
    if (!theApp.GetSettings()->GetInt(L"Preferences", L"ZDLoadTemplate", templateMode))
    {
        templateMode = 0;
        theApp.GetSettings()->SetInt(L"Preferences", L"ZDLoadTemplate", 0);
    }
    // Any value but 0 means that the freeform comes from a template file. That branch returns on
    // all its paths, so the edit page below is not opened.
    if (templateMode != 0)
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CFileDialog dialog(TRUE, L"zdt", nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                           L"Quad Surface Template(*.zdt)|*.zdt||");
        // Gives the dialog room for 65000 characters in place of its own, smaller buffer.
        std::vector<wchar_t> buffer(65000, L'\0');
        // The dialog's own pointer and size are kept so that they can be put back after the call.
        LPWSTR ownBuffer = dialog.m_ofn.lpstrFile;
        const DWORD ownSize = dialog.m_ofn.nMaxFile;
        dialog.m_ofn.nFilterIndex = 1;
        dialog.m_ofn.lpstrFile = buffer.data();
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        const INT_PTR answer = dialog.DoModal();
        // Has to be read before the buffers are swapped back, as the dialog takes the chosen path
        // from the buffer in m_ofn.
        const std::wstring path = dialog.GetPathName().GetString();
        // The vector is declared after the dialog and so is destroyed first; putting the old
        // pointer back keeps the dialog from pointing into freed memory.
        dialog.m_ofn.lpstrFile = ownBuffer;
        dialog.m_ofn.nMaxFile = ownSize;
        if (answer != IDOK || path.empty())
            return S_OK;
        if (!document->LoadTemplate(path))
            ShowAddinMessage(Localise(L"Failed to load the freeform template: the file holds no usable cage."),
                             MB_OK | MB_ICONERROR);
        return S_OK;
    }
    // Owned here until it is moved into the page. If there is no page, the early return below
    // destroys it.
    auto freeform = std::make_unique<ZD_SubDSurfaceObject>();
    freeform->GetSurface()->Reset();
    freeform->GetSurface()->SetMeshQuality(static_cast<std::uint32_t>(theApp.m_SubDMeshQuality));
    // The object is not part of the scene yet, so it is given the scene's draw options by hand.
    document->GetScene().ApplySceneDrawOptions(freeform.get());
    CPMPEditModelPage* page = FindPage<CPMPEditModelPage>();
    if (!page)
        return S_OK;
    // From here on the page owns the object and the local pointer is null.
    page->SetFreeformObject(std::move(freeform));
    page->SetTargetObject(nullptr, nullptr, L"");
    // The page gets every mesh that is itself visible as a reference; point clouds drop out at the
    // cast. The list may be empty.
    std::vector<stSceneObjectLocation> all, meshes;
    document->GetAllSceneObjects(all);
    for (const stSceneObjectLocation& entry : all)
        if (dynamic_cast<cMeshObject*>(entry.object) && entry.object->IsVisible())
            meshes.push_back(entry);
    page->SetReferenceMeshes(meshes);
    model->ClearSelection2(VARIANT_TRUE);
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::On2DSketch()
{
    if (!CheckActiveView())
        return S_OK;
    double origin[3] = {}, normal[3] = {}, direction[3] = {};
    std::uint8_t isLine = 0;
    CPMPCreate2DSketchPage* page = FindPage<CPMPCreate2DSketchPage>();
    // Both a selection that gives no reference and a missing page end in this message.
    if (!GetSectionReference(origin, normal, direction, isLine) || !page)
    {
        MessageBoxW(nullptr, Localise(kNoSectionReference), L"ZYLDOR", MB_OK | MB_ICONINFORMATION);
        return S_OK;
    }
    CComPtr<IModelDoc2> model = GetActiveModel();
    // The reference is already copied into the arrays above, so the selection can go. Clearing it
    // any earlier would take away what GetSectionReference reads.
    model->ClearSelection2(VARIANT_TRUE);
    RefreshGraphics(model);
    page->SetTargetObject(nullptr, nullptr, L"");
    page->SetSectionReference(origin, normal, direction, isLine);
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::On3DSketch()
{
    CPMP3DSketchPage* page = FindPage<CPMP3DSketchPage>();
    if (!CheckActiveView() || !page)
        return S_OK;
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    bool opened = false;
    // A 3D sketch that is already open is used as it is. With no sketch, or with a 2D one, a new
    // 3D sketch is asked for.
    if (!Is3DSketch(sketch))
    {
        CComPtr<IDispatch> managerObject;
        GetActiveModel()->get_SketchManager(&managerObject);
        if (CComQIPtr<ISketchManager> manager(managerObject); manager)
            opened = SUCCEEDED(manager->Insert3DSketch(VARIANT_TRUE));
    }
    // Tells the page whether this command opened the sketch. It is set in both cases, since the
    // page would otherwise keep the answer from its last opening.
    page->SetOwnSketch(opened);
    page->SetTargetObject(nullptr, nullptr, L"");
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::OnBrushFit()
{
    CPMPBrushFitPage* page = FindPage<CPMPBrushFitPage>();
    if (!CheckActiveView() || !page)
        return S_OK;
    RefreshGraphics(GetActiveModel());
    page->SetTargetObject(nullptr, nullptr, L"");
    page->Open();
    return S_OK;
}

HRESULT CZDForSW::OnCompare()
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    CPMPComparePage* page = FindPage<CPMPComparePage>();
    // An open page stops the command only in an assembly; in other documents this is left to the
    // enable method.
    if (!model || !page || (IsAssembly(model) && IsBusyText(model)))
        return S_OK;
    RefreshGraphics(model);
    CSwDocument* document = FindDocument(model);
    // A list left from before gives its scans back first.
    page->RestoreScans(document);
    // Comes after RestoreScans, so the page's old list is dealt with even when the model has no
    // document object.
    if (!document)
        return S_OK;
    // Only what the user shows is measured: a scan hidden itself or through its feature is not.
    std::vector<stSceneObjectLocation> shown;
    // If nothing in this list is visible, the compare list stays empty and the page is not opened.
    document->GetShownSceneObjects(shown);
    for (const stSceneObjectLocation& entry : shown)
        if (entry.object->IsVisible())
            page->AddComparedScan(entry);
    page->SetTargetObject(nullptr, nullptr, L"");
    // A page that did not open must not keep scans it would never give back.
    if (!page->GetCompareList().empty() && !page->Open())
        page->RestoreScans(document);
    return S_OK;
}

HRESULT CZDForSW::ShowPMP() { return S_OK; }

// ---- Enable states ----

namespace
{

// Edit Scan, Align By Reference and Align Interactively: a part, not busy, and a shown target scan.
void ScanPageState(const CZDForSW& addin, long* status)
{
    // Tested from left to right, so the target is looked up only for a part that is not busy.
    SetCommandState(status, addin.IsActiveDocumentPart() && !addin.GetCommandState(false) && addin.GetTargetScan(false)
                                ? kCommandEnabled
                                : kCommandDisabled);
}

// Automatic Surface and the Mesh Tools: the same with a mesh as the target.
void MeshPageState(const CZDForSW& addin, long* status)
{
    SetCommandState(status, addin.IsActiveDocumentPart() && !addin.GetCommandState(false) &&
                                    dynamic_cast<cMeshObject*>(addin.GetTargetScan(false))
                                ? kCommandEnabled
                                : kCommandDisabled);
}

// A page that was not found counts as not active.
bool IsPageActive(IZDPage* page) { return page && page->IsActive(); }

} // namespace

HRESULT CZDForSW::OnUpdateMeshSelection(long* status)
{
    ScanPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateAlignMesh(long* status)
{
    ScanPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateAlignToCAD(long* status)
{
    ScanPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateAutoSurface(long* status)
{
    MeshPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateDecimate(long* status)
{
    MeshPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateSmoothMesh(long* status)
{
    MeshPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateUnroll(long* status)
{
    MeshPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateScale(long* status)
{
    MeshPageState(*this, status);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateNewFreeForm(long* status)
{
    // No scan is needed, as a freeform can be started in an empty part.
    return SetCommandState(status,
                           IsActiveDocumentPart() && !GetCommandState(false) ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnUpdatePrimitives(long* status)
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    // While the Edit Scan page is open, both busy tests below are lifted, so primitives can be
    // started from it. With any other page open, IsBusyText is true, editingScan is false and the
    // command is disabled.
    const bool editingScan = IsPageActive(FindPage<CPMPMeshSelectionPage>());
    long type = 0;
    // If there is no answer the type stays 0, which is not the assembly type.
    if (model)
        model->GetType(&type);
    // In an assembly the command needs a part edited in place.
    if (!model || (IsBusyText(model) && !editingScan) ||
        (type == swDocASSEMBLY && !IsPrimitiveTargetAvailable(model)) || (!editingScan && GetCommandState(false)))
        SetCommandState(status, kCommandDisabled);
    else
        SetCommandState(status, GetTargetScan(false) ? kCommandEnabled : kCommandDisabled);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateFitSurface(long* status)
{
    // Filled by GetTargetMesh. HasSelection is called only after that has succeeded, so the
    // pointer is not used while null.
    cMeshObject* mesh = nullptr;
    std::wstring name;
    // As with primitives, an open Edit Scan page lifts the busy test: the selection this command
    // needs can be made there.
    if (!IsActiveDocumentPart() || (!IsPageActive(FindPage<CPMPMeshSelectionPage>()) && GetCommandState(false)))
        SetCommandState(status, kCommandDisabled);
    else
        SetCommandState(status,
                        GetTargetMesh(mesh, name, false) && mesh->HasSelection() ? kCommandEnabled : kCommandDisabled);
    return S_OK;
}

HRESULT CZDForSW::OnUpdate2DSketch(long* status)
{
    // Set first, so that each early return below leaves the command disabled; only the last test
    // enables it.
    SetCommandState(status, kCommandDisabled);
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    if (!IsActiveDocumentPart() || GetCommandState(false) || sketch)
        return S_OK;
    CComPtr<IDispatch> selected;
    // More than one selected object disables the command, while none at all is accepted and goes
    // on to the scan test.
    const long count = GetSelection(selected);
    if (count > 1)
        return S_OK;
    // A single face or sketch line has to give a usable reference, so a face that gives none
    // disables the command. Any other single object passes unchecked here and is judged by
    // On2DSketch at the click.
    if (count == 1 && (CComQIPtr<IFace2>(selected) || CComQIPtr<ISketchLine>(selected)))
    {
        // Needed only for the call: the values are thrown away and just the answer counts.
        double origin[3], normal[3], direction[3];
        std::uint8_t isLine = 0;
        if (!GetSectionReference(origin, normal, direction, isLine))
            return S_OK;
    }
    CSwDocument* document = GetActiveDocument();
    if (document && AnyShown(*document, IsScan))
        SetCommandState(status, kCommandEnabled);
    return S_OK;
}

HRESULT CZDForSW::OnUpdate3DSketch(long* status)
{
    if (!IsActiveDocumentPart() || GetCommandState(true))
        return SetCommandState(status, kCommandDisabled);
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    // An open sketch decides alone: a 3D one enables the command even when no mesh is shown, a 2D
    // one disables it.
    if (sketch)
        return SetCommandState(status, Is3DSketch(sketch) ? kCommandEnabled : kCommandDisabled);
    CSwDocument* document = GetActiveDocument();
    // Stricter than IsScan: with no sketch open, a document that shows only point clouds leaves
    // the command disabled.
    const auto isMesh = [](ISceneObject* object) { return dynamic_cast<cMeshObject*>(object) != nullptr; };
    return SetCommandState(status, document && AnyShown(*document, isMesh) ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnUpdateBrushFit(long* status)
{
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    // Needs an open 2D sketch. The pointer is tested on its own because Is3DSketch is false for
    // null too.
    return SetCommandState(status,
                           IsActiveDocumentPart() && sketch && !Is3DSketch(sketch) && !IsBusyText(GetActiveModel())
                               ? kCommandEnabled
                               : kCommandDisabled);
}

HRESULT CZDForSW::OnUpdateCompare(long* status)
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    CSwDocument* document = model ? FindDocument(model) : nullptr;
    // Not limited to parts, so an assembly can qualify. The document is tested before AnyShown,
    // which takes it by reference.
    const bool offered =
        model && !GetCommandState(false) && !IsBusyText(model) && document && AnyShown(*document, IsScan);
    return SetCommandState(status, offered ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnInstantCompare()
{
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return S_OK;
    // Each click turns the state around; what follows works with the new value.
    const bool on = !document->IsInstantCompareOn();
    // Off gives every scan its own colours back before they stop being drawn.
    document->SetInstantCompare(on);
    // On, only the scans the compare colours show its colours; off, every scan drops them.
    std::vector<stSceneObjectLocation> entries;
    // Switching off walks the full list, so a scan whose feature was hidden in the meantime is
    // reached as well.
    if (on)
        document->GetShownSceneObjects(entries);
    else
        document->GetAllSceneObjects(entries);
    for (const stSceneObjectLocation& entry : entries)
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->IsVisible())
        {
            mesh->GetDrawOptions()->SetVertexColors(on);
            mesh->InvalidateStatus();
        }
    if (on)
    {
        // Starts from the document's own tolerance, which stays in force when no global one is
        // stored. A stored one is set before InstantCompare runs, so the first result already uses
        // it.
        double tolerance = document->GetInstantCompareTolerance();
        if (theApp.GetSettings()->GetDouble(L"Preferences", L"GlobalCompareTolerance", tolerance))
            document->SetInstantCompareTolerance(tolerance);
        document->InstantCompare();
    }
    // Done for both directions, since the colours change either way.
    document->RedrawModelViews();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateInstantCompare(long* status)
{
    CSwDocument* document = GetActiveDocument();
    std::vector<stSceneObjectLocation> entries;
    if (document)
        document->GetAllSceneObjects(entries);
    // The list holds hidden objects too, so a part with nothing but a hidden scan still qualifies.
    // Without a document it stays empty.
    if (GetCommandState(false) || !document || !document->IsPart() || entries.empty())
        return SetCommandState(status, kCommandDisabled);
    // The checked state shows the button as pressed while the compare is on, and it can still be
    // clicked to switch off.
    return SetCommandState(status, document->IsInstantCompareOn() ? kCommandChecked : kCommandEnabled);
}

HRESULT CZDForSW::EnablePMP(long* status)
{
    // Any kind of open document is enough here, as long as the add-in is not busy.
    return SetCommandState(status, !GetCommandState(false) && GetActiveModel() ? kCommandEnabled : kCommandDisabled);
}
