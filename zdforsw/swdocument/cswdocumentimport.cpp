// Scan import into the document: the dispatch by extension, the triangle-mesh formats (STL, PLY,
// OBJ) with their units dialog, and the finishing of a new mesh object. The scanner formats are in
// cswdocumentpointcloudimport.cpp.
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/readerreasons.h"
#include "appservices/localise.h"
#include "appservices/localisedformat.h"
#include "platform/mfc/modulestate.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/izdimportoptions.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

namespace
{

// Section and value name of the centring preference, which ImportFile reads and ImportMeshFile
// writes back. Renaming either one loses the stored choice, and imports start again from 1.
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kCentrePreference = L"CenterPointCloudToOrigin";

// The file name of a path, its extension kept, as a message names the file.
std::wstring ImportedFileName(const std::wstring& path)
{
    // Both separators count: C:\scans\part.stl is cut after index 8 and gives part.stl. A path
    // without a separator comes back whole, and one that ends in a separator gives an empty name.
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Just the path's side is folded to upper case, so upper must be passed in capitals and with its
// dot: .Stl matches L".STL" but would not match L".stl".
bool SameExtension(const std::wstring& extension, const wchar_t* upper)
{
    const std::size_t length = std::char_traits<wchar_t>::length(upper);
    if (extension.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::towupper(extension[i]) != static_cast<wint_t>(upper[i]))
            return false;
    return true;
}

} // namespace

// Each importer returns an outcome of three parts: result goes back to the caller, completed
// decides whether the selection is cleared, and told says whether the user has seen a message. A
// cancelled dialog gives {true, false}: no failure, and the selection stays. told is not written
// when the path has no extension, so the caller sets it beforehand.
bool CSwDocument::ImportFile(const std::wstring& path, bool silent, bool fromHostOpen, bool* told)
{
    const std::wstring extension = ImportExtension(path);
    if (extension.empty())
        return false;
    const std::wstring unitName = GetLengthUnitString();

    const cRegistrySettings& settings = *theApp.GetSettings();
    // The 1 is the default for a setting not stored yet. It is written back at once, so that later
    // imports find a value.
    std::int32_t centrePreference = 1;
    if (!settings.GetInt(kPreferences, kCentrePreference, centrePreference))
        settings.SetInt(kPreferences, kCentrePreference, centrePreference);

    // No branch: the selection is cleared and the import fails.
    stImportOutcome outcome{false, true};
    if (SameExtension(extension, L".E57"))
        outcome = ImportE57File(path, silent, fromHostOpen);
    else if (SameExtension(extension, L".PTX"))
        outcome = ImportPTXFile(path, centrePreference);
    else if (SameExtension(extension, L".STL") || SameExtension(extension, L".PLY") ||
             SameExtension(extension, L".OBJ"))
        outcome = ImportMeshFile(path, extension, unitName, centrePreference, silent);
    else if (SameExtension(extension, L".HVN"))
        outcome = ImportBackupFile(path);
    if (outcome.completed && m_iModel)
        m_iModel->ClearSelection2(VARIANT_TRUE);
    if (told)
        *told = outcome.told;
    return outcome.result;
}

CSwDocument::stImportOutcome CSwDocument::ImportMeshFile(const std::wstring& path, const std::wstring& extension,
                                                         const std::wstring& unitName, std::int32_t centrePreference,
                                                         bool silent)
{
    // Makes MFC take resources such as dialogs from this module until the function returns, so it
    // stands before anything that may open a window.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    stMeshImportOptions options;
    options.mapZToY = GetRememberedMapZToY() != 0;
    options.centre = !silent && centrePreference > 0;
    const bool isSTL = SameExtension(extension, L".STL");
    // A silent STL import goes without the dialog and runs on the options as set above; PLY and
    // OBJ ask even when silent.
    if (!(isSTL && silent))
    {
        if (!m_pAddin || !m_pAddin->GetImportOptions().AskMeshImportOptions(unitName, options))
            return {true, false};
    }
    // Stored before the read, because PrepareImportedMesh below is given the remembered value and
    // not options.mapZToY.
    SetRememberedMapZToY(options.mapZToY ? 1 : 0);
    const bool centre = options.centre;
    // A silent import leaves the preference alone: its options start with centre off, and storing
    // that would switch centring off for later imports too.
    if (!silent)
        theApp.GetSettings()->SetInt(kPreferences, kCentrePreference, centre ? 1 : 0);
    const float scale = static_cast<float>(options.scale);

    CWaitCursor wait;
    cZDWDialogProcessInterface progress(m_iSldWorks);
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Loading mesh ..."));
    cMesh* mesh = object->GetMesh();
    bool read = false;
    std::string reason;
    if (isSTL)
    {
        cSTLFile stl;
        read = stl.ImportSTLFile(mesh, path.c_str(), &progress);
        reason = stl.GetError();
    }
    else if (SameExtension(extension, L".PLY"))
    {
        cPLYFile ply;
        read = ply.ImportPLYFile(mesh, path.c_str(), &progress);
        reason = ply.GetError();
    }
    else
        read = ImportOBJFile(mesh, path.c_str(), &progress, &reason);
    progress.End();
    // The message is tried only when not silent, and its return value becomes told, so a reader
    // that gave no reason leaves told false. What was read so far is dropped with the unique_ptr.
    if (!read)
        return {false, false, !silent && SayImportRefused(path, reason)};
    // A file read whole may still hold nothing to work on: no feature is made for it.
    if (mesh->GetTriangleCount() == 0)
    {
        if (!silent)
            SayNothingImported(path, L"%ls holds no triangles, so nothing was imported.");
        return {true, false};
    }
    PrepareImportedMesh(*mesh, scale, GetRememberedMapZToY() != 0, centre);
    // Ownership passes with the call: object is empty afterwards, and mesh must not be used again,
    // since a failed finish has deleted the object.
    const bool finished = FinishImportedMesh(object.release(), path);
    return {finished, finished};
}

bool CSwDocument::FinishImportedMesh(cMeshObject* object, const std::wstring& path)
{
    std::unique_ptr<cMeshObject> owned(object);
    if (!m_Scene.AddObject(object))
        return false;
    m_Scene.ApplySceneDrawOptions(object);
    const CComPtr<IFeature> feature = CreateMeshMacroFeature(object, ImportedScanName(path));
    if (!feature)
    {
        // Taken out of the scene before owned deletes it on return, or the scene would be left
        // pointing at a deleted object.
        m_Scene.TakeBack(object);
        return false;
    }
    // From here the scene owns the mesh. This comes only once the feature exists, as the early
    // returns above count on owned to delete the object.
    owned.release();
    m_Scene.SetFeature(object, std::make_shared<cHostSceneFeature>(feature));
    object->InvalidateStatus();
    ShowImportedScans();
    return true;
}

bool CSwDocument::SayImportRefused(const std::wstring& path, const std::string& reason)
{
    // Without a reason no message is shown, and false lets the caller report that the user has not
    // been told.
    if (reason.empty())
        return false;
    CString text;
    text.Format(LocaliseFormat(L"%ls cannot be imported: %ls."), ImportedFileName(path).c_str(),
                WideFromUtf8(PrintableReason(reason).c_str()).c_str());
    ShowMessage(text.GetString(), swMbInformation, swMbOk);
    return true;
}

void CSwDocument::SayImportedInPart(const std::wstring& path, const std::string& reason)
{
    CString text;
    text.Format(LocaliseFormat(L"%ls is damaged (%ls): what could be read of it was imported."),
                ImportedFileName(path).c_str(), WideFromUtf8(PrintableReason(reason).c_str()).c_str());
    ShowMessage(text.GetString(), swMbWarning, swMbOk);
}

// format must hold exactly one %ls, since the file name is the only argument passed to it.
void CSwDocument::SayNothingImported(const std::wstring& path, const wchar_t* format)
{
    CString text;
    text.Format(LocaliseFormat(format), ImportedFileName(path).c_str());
    ShowMessage(text.GetString(), swMbInformation, swMbOk);
}

void CSwDocument::ShowImportedScans()
{
    tAlignedBBox<float> box;
    GetBoundingBox(box);
    UpdateHostGraphicsBox(box);
    if (!m_iModel)
        return;
    // With -1 as the view number the host goes by the view's name. The new box is handed over
    // above, ahead of the zoom that has to take in the scan.
    m_iModel->ShowNamedView2(CComBSTR(L"*Isometric"), -1);
    m_iModel->ViewZoomtofit2();
}
