/*
 * Edits scene colours and application preferences in one modal dialog. Opening loads the members
 * from the application object and the registry, then pushes them to the controls. Colour commands
 * find the table entry behind the selected list item, change it in place, bring the swatch and
 * list into line and apply the result to the edited scene. OK reads the controls back, writes the
 * settings and asks for a restart where one is needed. The point budget goes through a separate
 * function that the caller runs afterwards.
 */
#include "zdforsw/dialogs/csettingsdialog.h"

#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/application/languagetable.h"
#include "zdforsw/common/dialogtemplates.h"
#include "zdforsw/dialogs/colourchooser.h"
#include "zdforsw/dialogs/isettingsdocumentaccess.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kTitle = L"ZYLDOR";

enum eControl : int
{
    kColourList = 16001,
    kColourSwatch = 16002,
    kDefaultColour = 16003,
    kAllToDefaults = 16004,
    kTriangleThreshold = 1103,
    kPointBudget = 1104,
    kLanguage = 215,
    kHideMeshes = 223,
    kHardwareRendering = 222,
    kOpenGLInfo = 212,
    kHostBuffers = 214,
    kWarningAlign = 224,
    kKeepBackup = 225,
};

// The highest language index with a language of its own; index 0 is always offered.
constexpr std::uint32_t kLastLanguageIndex = 15;
constexpr std::int32_t kDefaultsTriangleThreshold = 500000;
constexpr std::uint32_t kDefaultsPointBudget = 10000000;
constexpr std::uint32_t kMinimumPointBudget = 1000;

std::int32_t Flag(bool on) { return on ? 1 : 0; }

// Linear search by id. The pointer leads into the table itself, so writing through it changes the
// scene's colours; null means that no entry has this id.
cColourTable::stColourItem* FindItem(cColourTable& table, std::uint32_t id)
{
    for (std::size_t i = 0; i < table.GetItemCount(); ++i)
        if (table.GetItem(i).id == id)
            return &table.GetItem(i);
    return nullptr;
}

} // namespace

// Scales the height the base class works out and drops the fraction: 13 at a scale of 1.5 becomes
// 19. m_Scale refers to the dialog's m_DisplayScale, so a value the caller sets after construction
// still counts if it is there before the items are measured.
void CSettingsDialog::cColourList::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    CListBoxColorPickerST::MeasureItem(item);
    item->itemHeight = static_cast<UINT>(item->itemHeight * m_Scale);
}

// Edits the dialog's own scene unless the document access supplies an active one. The choice is
// made once, here, and holds for the dialog's whole life.
CSettingsDialog::CSettingsDialog(ISettingsDocumentAccess* documents, CWnd* parent)
    : CDialog(kSettingsDialogTemplate, parent), m_OwnScene(theApp.GetSettings()), m_pDocuments(documents),
      m_pEditedScene(&m_OwnScene)
{
    RegisterDialogTemplates();
    if (m_pDocuments != nullptr)
        if (cScene* active = m_pDocuments->GetActiveScene())
            m_pEditedScene = active;
    AddNotifyHandler(kColourList, LBN_SELCHANGE, [this] { ShowSelectedColour(); });
    AddNotifyHandler(kColourList, LBN_DBLCLK, [this] { ChooseSelectedColour(); });
    AddCommandHandler(kColourSwatch, [this] { ChooseSelectedColour(); });
    AddCommandHandler(kDefaultColour, [this] { ResetSelectedColour(); });
    AddCommandHandler(kAllToDefaults, [this] { AllToDefaults(); });
    AddCommandHandler(kOpenGLInfo, [this] { ShowOpenGLReport(); });
    // These two clicks only copy the controls into the members; nothing is stored until OK.
    AddCommandHandler(kHostBuffers, [this] { UpdateData(TRUE); });
    AddCommandHandler(kKeepBackup, [this] { UpdateData(TRUE); });
}

void CSettingsDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kColourList, m_ColourList);
    DDX_Control(pDX, kColourSwatch, m_ColourSwatch);
    DDX_Control(pDX, kLanguage, m_LanguageList);
    DDX_Text(pDX, kTriangleThreshold, m_TriangleThreshold);
    DDX_Check(pDX, kHostBuffers, m_UseHostBuffers);
    DDX_Check(pDX, kHardwareRendering, m_HardwareRendering);
    DDX_Check(pDX, kHideMeshes, m_HideMeshes);
    DDX_Text(pDX, kPointBudget, m_PointBudget);
    DDX_Check(pDX, kWarningAlign, m_WarningAlign);
    DDX_Check(pDX, kKeepBackup, m_KeepBackup);
}

BOOL CSettingsDialog::OnInitDialog()
{
    // Must come first: its data exchange binds the list, swatch and language controls that the
    // fill methods below use.
    CDialog::OnInitDialog();
    FillColourList();

    const cRegistrySettings& settings = *theApp.GetSettings();
    m_PointBudget = static_cast<std::uint32_t>(theApp.GetPointsBudget());
    settings.GetInt(kPreferences, L"MaxTrianglesForFlatShading", m_TriangleThreshold);
    m_UseHostBuffers = Flag(theApp.m_UseHostBuffers);
    m_HardwareRendering = Flag(theApp.m_HardwareRendering);
    m_HideMeshes = Flag(theApp.m_HideMeshesWhenSketching);
    m_KeepBackup = Flag(theApp.m_SaveExternalFiles);
    std::int32_t warning = 1;
    settings.GetInt(kPreferences, L"WarningAlignMesh", warning);
    // A stored value of 1 or more counts as on, 0 or a negative one as off.
    m_WarningAlign = Flag(warning >= 1);
    // The base call already sent the members to the controls, but with their values from before
    // this loading, so they are sent again.
    UpdateData(FALSE);

    // The host-buffers switch is not offered: it changes only through the registry.
    GetDlgItem(kHostBuffers)->ShowWindow(SW_HIDE);
    FillLanguageList();
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void CSettingsDialog::FillColourList()
{
    const cColourTable& table = m_pEditedScene->GetColourTable();
    for (std::size_t i = 0; i < table.GetItemCount(); ++i)
    {
        const cColourTable::stColourItem& item = table.GetItem(i);
        const int index = m_ColourList.AddString(item.label.c_str(), item.current);
        // The id ties a list item to its table entry, so later lookups do not depend on the list
        // having the table's order.
        m_ColourList.SetItemData(index, item.id);
    }
    m_ColourList.SetCurSel(0);
    m_ColourList.Invalidate(TRUE);
    ShowSelectedColour();
}

// Builds m_Languages and the combo box in the same order, so a selection indexes both. Languages
// that are not available are left out, so a position can differ from the language index: with 1
// missing and 2 present, language 2 is entry 1. Entry 0 is there in any case, which lets OnOK fall
// back to it.
void CSettingsDialog::FillLanguageList()
{
    m_CurrentLanguageCode = theApp.m_LanguageCode;
    m_Languages.clear();
    for (std::uint32_t index = 0; index <= kLastLanguageIndex; ++index)
        if (index == 0 || IsLanguageAvailable(theApp, index))
            m_Languages.push_back(
                {GetLanguageCode(theApp, index), GetLanguageName(theApp, index), static_cast<std::int32_t>(index)});
    // No language chosen yet ("none") is English, the language of index 0.
    const auto current = std::find_if(m_Languages.begin(), m_Languages.end(), [this](const stLanguageEntry& entry) {
        return entry.code == m_CurrentLanguageCode;
    });
    m_InitialLanguageEntry = current == m_Languages.end() ? 0 : static_cast<int>(current - m_Languages.begin());
    for (const stLanguageEntry& entry : m_Languages)
        m_LanguageList.AddString(entry.name.c_str());
    m_LanguageList.SetCurSel(m_InitialLanguageEntry);
}

cColourTable::stColourItem* CSettingsDialog::SelectedColourItem()
{
    const int selection = m_ColourList.GetCurSel();
    if (selection < 0)
        return nullptr;
    return FindItem(m_pEditedScene->GetColourTable(), static_cast<std::uint32_t>(m_ColourList.GetItemData(selection)));
}

void CSettingsDialog::ShowSelectedColour()
{
    const cColourTable::stColourItem* item = SelectedColourItem();
    if (item == nullptr)
    {
        m_ColourSwatch.SetColor(RGB(0, 0, 0));
        return;
    }
    m_ColourSwatch.SetColor(item->current);
    // Does nothing when the list item already has this colour, as after an ordinary change of
    // selection.
    m_ColourList.SetColor(m_ColourList.GetCurSel(), item->current, TRUE);
}

void CSettingsDialog::ChooseSelectedColour()
{
    cColourTable::stColourItem* item = SelectedColourItem();
    if (item == nullptr)
        return;
    const std::optional<COLORREF> chosen = ChooseColour(item->current, this);
    if (!chosen)
        return;
    // The table entry has to change before ApplyColours, which makes the scene take up its table's
    // colours.
    item->current = *chosen;
    m_ColourSwatch.SetColor(*chosen);
    m_ColourList.SetColor(m_ColourList.GetCurSel(), *chosen, TRUE);
    ApplyColours();
}

void CSettingsDialog::ResetSelectedColour()
{
    cColourTable::stColourItem* item = SelectedColourItem();
    if (item == nullptr)
        return;
    item->current = item->defaultColour;
    m_ColourSwatch.SetColor(item->current);
    m_ColourList.SetColor(m_ColourList.GetCurSel(), item->current, TRUE);
    ApplyColours();
}

void CSettingsDialog::AllToDefaults()
{
    // Only the three fields change: what the user set in the other controls stays.
    m_TriangleThreshold = kDefaultsTriangleThreshold;
    m_HideMeshes = 1;
    m_PointBudget = kDefaultsPointBudget;
    // Written control by control, because UpdateData(FALSE) would also overwrite edits that have
    // not been read yet. The controls must hold the new values before ApplyColours below, whose
    // UpdateData(TRUE) reads them back into the members.
    SetDlgItemText(kTriangleThreshold, std::to_wstring(m_TriangleThreshold).c_str());
    SetDlgItemText(kPointBudget, std::to_wstring(m_PointBudget).c_str());
    if (auto* hide = dynamic_cast<CButton*>(GetDlgItem(kHideMeshes)))
        hide->SetCheck(BST_CHECKED);

    cColourTable& table = m_pEditedScene->GetColourTable();
    for (int index = 0; index < m_ColourList.GetCount(); ++index)
        if (cColourTable::stColourItem* item =
                FindItem(table, static_cast<std::uint32_t>(m_ColourList.GetItemData(index))))
        {
            item->current = item->defaultColour;
            // No repaint per item; the Invalidate after the loop redraws the list once.
            m_ColourList.SetColor(index, item->current, FALSE);
        }
    ShowSelectedColour();
    m_ColourList.Invalidate(TRUE);
    ApplyColours();
}

// Shared last step of the colour commands. It also reads the other controls into the members, then
// has the edited scene apply its colours and redraws the document if one is active. With no
// document the scene is still updated.
void CSettingsDialog::ApplyColours()
{
    UpdateData(TRUE);
    m_pEditedScene->ApplyColours();
    if (m_pDocuments != nullptr && m_pDocuments->HasActiveDocument())
        m_pDocuments->RedrawActiveDocument();
}

void CSettingsDialog::ShowOpenGLReport()
{
    if (m_pDocuments == nullptr || !m_pDocuments->HasActiveDocument())
    {
        MessageBox(Localise(L"You must have open part document to get this function"), kTitle, MB_OK);
        return;
    }
    std::wstring report;
    // A false answer shows no message, whatever the report holds.
    if (m_pDocuments->ReportActiveViewOpenGL(report))
        MessageBox(report.c_str(), kTitle, MB_OK);
}

// Stores everything but the point budget, which stays in its member for the caller. A field that
// cannot be read keeps the dialog open with nothing stored.
void CSettingsDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const cRegistrySettings& settings = *theApp.GetSettings();
    bool restart = false;

    // No selection (-1) becomes entry 0.
    const int selected = std::max(0, m_LanguageList.GetCurSel());
    const stLanguageEntry& language = m_Languages[static_cast<std::size_t>(selected)];
    // Comparing positions matters when the current code is not in the list: entry 0 is shown then,
    // and OK without a new choice must neither store its code nor ask for a restart.
    if (selected != m_InitialLanguageEntry && language.code != m_CurrentLanguageCode)
    {
        restart = true;
        settings.SetString(L"Language", L"Current", language.code.c_str());
    }

    m_pEditedScene->GetColourTable().SaveColours();
    settings.SetInt(kPreferences, L"MaxTrianglesForFlatShading", m_TriangleThreshold);
    settings.SetInt(kPreferences, L"WarningAlignMesh", Flag(m_WarningAlign != 0));

    theApp.m_SaveExternalFiles = m_KeepBackup != 0;
    settings.SetInt(kPreferences, L"SaveExternalFilesEx", Flag(theApp.m_SaveExternalFiles));

    // Stored only when it differs from the running value, since a change also asks for a restart.
    // The two switches after it are stored on each OK and ask for none.
    if ((m_UseHostBuffers != 0) != theApp.m_UseHostBuffers)
    {
        restart = true;
        theApp.m_UseHostBuffers = m_UseHostBuffers != 0;
        settings.SetInt(kPreferences, L"UseSWBuffersEx", Flag(theApp.m_UseHostBuffers));
    }

    theApp.m_HardwareRendering = m_HardwareRendering != 0;
    settings.SetInt(kPreferences, L"UseHardwareRenderingEx3", Flag(theApp.m_HardwareRendering));
    theApp.m_HideMeshesWhenSketching = m_HideMeshes != 0;
    settings.SetInt(kPreferences, L"HideMeshesWhenStartingSketchEx", Flag(theApp.m_HideMeshesWhenSketching));

    if (restart)
    {
        // The message belongs to the main window, or to no window when there is none, and is
        // answered before the dialog closes.
        const CWnd* main = AfxGetMainWnd();
        MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr,
                    Localise(L"You need to restart SOLIDWORKS for the changes to take effect."), kTitle, MB_OK);
    }
    EndDialog(IDOK);
}

// An unchanged field returns early, without touching the registry or the point clouds. Otherwise
// the limits apply: 500 becomes 1000, and 3000000000 becomes 2147483647, the largest value the
// signed cast below can keep.
void StoreSettingsPointBudget(std::uint32_t field, ISettingsDocumentAccess* documents)
{
    if (field == static_cast<std::uint32_t>(theApp.GetPointsBudget()))
        return;
    constexpr std::uint32_t kLargest = std::numeric_limits<std::int32_t>::max();
    const std::uint32_t budget = std::clamp(field, kMinimumPointBudget, kLargest);
    theApp.SetPointsBudget(static_cast<std::int32_t>(budget));
    theApp.GetSettings()->SetUInt(kPreferences, L"PointsBudget1", budget);
    if (documents != nullptr)
        documents->SetActivePointCloudsBudget(budget);
}
