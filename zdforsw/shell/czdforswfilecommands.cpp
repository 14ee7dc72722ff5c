// The file commands of the add-in: Import, Export, Info, Clean up, the hand-over of a mesh to the
// stand-alone application, and the host's Open of an E57 file.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <locale>
#include <sstream>
#include <vector>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "appservices/localisedformat.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/mfc/commondialogs.h"
#include "platform/mfc/modulestate.h"
#include "platform/win32/files.h"
#include "platform/win32/shell.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "subd/stream/zdnurbsfile.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/supportaddress.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/shell/handoverfile.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/swdocument/hostdatahelpers.h"
#include "zdforsw/updates/updateendpoints.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// Runs the commands that bring scan data into the host's active document, take it out or describe
// it. A menu command has an update twin that writes its state through the status pointer, while
// the two Open handlers start from a file name. The work goes from the active model to its
// document controller, or to the selected scan, and then to the importer, exporter or hand-over
// writer. Each handler answers the host S_OK, even after a refusal or a cancel; what the user has
// to know is told in a message box.
constexpr long kEnabled = 1;
constexpr long kDisabled = 0;
// Only the hand-over command uses this state; the others are greyed out instead.
constexpr long kHidden = 4;
// Counted in characters, not bytes. It sizes the path buffer and is also given to the dialog as
// its limit; the two must agree, or the dialog could write past the buffer.
constexpr DWORD kImportFileBufferChars = 65000;
// Kept untranslated here and passed through Localise where it is shown, since both Open handlers
// use it.
constexpr const wchar_t* kCannotCreatePart =
    L"Failed to create new part document.\nCreate empty part document and import data into this document.";

void SetStatus(long* status, long value)
{
    if (status)
        *status = value;
}

// The decimals a box's size along one axis carries: the step between floats at that axis's largest
// coordinate, in the document unit, is the finest the size can tell, so the last decimal shown is
// the finest one no smaller than that step. Each axis has its own: a cloud 5 km out in Z keeps its
// X size to the micrometre.
int AxisSizeDecimals(const tAlignedBBox<float>& box, int axis, double unitFactor)
{
    const float low[3] = {box.min.x, box.min.y, box.min.z}, high[3] = {box.max.x, box.max.y, box.max.z};
    // The gap between neighbouring floats grows with magnitude, so the end of the box farther from
    // zero decides.
    const float largest = std::max(std::fabs(low[axis]), std::fabs(high[axis]));
    // Example: a largest coordinate of 1.0 with a factor of 1000 has a gap of about 0.00000012,
    // which becomes 0.00012 in the document unit. The negative logarithm is about 3.9, so three
    // decimals are shown.
    const double step = (static_cast<double>(std::nextafter(largest, HUGE_VALF)) - largest) * std::fabs(unitFactor);
    // Written as a negated comparison so that NaN is caught as well. A zero factor or an infinite
    // coordinate also ends here, with the full six decimals.
    if (!(step > 0.0) || !std::isfinite(step))
        return 6;
    const int decimals = static_cast<int>(std::floor(-std::log10(step)));
    // The clamp matters at both ends. A box at zero has a tiny gap that would ask for some 44
    // decimals and gets 6; a coordinate of 100000000 with factor 1 has a gap of 8, which gives -1
    // and becomes 0.
    return std::clamp(decimals, 0, 6);
}

// The format with each fixed six-decimal size taking its precision from the arguments; the
// catalogue's text keeps the six-decimal form the translations are keyed on.
CString WithSizePrecision(const wchar_t* format)
{
    std::wstring text(format);
    // Both forms are four characters long and the new one no longer matches, so searching on from
    // the same position cannot loop forever. Each star consumes an int argument ahead of its
    // double, so callers must pass the decimals before every size.
    for (std::size_t at = text.find(L"%.6f"); at != std::wstring::npos; at = text.find(L"%.6f", at))
        text.replace(at, 4, L"%.*f");
    return CString(std::move(text));
}

// The count with the user locale's digit grouping.
std::wstring GroupedCount(std::uint64_t count)
{
    std::wostringstream text;
    try
    {
        text.imbue(std::locale(""));
    }
    catch (const std::runtime_error&)
    {
        // An unknown user locale leaves the digits ungrouped.
    }
    // The imbued locale does the grouping: under a US English locale 1234567 reads 1,234,567.
    text << std::fixed << count;
    return text.str();
}

// Clears the model's selection, selects every macro feature of the add-in and deletes them.
void DeleteAddinFeatures(IModelDoc2* model)
{
    // The deletion below works on the whole selection, so whatever the user had selected must be
    // dropped first or it would be deleted too.
    model->ClearSelection2(VARIANT_TRUE);
    // A non-empty ID marks a feature as the add-in's own; features without one stay in the model.
    for (const CComPtr<IFeature>& feature : GetModelFeatures(model))
        if (!GetFeatureZdID(feature).empty())
        {
            VARIANT_BOOL selected = VARIANT_FALSE;
            // The first argument appends to the selection. With false, each feature would replace
            // the one before and only the last would be deleted.
            feature->Select2(VARIANT_TRUE, 0, &selected);
        }
    VARIANT_BOOL deleted = VARIANT_FALSE;
    model->DeleteSelection(VARIANT_FALSE, &deleted);
}

// The file name a file-open handler receives, without its last character and trimmed.
std::wstring FileOpenPath(BSTR name)
{
    std::wstring path = name ? std::wstring(name, SysStringLen(name)) : std::wstring();
    // The last character goes whatever it is, so the name must arrive with one extra at its end: a
    // bare "scan.e57" would become "scan.e5".
    if (!path.empty())
        path.pop_back();
    const std::size_t first = path.find_first_not_of(L" \t\r\n");
    const std::size_t last = path.find_last_not_of(L" \t\r\n");
    // A name of blanks only gives an empty path. Both positions are inclusive, hence the plus one:
    // first 2 and last 5 keep four characters.
    return first == std::wstring::npos ? std::wstring() : path.substr(first, last - first + 1);
}

// The path a file-open handler receives when the file can be read; empty, with the message
// shown, when it cannot.
std::wstring ReadableOpenPath(BSTR name)
{
    const std::wstring path = FileOpenPath(name);
    // Opened only to test that it can be read. Sharing is limited to reading, so a file that
    // another program holds open for writing is refused here as well.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        ShowAddinMessage(Localise(L"Failed to open the file. Check if it is protected."), MB_OK);
        return {};
    }
    // Closed before the path is returned, because the importers open the file themselves.
    CloseHandle(file);
    return path;
}

// The folder of the stand-alone application (ending in a separator); empty when not installed.
std::wstring StandAloneLocation()
{
    const cRegistrySettings machine(L"WOW6432Node", L"NELMAR Ltd", HKEY_LOCAL_MACHINE);
    wchar_t text[cRegistrySettings::kTextChars] = {};
    // The order sets the preference: the second value is read only when the first is missing or
    // empty.
    for (const wchar_t* name : {L"ZYLDOR Freeform Location", L"ZYLDOR Location"})
        if (machine.GetString(nullptr, name, text) && text[0] != L'\0')
            return std::wstring(text).substr(0, 260);
    return {};
}

} // namespace

// Needs an active document, makes sure that it has a controller, asks for a file and leaves
// reading it to that controller. A cancelled dialog changes nothing in the model.
HRESULT CZDForSW::OnImportMesh()
{
    // Switches MFC to the add-in's own module until the method returns, so that dialogs and
    // resources come from the add-in and not from the host. It has to come before any of them is
    // used.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
    {
        ShowAddinMessage(Localise(L"Create New Part Document and try again."), MB_ICONINFORMATION);
        return S_OK;
    }
    CSwDocument* document = FindDocumentOfModel(model);
    if (!document)
    {
        // A document that is not tracked yet is attached on demand. AttachDocument answers only
        // success or failure, so the controller is looked up again.
        AttachDocument(model);
        document = FindDocumentOfModel(model);
    }
    const std::wstring filter = std::wstring(L"ASCII or Binary STL Mesh (*.STL)|*.STL") + L"|Wavefront (*.OBJ)|*.OBJ" +
                                L"|PLY Mesh (*.PLY)|*.PLY" + L"|PTX Point Cloud (*.PTX)|*.PTX" +
                                L"|HVN Backup file|*.hvn" + L"|E57 Point cloud|*.e57" +
                                L"|All Supported Formats|*.stl;*.obj;*.ptx;*.ply;*.hvn" + L";*.e57" + L"||";
    CFileDialog dialog(TRUE, L"stl", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER, filter.c_str());
    std::vector<wchar_t> buffer(kImportFileBufferChars, L'\0');
    // The dialog's own buffer and size are kept so that they can be put back before the local
    // buffer goes out of scope.
    LPWSTR ownBuffer = dialog.m_ofn.lpstrFile;
    const DWORD ownSize = dialog.m_ofn.nMaxFile;
    // Filter indexes start at 1, so 7 is the entry for all supported formats. A format inserted
    // before that entry moves it, and this number must follow.
    dialog.m_ofn.nFilterIndex = 7;
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = kImportFileBufferChars;
    const INT_PTR answer = dialog.DoModal();
    // Copied out while the dialog still points at the local buffer; after the restore below the
    // chosen name could no longer be read from there.
    const std::wstring path = dialog.GetPathName().GetString();
    dialog.m_ofn.lpstrFile = ownBuffer;
    dialog.m_ofn.nMaxFile = ownSize;
    if (answer != IDOK || path.empty() || !document)
        return S_OK;
    // A refusal the document has explained needs no second message.
    bool told = false;
    if (!document->ImportFile(path, false, false, &told) && !told)
        ShowAddinMessage(Localise(L"Failed to import mesh."), MB_OK);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateImportMesh(long* status)
{
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    // Three conditions must hold together: the active document is a part, GetCommandState(false)
    // answers false, and no sketch is active.
    SetStatus(status, IsActiveDocumentPart() && !GetCommandState(false) && !sketch ? kEnabled : kDisabled);
    return S_OK;
}

HRESULT CZDForSW::OnExportMesh()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Without an active model the lookup finds no controller, so this one test also covers the
    // case of no open document.
    CSwDocument* document = FindDocumentOfModel(GetActiveModel());
    if (!document)
        return S_OK;
    cMeshObject* mesh = nullptr;
    std::wstring name;
    if (!GetTargetMesh(mesh, name, false) || !mesh)
    {
        ShowAddinMessage(Localise(L"Nothing to export."), MB_OK);
        return S_OK;
    }
    CFileDialog dialog(FALSE, L".stl", Localise(L"Untitled"), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"STL File (*.stl)|*.stl||");
    const std::wstring title = Localise(L"Export");
    // The dialog structure keeps only the pointer, so the title string must live until DoModal
    // returns.
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return S_OK;
    const std::wstring path = dialog.GetPathName().GetString();
    // Filled when the file could not be written. If the export fails and this stays empty, the
    // general message with the support address is shown instead.
    std::wstring failure;
    if (!document->ExportSTL(path, mesh->GetMesh(), &failure))
    {
        // The file itself could not be written: its name and why, not a guess at the format.
        if (!failure.empty())
        {
            const std::wstring text =
                std::wstring(Localise(L"Failed to export the mesh:")) + L"\n" + path + L": " + failure;
            ShowAddinMessage(text.c_str(), MB_OK);
            return S_OK;
        }
        const std::wstring text =
            std::wstring(Localise(L"Failed to export the mesh.\nOne of the reason can be that the target file format "
                                  L"is not supported. Contact")) +
            L" " + kSupportAddress + L" " + Localise(L"for support");
        ShowAddinMessage(text.c_str(), MB_OK);
    }
    return S_OK;
}

HRESULT CZDForSW::OnUpdateExportMesh(long* status)
{
    SetStatus(status, IsActiveDocumentPart() && !GetCommandState(false) && GetTargetScan(false) ? kEnabled : kDisabled);
    return S_OK;
}

HRESULT CZDForSW::OnMeshInfo()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSwDocument* document = FindDocumentOfModel(GetActiveModel());
    if (!document)
        return S_OK;
    ISceneObject* target = GetTargetScan(true);
    if (!target)
        return S_OK;
    const std::wstring unit = document->GetLengthUnitString();
    // The subtraction is done in float, the type of the stored coordinates; only the resulting
    // extent is converted to the document unit.
    auto size = [document](const tAlignedBBox<float>& box, int axis) {
        const float extent[3] = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
        return document->GetLengthUnitConversionFactor(extent[axis]);
    };
    CString text;
    // Query is asked by class identifier and its answer is cast without a further check, so the
    // identifier and the cast must name the same class.
    if (auto* meshObject = static_cast<cMeshObject*>(target->Query(cMeshObject::ClassId)))
    {
        cMesh& mesh = *meshObject->GetMesh();
        const tAlignedBBox<float>& box = mesh.GetBoundingBox();
        // Converting 1.0 gives the bare factor, which AxisSizeDecimals needs to scale the float
        // gap into the same unit as the sizes shown.
        const double factor = document->GetLengthUnitConversionFactor(1.0);
        // The arguments are not checked against the format: each axis passes its decimals, its
        // size and the unit, in that order. A translation must keep the placeholders in the same
        // sequence.
        text.Format(WithSizePrecision(LocaliseFormat(L"Mesh Information\n\nNumber of points: %s\nNumber of "
                                                     L"triangles: %s\n\nDimensions\n"
                                                     L"DX: %.6f %s\nDY: %.6f %s\nDZ: %.6f %s\n ")),
                    GroupedCount(mesh.GetVertexCount()).c_str(), GroupedCount(mesh.GetTriangleCount()).c_str(),
                    AxisSizeDecimals(box, 0, factor), size(box, 0), unit.c_str(), AxisSizeDecimals(box, 1, factor),
                    size(box, 1), unit.c_str(), AxisSizeDecimals(box, 2, factor), size(box, 2), unit.c_str());
    }
    else if (auto* cloudObject = static_cast<cVectorPointCloudObject*>(target->Query(cVectorPointCloudObject::ClassId)))
    {
        cVectorPointCloud& cloud = *cloudObject->GetCloud();
        const tAlignedBBox<float>& box = cloud.GetCachedBox();
        const double factor = document->GetLengthUnitConversionFactor(1.0);
        text.Format(WithSizePrecision(LocaliseFormat(L"Point Cloud Information\n\nNumber of points: "
                                                     L"%s\n\nDimensions\nDX: %.6f %s\nDY: "
                                                     L"%.6f %s\nDZ: %.6f %s\n ")),
                    GroupedCount(cloud.GetCount()).c_str(), AxisSizeDecimals(box, 0, factor), size(box, 0),
                    unit.c_str(), AxisSizeDecimals(box, 1, factor), size(box, 1), unit.c_str(),
                    AxisSizeDecimals(box, 2, factor), size(box, 2), unit.c_str());
    }
    else
        return S_OK;
    ShowAddinMessage(text.GetString(), MB_ICONINFORMATION);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMeshInfo(long* status)
{
    // Asks for the target with the same argument as OnMeshInfo, so both agree on what can be
    // described. Unlike export, it does not require a part document.
    SetStatus(status, !GetCommandState(false) && GetTargetScan(true) ? kEnabled : kDisabled);
    return S_OK;
}

HRESULT CZDForSW::OnDeleteAll()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The question comes before anything is touched, so any answer but yes leaves the model as it
    // was.
    if (ShowAddinMessage(Localise(L"This will delete all scan data and cross sections. The file then can be open on a "
                                  L"system where ZYLDOR is not installed.\n\nDo you want to continue?"),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
        return S_OK;
    const CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return S_OK;
    // In an assembly the parts of the component tree are cleaned first, then the assembly's own
    // features below. Any other document goes straight to that last step.
    if (CComQIPtr<IAssemblyDoc> assembly(model); assembly)
        if (const CComPtr<IComponent2> root = GetRootComponent(model))
            CleanUpComponentTree(root);
    DeleteAddinFeatures(model);
    return S_OK;
}

// Walks the tree depth first. Only parts that have a controller are cleaned, but the children are
// visited in any case, so a subassembly leads on to the parts inside it.
void CZDForSW::CleanUpComponentTree(IComponent2* component)
{
    const CComPtr<IModelDoc2> model = GetComponentModel(component);
    if (CComQIPtr<IPartDoc> part(model); part && FindDocument(model))
        DeleteAddinFeatures(model);
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        CleanUpComponentTree(child);
}

HRESULT CZDForSW::OnUpdateDeleteAll(long* status)
{
    // Enabled even without a document, in which case OnDeleteAll returns after the question
    // without doing anything.
    SetStatus(status, kEnabled);
    return S_OK;
}

// Writes the one selected mesh and the current view to a temporary file and starts the stand-alone
// application on it. If the application is not installed, it offers the download page instead.
HRESULT CZDForSW::OnZYLDOR()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CComPtr<IModelDoc2> model = GetActiveModel();
    CComPtr<IDispatch> hostView;
    if (model)
        model->get_ActiveView(&hostView);
    if (!hostView)
        return S_OK;
    const std::wstring location = StandAloneLocation();
    if (location.empty())
    {
        if (ShowAddinMessage(
                Localise(L"ZYLDOR Freeform was not found on your system.\nDo you want to open your browser "
                         L"to download from the internet?"),
                MB_YESNO | MB_ICONINFORMATION) == IDYES)
            ShellExecuteW(nullptr, L"open", GetFreeformDownloadPageAddress(*theApp.GetSettings()).c_str(), nullptr,
                          nullptr, SW_SHOWMAXIMIZED);
        return S_OK;
    }
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    GetSelectedMeshObjects(meshes, features);
    // The same condition that OnUpdateZYLDOR uses to show the command: exactly one mesh, neither
    // none nor several.
    if (meshes.size() != 1)
        return S_OK;
    tMatrix34d view;
    if (CSwDocument* document = FindDocument(model))
        if (CDocView* docView = document->GetActiveDocView())
            docView->GetTransformation().GetMatrix(view);
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // Zero reports a failure, and a length above the limit means that the folder did not fit the
    // buffer; neither leaves a usable path.
    if (length == 0 || length > MAX_PATH)
        return S_OK;
    // The temporary folder comes with its trailing backslash, so the name is appended directly.
    // The name is the same for every hand-over.
    const std::wstring handOver = std::wstring(folder) + L"HVNMesh.zdm";
    // The application is started only after the file has been written successfully.
    if (!WriteHandOverFile(handOver, *meshes[0]->GetMesh(), view))
        return S_OK;
    // Quoted, so that a temporary folder with blanks reaches the application as one argument.
    const std::wstring parameters = L"\"" + handOver + L"\"";
    ShellExecuteW(nullptr, L"open", (location + L"zyldor.exe").c_str(), parameters.c_str(), location.c_str(),
                  SW_SHOWNORMAL);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateZYLDOR(long* status)
{
    // Outside a part, or while GetCommandState(false) answers true, the command is greyed out
    // without looking at the selection. In a part it is hidden unless exactly one mesh is
    // selected.
    if (!IsActiveDocumentPart() || GetCommandState(false))
    {
        SetStatus(status, kDisabled);
        return S_OK;
    }
    std::vector<cMeshObject*> meshes;
    std::vector<CComPtr<IFeature>> features;
    GetSelectedMeshObjects(meshes, features);
    SetStatus(status, meshes.size() == 1 ? kEnabled : kHidden);
    return S_OK;
}

// Imports the file's surfaces as one new body, into the current part or into a new one. The choice
// of part comes first, then the check of the file, and only then does the model change.
HRESULT CZDForSW::OpenZDNURBS(BSTR fileName)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const std::wstring path = ReadableOpenPath(fileName);
    // Empty means that the user has already been told, so no second message follows.
    if (path.empty())
        return S_OK;
    const CComPtr<ISldWorks> app = GetSldWorks(this);
    if (!app)
        return S_OK;
    // With no document open there is nothing to import into, so a new part is made without asking.
    bool newPart = !GetActiveModel();
    if (!newPart)
    {
        const CWnd* main = AfxGetMainWnd();
        const int answer = MessageBoxW(
            main != nullptr ? main->GetSafeHwnd() : nullptr,
            Localise(L"Do you want to import data into the current document or open as a new part document?\n\nPress "
                     L"YES to import into the current part, NO ot open as new part document or CANCEL to abort the "
                     L"import."),
            L"Open ZYLDOR Nurbs", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return S_OK;
        newPart = answer == IDNO;
    }
    if (newPart)
        NewPartFromDefaultTemplate(app);
    // Read again, because a new part may have become active. The test for a part then catches both
    // a creation that failed and a yes given while an assembly or a drawing was active.
    const CComPtr<IModelDoc2> model = GetActiveModel();
    const CComQIPtr<IPartDoc> part(model);
    if (!part)
    {
        ShowAddinMessage(Localise(kCannotCreatePart), MB_ICONINFORMATION);
        return S_OK;
    }

    // The whole file is checked before the part is touched: a damaged one adds nothing.
    std::vector<cImageMem> surfaces;
    switch (ReadZDNurbsFile(std::filesystem::path(path), 0.001, surfaces))
    {
    case eZDNurbsRead::Read:
        break;
    case eZDNurbsRead::CannotOpen:
        ShowAddinMessage(Localise(L"Failed to open the file. Check if it is protected."), MB_OK);
        return S_OK;
    case eZDNurbsRead::WrongFormat:
        ShowAddinMessage(Localise(L"Wrong file format."), MB_ICONINFORMATION);
        return S_OK;
    case eZDNurbsRead::Damaged:
        ShowAddinMessage(Localise(L"The file is damaged: no surface was imported."), MB_ICONINFORMATION);
        return S_OK;
    }

    const int count = static_cast<int>(surfaces.size());
    cZDWDialogProcessInterface progress(app);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Open ZYLDOR Nurbs"));
    progress.SetRange(0, count);
    CComPtr<IDispatch> made;
    part->CreateNewBody(&made);
    const CComQIPtr<IBody2> body(made);
    // Without a body the loop is skipped, but the progress window is still closed. The loop must
    // keep having no early return, so that End always matches Begin.
    for (int i = 0; i < count && body; ++i)
    {
        // The message counts from 1 and the position from 0: for three surfaces the last pass
        // shows 3 of 3 at position 2.
        progress.SetMessage(0, L"%ls", LocaliseCounts(L"Importing surface %d of %d", {i + 1, count}).c_str());
        progress.SetPosition(i);
        ImportZDNurbsFile(body, surfaces[static_cast<std::size_t>(i)], tMatrix34d());
    }
    progress.End();
    if (body)
    {
        VARIANT_BOOL built = VARIANT_FALSE;
        // Called once, after all surfaces have been added, because it builds the body from the
        // complete set.
        body->CreateBoundaryRep(&built);
    }
    model->ShowNamedView2(CComBSTR(L"*Isometric"), -1);
    model->ViewZoomtofit2();
    return S_OK;
}

// Does not ask where to import, unlike OpenZDNURBS: the point cloud goes into a new part even when
// another part is open.
HRESULT CZDForSW::OpenE57(BSTR fileName)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const std::wstring path = ReadableOpenPath(fileName);
    if (path.empty())
        return S_OK;
    const CComPtr<ISldWorks> app = GetSldWorks(this);
    if (!app)
        return S_OK;
    NewPartFromDefaultTemplate(app);
    const CComPtr<IModelDoc2> model = GetActiveModel();
    // Checks what is active after the creation, since the call above reports no result that is
    // used here.
    if (!model || !CComQIPtr<IPartDoc>(model))
    {
        ShowAddinMessage(Localise(kCannotCreatePart), MB_ICONINFORMATION);
        return S_OK;
    }
    if (CSwDocument* document = FindDocumentOfModel(model))
        document->ImportFile(path, false, true);
    return S_OK;
}
