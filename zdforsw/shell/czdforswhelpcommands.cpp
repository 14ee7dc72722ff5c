// The commands behind the two flyouts and the information and help buttons: "Tools" and
// "Example Files" (their items), the five example parts, "Online Tutorials", "User Manual",
// "Check for Update", "Settings" and "About".
#include "appservices/localise.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/shell.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/dialogs/caboutdialog.h"
#include "zdforsw/dialogs/csettingsdialog.h"
#include "zdforsw/shell/commandstate.h"
#include "zdforsw/shell/csettingsdocumentaccess.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"
#include "zdforsw/updates/csoftwareupdateschecker.h"
#include "zdforsw/updates/updateendpoints.h"

#include <cstdio>
#include <iterator>
#include <span>

namespace
{

// Carries out the clicks on the two flyouts and on the help, update, settings and about buttons,
// and tells the host when they can be used. The item tables hold method names as text; FillFlyout
// passes them to the host, which calls the add-in back by those names, so a renamed method has to
// be renamed in its table too. The example handlers all run through ImportExampleFile, which makes
// sure a model and its document object exist before it reads the file. Click handlers return S_OK
// whatever happened, so a failure reaches the user through a message box or not at all.
constexpr const wchar_t* kTitle = L"ZYLDOR";
// FillFlyout finds the group by this number, so it has to equal the user id the flyout was created
// with.
constexpr long kToolsFlyout = 99;
constexpr long kExamplesFlyout = 98;
// Joined to the module directory in OnHelpPDF. It is an HTML page in spite of that method's name,
// so the shell opens it in the program set for such pages.
constexpr const wchar_t* kUserManual = L"ZYLDOR Quick User Manual.html";

// One row of a flyout. Name and hint are the texts given to Localise as keys, while callback and
// enable go to the host untranslated.
struct stFlyoutItem
{
    const wchar_t* name;
    const wchar_t* hint;
    const wchar_t* callback;
    const wchar_t* enable;
    // Index into the flyout's pictures. Rows may share one, as Reduce Noise and Auto colorize do
    // with 30.
    long image;
};

// The rows are added from top to bottom. The first four callbacks open one and the same page, each
// in a mode of its own.
constexpr stFlyoutItem kToolsItems[] = {
    {L"Decimate", L"Reduce the number of polygons in the mesh", L"OnDecimate", L"OnUpdateDecimate", 6},
    {L"Reduce Noise", L"Reduce the noise caused by the scanner", L"OnSmoothMesh", L"OnUpdateSmoothMesh", 30},
    {L"Scale", L"Scale the preselected mesh", L"OnScale", L"OnUpdateScale", 32},
    {L"Unroll", L"Converts rotational surface in 2D based no a selected cylindrical surface", L"OnUnroll",
     L"OnUpdateUnroll", 31},
    {L"Flip normals", L"Flips the orientation of the mesh", L"OnFlipNormals", L"OnUpdateFlipNormals", 7},
    {L"Auto colorize", L"Sets unique color for every mesh in the scene", L"OnAutoColorize", L"OnUpdateAutoColorize",
     30},
};

// One enable method serves all five examples, as they need the same state; a further example needs
// only its own callback.
constexpr const wchar_t* kExampleEnable = L"OnUpdateExampleBasicPart";
constexpr stFlyoutItem kExampleItems[] = {
    {L"Basic part", L"Suitable for contructing your first parametric model", L"OnExampleBasicPart", kExampleEnable, 30},
    {L"Bearing Housing", L"Exercise to reconstruct another prismatic part", L"OnExampleBearingHousing", kExampleEnable,
     30},
    {L"Machine Part", L"Exercise to reconstruct another prismatic part", L"OnExampleMachinePart", kExampleEnable, 30},
    {L"Impeller", L"Exercise to reconstruct revolved and fit surfaces", L"OnExampleImpeller", kExampleEnable, 30},
    {L"Y shape holder", L"Test the autosurface command", L"OnExampleYHolder", kExampleEnable, 30},
};

// The flyout is asked for anew each time: the add-in keeps no flyout object, and the items are
// translated in the current language.
void FillFlyout(ICommandManager* manager, long userId, std::span<const stFlyoutItem> items)
{
    CComPtr<IFlyoutGroup> flyout;
    // Without a manager, or with an id that yields no group, nothing is filled and the caller
    // still returns S_OK.
    if (!manager || FAILED(manager->GetFlyoutGroup(userId, &flyout)) || !flyout)
        return;
    VARIANT_BOOL removed = VARIANT_FALSE;
    // The group outlives this call, so it is emptied first; otherwise a second opening of Tools
    // would list its six items twice.
    flyout->RemoveAllCommandItems(&removed);
    for (const stFlyoutItem& item : items)
    {
        long id = 0;
        flyout->AddCommandItem(CComBSTR(Localise(item.name)), CComBSTR(Localise(item.hint)), item.image,
                               CComBSTR(item.callback), CComBSTR(item.enable), &id);
    }
}

// Gives null when MFC knows no main window; the message boxes then appear without an owner.
HWND MainWindow()
{
    const CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// The file version is packed two numbers to a 32-bit word. With most 0x00020005 and least
// 0x00030011 the result is 2, 5, 3, 0: the low half of least is left out and the fourth number is
// set to 0, so it plays no part in the update check.
tSoftwareVersion ModuleVersion()
{
    std::uint32_t most = 0;
    std::uint32_t least = 0;
    if (!GetModuleFileVersion(most, least))
        return {};
    return {static_cast<std::uint16_t>(most >> 16), static_cast<std::uint16_t>(most & 0xFFFF),
            static_cast<std::uint16_t>(least >> 16), 0};
}

// The monitor API of newer systems does not exist here: the screen's logical resolution is the
// effective one.
double DisplayScale()
{
    // A null window asks for the context of the whole screen. It has to be given back with
    // ReleaseDC, which is done before the value is used.
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return 1.0;
    // 96 dots per inch count as scale 1, so 144 gives 1.5. A missing context or a value of 0 falls
    // back to 1.0.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

} // namespace

// Imports a sample lying beside the module into the active model, or into a new part when no model
// is open. The steps depend on each other: the import is a method of the document object, and that
// object is found through the model. Only a failed import is reported; the earlier exits are
// silent.
void CZDForSW::ImportExampleFile(const wchar_t* fileName)
{
    // Makes this module's MFC state the current one until the method returns, so that MFC looks
    // for resources here and not in the host's executable.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CComPtr<ISldWorks> app = GetSldWorks(this);
    if (!app)
        return;
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
    {
        // The new part is picked up by asking for the active model again; if it is still null, no
        // part was made.
        NewPartFromDefaultTemplate(app);
        model = GetActiveModel();
        if (!model)
            return;
    }
    // The name is appended without a separator, so the directory has to end in one.
    const std::wstring path = GetModuleDirectory() + fileName;
    CSwDocument* document = FindDocumentOfModel(model);
    // A model can be active without a document object of ours, as a part made just above may be.
    // AttachDocument is followed by a second lookup, which also shows whether attaching worked.
    if (!document)
    {
        AttachDocument(model);
        document = FindDocumentOfModel(model);
        if (!document)
            return;
    }
    if (!document->ImportFile(path, true, false))
        MessageBoxW(MainWindow(), Localise(L"Failed to import mesh."), kTitle, MB_OK);
}

HRESULT CZDForSW::OnExampleBasicPart()
{
    ImportExampleFile(L"basic_part.stl");
    return S_OK;
}

HRESULT CZDForSW::OnExampleBearingHousing()
{
    ImportExampleFile(L"bearinghousing.stl");
    return S_OK;
}

HRESULT CZDForSW::OnExampleMachinePart()
{
    ImportExampleFile(L"machine_part.stl");
    return S_OK;
}

HRESULT CZDForSW::OnExampleImpeller()
{
    ImportExampleFile(L"impeller.stl");
    return S_OK;
}

HRESULT CZDForSW::OnExampleYHolder()
{
    ImportExampleFile(L"yholder.stl");
    return S_OK;
}

HRESULT CZDForSW::OnUpdateExampleBasicPart(long* status)
{
    return SetCommandState(status,
                           IsActiveDocumentPart() && !GetCommandState(false) ? kCommandEnabled : kCommandDisabled);
}

HRESULT CZDForSW::OnMeshTools()
{
    FillFlyout(m_iCmdMgr, kToolsFlyout, kToolsItems);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateMeshTools(long* status)
{
    // Casting a null target gives null, so no target and a point cloud as target both disable the
    // flyout.
    return SetCommandState(status, IsActiveDocumentPart() && !GetCommandState(false) &&
                                           dynamic_cast<cMeshObject*>(GetTargetScan(true)) != nullptr
                                       ? kCommandEnabled
                                       : kCommandDisabled);
}

HRESULT CZDForSW::OnExampleFiles()
{
    FillFlyout(m_iCmdMgr, kExamplesFlyout, kExampleItems);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateExampleFiles(long* status)
{
    // Stays null when no sketch is being edited. An open sketch disables this button, a condition
    // the items' own enable method does not have.
    CComPtr<ISketch> sketch;
    GetActiveSketch(sketch);
    return SetCommandState(status, IsActiveDocumentPart() && !GetCommandState(false) && !sketch ? kCommandEnabled
                                                                                                : kCommandDisabled);
}

HRESULT CZDForSW::OnTutorials()
{
    // Put together at each click, from the settings and language code as they stand at that
    // moment.
    const std::wstring address = GetTutorialsAddress(*theApp.GetSettings(), theApp.m_LanguageCode);
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateTutorials(long* status) { return SetCommandState(status, kCommandEnabled); }

HRESULT CZDForSW::OnHelpPDF()
{
    const std::wstring path = GetModuleDirectory() + kUserManual;
    // No owner: the desktop's.
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateHelpPDF(long* status) { return SetCommandState(status, kCommandEnabled); }

HRESULT CZDForSW::OnCheckforUpdate()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const std::wstring address = GetUpdateCheckAddress(*theApp.GetSettings());
    // The outcome comes back as the return value, so the click waits here until the check has
    // ended.
    switch (cSoftwareUpdatesChecker().CheckVersion(address.c_str(), ModuleVersion()))
    {
    case cSoftwareUpdatesChecker::eOutcome::Newer:
        if (MessageBoxW(MainWindow(),
                        Localise(L"A new version of the software is available. ZYLDOR will open your default browser "
                                 L"to download the new version. \nDo you want to continue?"),
                        kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            const std::wstring page = GetDownloadPageAddress(*theApp.GetSettings());
            ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
        break;
    case cSoftwareUpdatesChecker::eOutcome::NotNewer:
        MessageBoxW(MainWindow(), Localise(L"You have the latest version."), kTitle, MB_OK);
        break;
    // Differs from Unknown: here the server was reached but gave no version to compare.
    case cSoftwareUpdatesChecker::eOutcome::NoVersion:
        MessageBoxW(MainWindow(),
                    Localise(L"The update check failed: the update server offers no version information. Try again "
                             L"later."),
                    kTitle, MB_OK);
        break;
    case cSoftwareUpdatesChecker::eOutcome::Unknown:
        // Nobody answered: saying the version is the latest would be a guess.
        MessageBoxW(MainWindow(),
                    Localise(L"The update server could not be reached. Check your internet connection and try "
                             L"again."),
                    kTitle, MB_OK);
        break;
    }
    return S_OK;
}

HRESULT CZDForSW::OnUpdateCheckforUpdate(long* status) { return SetCommandState(status, kCommandEnabled); }

HRESULT CZDForSW::OnSettings()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Declared before the dialog that gets its address, so it is destroyed after the dialog.
    CSettingsDocumentAccess documents(*this);
    CSettingsDialog dialog(&documents);
    // Has to be set before DoModal, which creates the window and returns only when it is closed.
    dialog.m_DisplayScale = DisplayScale();
    // The point budget is stored only on OK; leaving the dialog any other way skips this step.
    if (dialog.DoModal() == IDOK)
        StoreSettingsPointBudget(dialog.m_PointBudget, &documents);
    return S_OK;
}

HRESULT CZDForSW::OnUpdateSettings(long* status) { return SetCommandState(status, kCommandEnabled); }

HRESULT CZDForSW::OnAbout()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const tSoftwareVersion version = ModuleVersion();
    wchar_t line[64] = {};
    // The longest text, "version: 65535.65535.65535", has 26 characters and fits the buffer with
    // its end mark.
    std::swprintf(line, std::size(line), L"version: %d.%d.%d", version[0], version[1], version[2]);
    CAboutDialog dialog(AfxGetMainWnd());
    // The joined string lives only until the end of this statement, so the member has to hold its
    // own copy.
    dialog.m_FirstText = (std::wstring(L"ZYLDOR for SOLIDWORKS\n") + line + L"\n").c_str();
    dialog.m_SecondText = L"Copyright (c) NELMAR Ltd. All rights reserved.\nhttps://www.zyldor.example";
    dialog.DoModal();
    return S_OK;
}

HRESULT CZDForSW::OnUpdateAbout(long* status) { return SetCommandState(status, kCommandEnabled); }
