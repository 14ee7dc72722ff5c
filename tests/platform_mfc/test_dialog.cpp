#include "platform/mfc/cdialog.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/progresswatch.h"
#include "scriptedtest.h"

#include <vector>

namespace
{

constexpr UINT kOptionsTemplate = 9101;
constexpr int kUnits = 1001;
constexpr int kCount = 1002;
constexpr int kStep = 1003;
constexpr int kScale = 1004;
constexpr int kTolerance = 1005;
constexpr int kCentre = 1006;
constexpr int kAxisX = 1007;
constexpr int kAxisY = 1008;
constexpr int kAxisZ = 1009;
constexpr int kName = 1010;
constexpr int kDefaults = 1011;

void RegisterOptionsTemplate()
{
    stDialogTemplate dialog;
    dialog.caption = L"Import options";
    dialog.controls = {
        {kUnits, eControlKind::ComboBox, L"", false, false},
        {kCount, eControlKind::Edit, L"", false, false},
        {kStep, eControlKind::Edit, L"", false, false},
        {kScale, eControlKind::Edit, L"", false, false},
        {kTolerance, eControlKind::Edit, L"", false, false},
        {kCentre, eControlKind::CheckBox, L"Centre", false, false},
        {kAxisX, eControlKind::RadioButton, L"X", false, true},
        {kAxisY, eControlKind::RadioButton, L"Y", false, false},
        {kAxisZ, eControlKind::RadioButton, L"Z", false, false},
        {kName, eControlKind::Static, L"name", false, false},
        {IDOK, eControlKind::PushButton, L"OK", false, false},
        {IDCANCEL, eControlKind::PushButton, L"Cancel", false, false},
        {kDefaults, eControlKind::PushButton, L"Defaults", false, false},
    };
    cResourceTables::Instance().AddDialog(kOptionsTemplate, dialog);
}

class cOptionsDialog : public CDialog
{
public:
    cOptionsDialog() : CDialog(kOptionsTemplate)
    {
        AddCommandHandler(kDefaults, [this] { m_defaultsPressed = true; });
    }

    int m_units = 0;
    int m_count = 10;
    UINT m_step = 2;
    float m_scale = 1.0f;
    double m_tolerance = 0.001;
    int m_centre = BST_UNCHECKED;
    int m_axis = 0;
    bool m_defaultsPressed = false;
    CComboBox m_unitsBox;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const wchar_t* unit : {L"Millimetres", L"Centimetres", L"Metres", L"Inches"})
            m_unitsBox.AddString(unit);
        m_unitsBox.SetCurSel(m_units);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kUnits, m_unitsBox);
        DDX_CBIndex(pDX, kUnits, m_units);
        DDX_Text(pDX, kCount, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 1000);
        DDX_Text(pDX, kStep, m_step);
        DDX_Text(pDX, kScale, m_scale);
        DDX_Text(pDX, kTolerance, m_tolerance);
        DDX_Check(pDX, kCentre, m_centre);
        DDX_Radio(pDX, kAxisX, m_axis);
    }
};

class DialogTest : public cScriptedTest
{
protected:
    void SetUp() override
    {
        cScriptedTest::SetUp();
        RegisterOptionsTemplate();
    }
};

TEST_F(DialogTest, ScriptedOptionsDialogMovesItsFieldsIntoTheMembers)
{
    Answer(IDOK, {{kUnits, L"2"},
                  {kCount, L" 250 "},
                  {kStep, L"7"},
                  {kScale, L"0.5"},
                  {kTolerance, L"1e-4"},
                  {kCentre, L"1"},
                  {kAxisZ, L"1"}});
    cOptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_units, 2);
    EXPECT_EQ(dialog.m_count, 250);
    EXPECT_EQ(dialog.m_step, 7u);
    EXPECT_FLOAT_EQ(dialog.m_scale, 0.5f);
    EXPECT_DOUBLE_EQ(dialog.m_tolerance, 1e-4);
    EXPECT_EQ(dialog.m_centre, BST_CHECKED);
    EXPECT_EQ(dialog.m_axis, 2);
    const std::vector<stPrompt> shown = m_script.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ePromptKind::Dialog);
    EXPECT_EQ(shown[0].templateId, kOptionsTemplate);
    EXPECT_EQ(shown[0].title, L"Import options");
    // What the dialog showed when it was answered: its labels and buttons, and the edit boxes'
    // values as exchanged in; empty controls are left out.
    for (const wchar_t* text : {L"Centre", L"X", L"name", L"OK", L"Cancel", L"Defaults"})
        EXPECT_NE(std::find(shown[0].texts.begin(), shown[0].texts.end(), text), shown[0].texts.end()) << text;
    EXPECT_EQ(std::count(shown[0].texts.begin(), shown[0].texts.end(), L""), 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, MembersReachTheControlsOnInitialisation)
{
    cOptionsDialog dialog;
    dialog.m_count = 12;
    dialog.m_scale = 0.1f;
    dialog.m_tolerance = 0.1;
    dialog.m_axis = 1;
    ASSERT_TRUE(dialog.Create(kOptionsTemplate));
    CString text;
    dialog.GetDlgItem(kCount)->GetWindowText(text);
    EXPECT_EQ(text, L"12");
    dialog.GetDlgItem(kScale)->GetWindowText(text);
    EXPECT_EQ(text, L"0.1");
    dialog.GetDlgItem(kTolerance)->GetWindowText(text);
    EXPECT_EQ(text, L"0.1");
    EXPECT_EQ(static_cast<CButton*>(dialog.GetDlgItem(kAxisY))->GetCheck(), BST_CHECKED);
    EXPECT_EQ(static_cast<CButton*>(dialog.GetDlgItem(kAxisX))->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dialog.GetDlgItem(kUnits), &dialog.m_unitsBox);
    EXPECT_EQ(dialog.m_unitsBox.GetCount(), 4);
    EXPECT_TRUE(dialog.DestroyWindow());
}

TEST_F(DialogTest, InvalidFieldGivesTheStandardPromptAndKeepsTheDialogOpen)
{
    struct stCase
    {
        int control;
        const wchar_t* value;
        const wchar_t* prompt;
    };
    const stCase cases[] = {
        {kCount, L"12a", L"Please enter an integer."},
        {kCount, L"99999999999", L"Please enter an integer."},
        {kCount, L"0", L"Please enter an integer between 1 and 1000."},
        {kStep, L"-3", L"Please enter a positive integer."},
        {kScale, L"1e40", L"Please enter a number."},
        {kTolerance, L"", L"Please enter a number."},
        {kTolerance, L"nan", L"Please enter a number."},
    };
    for (const stCase& c : cases)
    {
        cAnswerQueue script;
        SetAnswerScript(&script);
        stAnswer bad;
        bad.button = IDOK;
        bad.controls = {{c.control, c.value}};
        script.Push(bad);
        script.Push(stAnswer{IDOK, {}, L"", 0}); // the prompt
        script.Push(stAnswer{IDCANCEL, {}, L"", 0});
        cOptionsDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.value;
        const std::vector<stPrompt> shown = script.Shown();
        ASSERT_EQ(shown.size(), 3u) << c.value;
        EXPECT_EQ(shown[1].kind, ePromptKind::MessageBox);
        EXPECT_EQ(shown[1].style, MB_ICONEXCLAMATION);
        EXPECT_EQ(shown[1].text, c.prompt);
        EXPECT_EQ(shown[2].kind, ePromptKind::Dialog) << "the dialog stays open after the prompt";
    }
    SetAnswerScript(&m_script);
}

TEST_F(DialogTest, ButtonsThatDoNotEndTheDialogTakeTheNextAnswer)
{
    Answer(kDefaults);
    Answer(IDOK);
    cOptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_defaultsPressed);
}

TEST_F(DialogTest, AScriptedSelectionChangeIsNotified)
{
    std::vector<int> seen;
    cOptionsDialog dialog;
    dialog.AddNotifyHandler(kUnits, CBN_SELCHANGE, [&] { seen.push_back(dialog.m_unitsBox.GetCurSel()); });
    Answer(kDefaults, {{kUnits, L"0"}}); // the selection it has already
    Answer(kDefaults, {{kUnits, L"2"}});
    Answer(IDOK, {{kUnits, L"3"}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(DialogTest, AnswersTheDialogCannotTakeFailCleanly)
{
    const std::vector<std::pair<int, std::wstring>> bad[] = {
        {{4242, L"1"}},      // no such control
        {{kUnits, L"9"}},    // past the combo's items
        {{kCentre, L"yes"}}, // a check box takes 0 or 1
    };
    for (const auto& controls : bad)
    {
        Answer(IDOK, controls);
        cOptionsDialog dialog;
        EXPECT_THROW(dialog.DoModal(), cUnscriptedPrompt);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
    Answer(4242);
    cOptionsDialog pressed;
    EXPECT_THROW(pressed.DoModal(), cUnscriptedPrompt);
    // Only a list box can be double-clicked.
    stAnswer doubleClick;
    doubleClick.doubleClicked = kUnits;
    m_script.Push(doubleClick);
    cOptionsDialog clicked;
    EXPECT_THROW(clicked.DoModal(), cUnscriptedPrompt);
    cOptionsDialog unscripted;
    EXPECT_THROW(unscripted.DoModal(), cUnscriptedPrompt);
}

TEST_F(DialogTest, DisabledControlsTakeNoScriptedValue)
{
    class cLockedDialog : public cOptionsDialog
    {
        BOOL OnInitDialog() override
        {
            cOptionsDialog::OnInitDialog();
            GetDlgItem(kCount)->EnableWindow(FALSE);
            return TRUE;
        }
    };
    Answer(IDOK, {{kCount, L"5"}});
    cLockedDialog dialog;
    EXPECT_THROW(dialog.DoModal(), cUnscriptedPrompt);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne)
{
    CDialog dialog(9199);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(m_script.Shown().empty());
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyedAndMayDeleteItself)
{
    static bool deleted = false;
    class cProgressDialog : public CDialog
    {
    public:
        ~cProgressDialog() override { deleted = true; }

    protected:
        void PostNcDestroy() override { delete this; }
    };
    stDialogTemplate progress;
    progress.caption = L"Working";
    progress.controls = {{100, eControlKind::Progress, L"", false, false}};
    cResourceTables::Instance().AddDialog(9102, progress);

    cProgressDialog* dialog = new cProgressDialog;
    ASSERT_TRUE(dialog->Create(9102));
    EXPECT_FALSE(dialog->IsWindowVisible());
    dialog->ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog->IsWindowVisible());
    auto* bar = static_cast<CProgressCtrl*>(dialog->GetDlgItem(100));
    bar->SetRange(0, 20);
    EXPECT_EQ(bar->SetPos(25), 0);
    EXPECT_EQ(bar->GetPos(), 20);
    EXPECT_EQ(bar->SetBarColor(RGB(255, 139, 42)), CLR_DEFAULT);
    EXPECT_EQ(bar->GetBarColor(), 0x002A8BFFu);
    const HWND handle = dialog->m_hWnd;
    EXPECT_TRUE(IsWindow(handle));
    dialog->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(m_script.Shown().empty());
}

// What the progress watch was told, as "shown TITLE | TEXT ..." and "closed" lines.
class cRecordingWatch : public IProgressWatch
{
public:
    void Shown(const void* display, const stProgressView& view) override
    {
        std::wstring line = L"shown " + view.title;
        for (const std::wstring& text : view.texts)
            line += L" | " + text;
        lines.push_back(line);
        displays.push_back(display);
    }
    void Closed(const void* display) override
    {
        lines.push_back(L"closed");
        displays.push_back(display);
    }
    std::vector<std::wstring> lines;
    std::vector<const void*> displays;
};

TEST_F(DialogTest, AShownModelessDialogTellsTheProgressWatchWhatItShows)
{
    class cSelfDeleting : public CDialog
    {
    protected:
        void PostNcDestroy() override { delete this; }
    };
    stDialogTemplate progress;
    progress.controls = {{200, eControlKind::Static, L"", false, false},
                         {201, eControlKind::Progress, L"", false, false},
                         {202, eControlKind::Static, L"", false, false},
                         {IDCANCEL, eControlKind::PushButton, L"Cancel", false, false}};
    cResourceTables::Instance().AddDialog(9104, progress);
    cRecordingWatch watch;
    SetProgressWatch(&watch);

    auto* dialog = new cSelfDeleting;
    ASSERT_TRUE(dialog->Create(9104));
    dialog->SetWindowText(L"Hidden yet");
    EXPECT_TRUE(watch.lines.empty()) << "nothing is shown before ShowWindow";
    dialog->ShowWindow(SW_SHOW);
    dialog->SetWindowText(L"Loading");
    dialog->SetDlgItemText(200, L"Step 1");
    dialog->SetDlgItemText(202, L" 35% completed");
    dialog->SetDlgItemText(202, L" 35% completed");
    dialog->GetDlgItem(200)->ShowWindow(SW_HIDE);
    dialog->ShowWindow(SW_HIDE);
    dialog->ShowWindow(SW_SHOW);
    const void* address = dialog;
    dialog->DestroyWindow();
    const std::vector<std::wstring> expected = {
        L"shown Hidden yet",
        L"shown Loading",
        L"shown Loading | Step 1",
        L"shown Loading | Step 1 |  35% completed",
        L"shown Loading |  35% completed",
        L"closed",
        L"shown Loading |  35% completed",
        L"closed",
    };
    EXPECT_EQ(watch.lines, expected) << "a text set again unchanged tells nothing; buttons are not texts";
    for (const void* display : watch.displays)
        EXPECT_EQ(display, address);

    // A modal dialog is no progress display.
    watch.lines.clear();
    Answer(IDOK);
    cOptionsDialog modal;
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_TRUE(watch.lines.empty());
    SetProgressWatch(nullptr);
}

BOOL CollectText(HWND window, LPARAM parameter)
{
    wchar_t text[1024];
    GetWindowTextW(window, text, 1024);
    reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(text);
    return TRUE;
}

TEST_F(DialogTest, ChildWindowsAreEnumeratedWithTheirText)
{
    cOptionsDialog dialog;
    ASSERT_TRUE(dialog.Create(kOptionsTemplate));
    std::vector<std::wstring> texts;
    EXPECT_TRUE(EnumChildWindows(dialog.m_hWnd, &CollectText, reinterpret_cast<LPARAM>(&texts)));
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts[5], L"Centre");
    EXPECT_EQ(texts[10], L"OK");

    const HWND ok = GetDlgItem(dialog.m_hWnd, IDOK);
    EXPECT_TRUE(SetWindowTextW(ok, L"Valider"));
    wchar_t small[4];
    EXPECT_EQ(GetWindowTextW(ok, small, 4), 3);
    EXPECT_STREQ(small, L"Val");
    EXPECT_EQ(GetDlgCtrlID(ok), IDOK);
    dialog.SetDlgItemText(kName, L"part.stl");
    CString name;
    EXPECT_EQ(dialog.GetDlgItemText(kName, name), 8);
    EXPECT_EQ(dialog.GetDlgItemText(4242, name), 0);
    EXPECT_FALSE(ShowWindow(ok, SW_HIDE) == FALSE);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowVisible());
    EXPECT_FALSE(EnableWindow(ok, FALSE));
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());

    const HWND stale = reinterpret_cast<HWND>(&texts);
    EXPECT_FALSE(SetWindowTextW(stale, L"x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(EnumChildWindows(stale, &CollectText, 0));
}

class cSwatchList : public CListBox
{
public:
    void MeasureItem(LPMEASUREITEMSTRUCT item) override
    {
        measured.push_back(item->itemID);
        item->itemHeight = 20 + item->itemID;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(*item); }

    std::vector<UINT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
};

class cSwatchButton : public CButton
{
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(item->CtlID); }
    std::vector<UINT> drawn;
};

TEST_F(DialogTest, OwnerDrawControlsMeasureAndDrawEachItem)
{
    stDialogTemplate colours;
    colours.caption = L"Colours";
    colours.controls = {{200, eControlKind::ListBox, L"", true, false},
                        {201, eControlKind::PushButton, L"", true, false}};
    cResourceTables::Instance().AddDialog(9103, colours);

    class cColoursDialog : public CDialog
    {
    public:
        cColoursDialog() : CDialog(9103) {}
        cSwatchList m_list;
        cSwatchButton m_swatch;

    protected:
        void DoDataExchange(CDataExchange* pDX) override
        {
            DDX_Control(pDX, 200, m_list);
            DDX_Control(pDX, 201, m_swatch);
        }
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            for (int i = 0; i < 3; ++i)
                m_list.SetItemData(m_list.AddString(L"colour"), 0x100 + i);
            m_list.SetCurSel(1);
            return TRUE;
        }
    };

    cColoursDialog hidden;
    ASSERT_TRUE(hidden.Create(9103));
    EXPECT_TRUE(hidden.m_list.drawn.empty()) << "a hidden dialog paints nothing";
    EXPECT_EQ(hidden.m_list.measured.size(), 3u);
    hidden.ShowWindow(SW_SHOW);
    EXPECT_EQ(hidden.m_list.drawn.size(), 3u);
    hidden.DestroyWindow();

    Answer(IDOK);
    cColoursDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_list.measured, (std::vector<UINT>{0, 1, 2}));
    ASSERT_EQ(dialog.m_list.drawn.size(), 3u);
    for (UINT i = 0; i < 3; ++i)
    {
        const DRAWITEMSTRUCT& item = dialog.m_list.drawn[i];
        EXPECT_EQ(item.itemID, i);
        EXPECT_EQ(item.CtlType, ODT_LISTBOX);
        EXPECT_EQ(item.itemData, 0x100u + i);
        EXPECT_EQ(item.itemState & ODS_SELECTED, i == 1 ? ODS_SELECTED : 0u);
        EXPECT_EQ(item.rcItem.bottom - item.rcItem.top, static_cast<LONG>(20 + i));
    }
    EXPECT_EQ(dialog.m_list.drawn[2].rcItem.top, 41);
    EXPECT_EQ(dialog.m_swatch.drawn, (std::vector<UINT>{201}));
}

TEST(ItemList, IndicesStayValidAcrossInsertAndDelete)
{
    CListBox list;
    list.AddString(L"a");
    list.AddString(L"b");
    list.AddString(L"c");
    EXPECT_EQ(list.SetCurSel(2), 2);
    EXPECT_EQ(list.InsertString(0, L"z"), 0);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.DeleteString(3), 3);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.InsertString(9, L"x"), LB_ERR);
    EXPECT_EQ(list.DeleteString(9), LB_ERR);
    EXPECT_EQ(list.SetCurSel(3), LB_ERR);
    EXPECT_EQ(list.SetItemData(-1, 1), LB_ERR);
    EXPECT_EQ(list.FindStringExact(0, L"Z"), 0);
    EXPECT_EQ(list.FindStringExact(-1, L"q"), LB_ERR);
    CString text;
    EXPECT_EQ(list.GetText(5, text), LB_ERR);
}

} // namespace
