// The Settings dialog run from a script: what it shows with and without a document, colour edits
// that reach the scene at once while only OK stores them, the restart message, the OpenGL report,
// and the point budget that the Settings command stores after OK.
#include "platform/mfc/answerscript.h"
#include "platform/mfc/commondialogs.h"
#include "sketch/kernel/icadkernel.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/clistboxcolorpickerst.h"
#include "zdforsw/dialogs/csettingsdialog.h"
#include "zdforsw/dialogs/isettingsdocumentaccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Both texts are compared in full with the message boxes shown, so they must match the dialog's
// wording to the letter.
constexpr const wchar_t* kRestart = L"You need to restart SOLIDWORKS for the changes to take effect.";
constexpr const wchar_t* kNoDocument = L"You must have open part document to get this function";

// Takes the place of the add-in's documents. Tests set what it reports, and it records the redraws
// and budgets the dialog asks for. It owns the scene and hands out a bare pointer, which is null
// until OpenDocument makes one.
class cFakeDocuments : public ISettingsDocumentAccess
{
public:
    bool HasActiveDocument() override { return active; }
    cScene* GetActiveScene() override { return scene.get(); }
    void RedrawActiveDocument() override { ++redraws; }
    bool ReportActiveViewOpenGL(std::wstring& text) override
    {
        // The text is filled in even when there is no view, so the dialog has to go by the return
        // value to decide whether to show it.
        text = report;
        return hasView;
    }
    void SetActivePointCloudsBudget(std::uint32_t value) override { budgets.push_back(value); }

    bool active = false;
    std::unique_ptr<cScene> scene;
    int redraws = 0;
    bool hasView = false;
    std::wstring report;
    std::vector<std::uint32_t> budgets;
};

// The answer queue, with a look at the open dialog before each of its answers.
class cInspectingScript : public cAnswerQueue
{
public:
    std::optional<stAnswer> Answer(const stPrompt& prompt) override
    {
        // Just dialog prompts use up an inspection; message boxes pass straight on to the queue.
        // The inspections therefore pair up in order with the answers given to dialogs.
        if (prompt.kind == ePromptKind::Dialog && !inspections.empty())
        {
            // Taken off the list before it runs. An empty function is dropped without being
            // called, which lets a test skip an answer.
            const std::function<void()> inspect = std::move(inspections.front());
            inspections.erase(inspections.begin());
            if (inspect)
                inspect();
        }
        return cAnswerQueue::Answer(prompt);
    }
    std::vector<std::function<void()>> inspections;
};

class SettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplicationStarted();
        theApp.InitInstance();
        // Other tests write language files into the module's folder while these run: each test
        // offers the languages it states, none by default.
        theApp.m_AvailableLanguages.clear();
        // The script is a member of the fixture, so TearDown takes it out again before it is
        // destroyed.
        SetAnswerScript(&script);
    }
    void TearDown() override
    {
        SetAnswerScript(nullptr);
        theApp.ExitInstance();
        // The tests after this one in the process run with the application's kernel.
        SetCADKernel(&theApp.m_CADKernel);
    }

    // Queues one answer: the control values to enter, by id, and the button to press. It serves
    // for message boxes too, so the answers must be pushed in the order in which the prompts will
    // appear.
    void Press(int button, std::vector<std::pair<int, std::wstring>> controls = {})
    {
        stAnswer answer;
        answer.button = button;
        answer.controls = std::move(controls);
        script.Push(std::move(answer));
    }
    void Inspect(std::function<void()> inspect) { script.inspections.push_back(std::move(inspect)); }
    // A document whose controller has a scene of its own.
    void OpenDocument()
    {
        documents.active = true;
        documents.scene = std::make_unique<cScene>(theApp.GetSettings());
    }

    // The buffer is filled beforehand, so a value that does not exist leaves "<missing>" behind.
    // Numbers come back as decimal text.
    static std::wstring Stored(const wchar_t* subKey, const wchar_t* name)
    {
        wchar_t text[cRegistrySettings::kTextChars] = L"<missing>";
        theApp.GetSettings()->GetString(subKey, name, text);
        return text;
    }
    static std::wstring Preference(const wchar_t* name) { return Stored(L"Preferences", name); }
    static std::wstring Colour(cScene& scene, const wchar_t* name)
    {
        return Stored(scene.GetColourTable().GetSubKey().c_str(), name);
    }
    static std::wstring Text(const CDialog& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.str();
    }
    static int Check(const CDialog& dialog, int id)
    {
        return dynamic_cast<CButton*>(dialog.GetDlgItem(id))->GetCheck();
    }
    // Message boxes with this text (and the add-in's title, unless told otherwise).
    std::size_t Shown(const wchar_t* text, bool addinTitle = true) const
    {
        // The script keeps the prompts of the whole test, so a test with several dialogs has to
        // compare counts from before and after.
        std::size_t count = 0;
        for (const stPrompt& prompt : script.Shown())
            if (prompt.kind == ePromptKind::MessageBox && prompt.text == text &&
                (!addinTitle || prompt.title == L"ZYLDOR"))
                ++count;
        return count;
    }

    cScratchRegistry registry;
    cInspectingScript script;
    cFakeDocuments documents;
};

TEST_F(SettingsDialogTest, WithoutADocumentItShowsTheStoredSceneColoursAndDefaults)
{
    CSettingsDialog dialog(&documents);
    // Set before the dialog opens. The row height of 24 expected below belongs to this scale, 16 *
    // 1.5.
    dialog.m_DisplayScale = 1.5;
    Inspect([&] {
        auto* list = dynamic_cast<CListBoxColorPickerST*>(dialog.GetDlgItem(16001));
        ASSERT_NE(list, nullptr);
        // Without a document the dialog still has a scene to edit, one of its own, whose table
        // supplies the labels and colours.
        const cColourTable& table = dialog.GetEditedScene()->GetColourTable();
        ASSERT_EQ(table.GetItemCount(), 9u);
        ASSERT_EQ(list->GetCount(), 9);
        const wchar_t* labels[] = {L"Mesh",          L"Mesh Back",         L"Mesh Selection",  L"Surfaces",
                                   L"Surfaces Back", L"Surface Selection", L"Fit 2D Entities", L"Cross Sections",
                                   L"Highlighting"};
        for (int i = 0; i < 9; ++i)
        {
            CString label;
            COLORREF colour = 0;
            ASSERT_EQ(list->GetTextAndColor(i, label, &colour), 0);
            EXPECT_EQ(label.str(), labels[i]);
            EXPECT_EQ(colour, table.GetItem(static_cast<std::size_t>(i)).defaultColour) << i;
            // Each row carries the id of its colour as item data, which ties it to the table apart
            // from its position.
            EXPECT_EQ(list->GetItemData(i), static_cast<int>(table.GetItem(static_cast<std::size_t>(i)).id));
            EXPECT_EQ(list->GetItemHeight(i), 24);
        }
        EXPECT_EQ(list->GetCurSel(), 0);
        EXPECT_EQ(Text(dialog, 1103), L"50000");
        EXPECT_EQ(Text(dialog, 1104), L"3000000");
        EXPECT_EQ(Check(dialog, 224), 1);
        EXPECT_EQ(Check(dialog, 222), 1);
        EXPECT_EQ(Check(dialog, 223), 0);
        EXPECT_EQ(Check(dialog, 225), 1);
        EXPECT_FALSE(dialog.GetDlgItem(214)->IsWindowVisible());
        auto* languages = dynamic_cast<CComboBox*>(dialog.GetDlgItem(215));
        ASSERT_NE(languages, nullptr);
        // The fixture has emptied the list of languages, so the single entry is the built-in one.
        EXPECT_EQ(languages->GetCount(), 1);
        EXPECT_EQ(languages->GetCurSel(), 0);
        EXPECT_EQ(dynamic_cast<CColorButton*>(dialog.GetDlgItem(16002))->GetColor(), table.GetItem(0).current);
    });
    // Selects row 3 and presses a button that leaves the dialog open. The second inspection runs
    // at the next answer and so sees the swatch after the change.
    Press(225, {{16001, L"3"}});
    Inspect([&] {
        EXPECT_EQ(dynamic_cast<CColorButton*>(dialog.GetDlgItem(16002))->GetColor(),
                  dialog.GetEditedScene()->GetColourTable().GetItem(3).current)
            << "the swatch follows the selection";
    });
    // Asking for the report without a document brings up a message box, which consumes the IDOK
    // pushed next. That IDOK does not reach the dialog.
    Press(212);
    Press(IDOK); // the message
    Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // No answers left over means that the prompts came in the expected number.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(Shown(kNoDocument), 1u);
    EXPECT_EQ(Preference(L"MaxTrianglesForFlatShading"), L"<missing>");
}

TEST_F(SettingsDialogTest, AllToDefaultsThenCancelChangesTheSceneButNotTheRegistry)
{
    theApp.GetSettings()->SetInt(L"Preferences", L"MaxTrianglesForFlatShading", 1234);
    OpenDocument();
    cScene& scene = *documents.scene;
    const std::wstring subKey = scene.GetColourTable().GetSubKey();
    theApp.GetSettings()->SetInt(subKey.c_str(), L"MeshFront", 0x112233);
    // Loading reads the stored colour into the table, and applying hands it to the draw options.
    // The scene was built before the value was written, so both are needed.
    scene.GetColourTable().LoadColours();
    scene.ApplyColours();
    ASSERT_EQ(*scene.GetColourTable().FindColour(cScene::ColourMeshFront), 0x112233u);

    CSettingsDialog dialog(&documents);
    EXPECT_EQ(dialog.GetEditedScene(), &scene);
    // Fills the place of the first answer, so that the checks run at the second one, after the
    // defaults button has done its work.
    Inspect(nullptr);
    Inspect([&] {
        EXPECT_EQ(Text(dialog, 1103), L"500000");
        EXPECT_EQ(Text(dialog, 1104), L"10000000");
        EXPECT_EQ(Check(dialog, 223), 1);
        EXPECT_EQ(Check(dialog, 225), 0) << "the other switches keep what the user set";
    });
    // The switch 225 is cleared along with the press and is expected to stay cleared, while the
    // limits jump to 500000 and 10000000.
    Press(16004, {{225, L"0"}});
    Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // Registry numbers read back in decimal: 0x112233 is 1122867. Cancel has left the stored
    // colour alone although the scene already shows the default.
    EXPECT_EQ(Colour(scene, L"MeshFront"), L"1122867");
    EXPECT_EQ(Preference(L"MaxTrianglesForFlatShading"), L"1234");
    EXPECT_EQ(Preference(L"SaveExternalFilesEx"), L"1");
    const cColourTable& table = scene.GetColourTable();
    for (std::size_t i = 0; i < table.GetItemCount(); ++i)
        EXPECT_EQ(table.GetItem(i).current, table.GetItem(i).defaultColour) << i;
    const ColorRGBA front = *scene.GetMeshDrawOptions()->GetFrontColor();
    // A COLORREF keeps red in its low byte, so the default 0xB0BBBB has red 0xBB and blue 0xB0.
    EXPECT_FLOAT_EQ(front.r, 0xBB / 255.0f);
    EXPECT_FLOAT_EQ(front.b, 0xB0 / 255.0f);
    EXPECT_GE(documents.redraws, 1);
}

TEST_F(SettingsDialogTest, AChosenColourReachesTheSceneAtOnceAndTheRegistryOnOk)
{
    OpenDocument();
    cScene& scene = *documents.scene;
    CSettingsDialog dialog(&documents);
    Press(16002, {{16001, L"2"}});
    // Answers the colour chooser that button 16002 opens. The last field is the colour picked.
    script.Push(stAnswer{IDOK, {}, L"", RGB(1, 2, 3)});
    Press(16003, {{16001, L"0"}}); // item 0 holds its default already
    Press(IDOK, {{1103, L"777"}, {224, L"0"}, {225, L"0"}, {223, L"1"}, {222, L"0"}});
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(*scene.GetColourTable().FindColour(cScene::ColourMeshSelection), RGB(1, 2, 3));
    EXPECT_FLOAT_EQ(scene.GetMeshDrawOptions()->GetSelectionColor()->b, 3 / 255.0f);
    // One redraw for the chosen colour and one for the reset of row 0, even though that row held
    // its default already.
    EXPECT_EQ(documents.redraws, 2);
    EXPECT_EQ(Colour(scene, L"MeshSelection"), std::to_wstring(RGB(1, 2, 3)));
    // OK stores the table as a whole, so the untouched front colour is written as well.
    EXPECT_EQ(Colour(scene, L"MeshFront"), std::to_wstring(0xB0BBBB));
    const struct
    {
        const wchar_t* name;
        const wchar_t* text;
    } stored[] = {{L"MaxTrianglesForFlatShading", L"777"}, {L"WarningAlignMesh", L"0"},
                  {L"SaveExternalFilesEx", L"0"},          {L"HideMeshesWhenStartingSketchEx", L"1"},
                  {L"UseHardwareRenderingEx3", L"0"},      {L"UseSWBuffersEx", L"1"}};
    for (const auto& value : stored)
        EXPECT_EQ(Preference(value.name), value.text);
    EXPECT_FALSE(theApp.m_SaveExternalFiles);
    EXPECT_TRUE(theApp.m_HideMeshesWhenSketching);
    EXPECT_FALSE(theApp.m_HardwareRendering);
    EXPECT_TRUE(theApp.m_UseHostBuffers);
    // The hardware rendering switch was changed too, yet no restart is asked for.
    EXPECT_EQ(Shown(kRestart), 0u);
}

TEST_F(SettingsDialogTest, ADoubleClickOnTheColourListChoosesTheColourAsTheSwatchDoes)
{
    OpenDocument();
    cScene& scene = *documents.scene;
    CSettingsDialog dialog(&documents);
    stAnswer doubleClick;
    doubleClick.doubleClicked = 16001;
    doubleClick.controls = {{16001, L"2"}};
    script.Push(doubleClick);
    script.Push(stAnswer{IDOK, {}, L"", RGB(4, 5, 6)});
    Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The colour stays in the scene after Cancel, as there is no step back to the old one.
    EXPECT_EQ(*scene.GetColourTable().FindColour(cScene::ColourMeshSelection), RGB(4, 5, 6));
    EXPECT_EQ(documents.redraws, 1);
}

TEST_F(SettingsDialogTest, OnlyAChangedLanguageAsksForARestart)
{
    // Row 0 of the list is English and row 1 the single language offered. "none" and "xx" match no
    // row, and they must survive an OK in which the language was not touched, instead of turning
    // into "en".
    const struct
    {
        const char* what;
        const wchar_t* current;
        std::vector<std::pair<int, std::wstring>> controls;
        std::size_t restarts;
        const wchar_t* stored;
    } cases[] = {
        {"nothing changed", L"none", {}, 0, L"none"},
        {"only the language", L"none", {{215, L"1"}}, 1, L"de"},
        {"back to English", L"de", {{215, L"0"}}, 1, L"en"},
        {"only hardware rendering", L"none", {{222, L"0"}}, 0, L"none"},
        {"an unknown code kept", L"xx", {}, 0, L"xx"},
    };
    for (const auto& c : cases)
    {
        theApp.m_AvailableLanguages = {1};
        theApp.m_LanguageCode = c.current;
        theApp.GetSettings()->SetString(L"Language", L"Current", c.current);
        const std::size_t before = Shown(kRestart);
        CSettingsDialog dialog(&documents);
        Press(IDOK, c.controls);
        // The message box needs an answer of its own. Pushed without a message to come, it would
        // be left over and fail the check on the remaining answers.
        if (c.restarts > 0)
            Press(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_EQ(Shown(kRestart) - before, c.restarts) << c.what;
        EXPECT_EQ(Stored(L"Language", L"Current"), c.stored) << c.what;
        EXPECT_EQ(script.Remaining(), 0u) << c.what;
    }
}

TEST_F(SettingsDialogTest, AFieldThatIsNoNumberKeepsTheDialogOpenAndStoresNothing)
{
    CSettingsDialog dialog(&documents);
    Press(IDOK, {{1103, L"many"}});
    Press(IDOK); // the prompt
    Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(Preference(L"MaxTrianglesForFlatShading"), L"<missing>");
    // Counted whatever the title, because this prompt is not required to carry the add-in's.
    EXPECT_EQ(Shown(L"Please enter an integer.", false), 1u);
}

TEST_F(SettingsDialogTest, TheOpenGLReportOfTheActiveViewIsShown)
{
    OpenDocument();
    documents.hasView = true;
    documents.report = L"pixel format 3";
    CSettingsDialog withView(&documents);
    Press(212);
    Press(IDOK);
    Press(IDCANCEL);
    EXPECT_EQ(withView.DoModal(), IDCANCEL);
    EXPECT_EQ(Shown(L"pixel format 3"), 1u);

    documents.hasView = false;
    CSettingsDialog withoutView(&documents);
    // Without a view no box appears, so Cancel follows directly. The missing-document message must
    // not appear either, as a document is open.
    Press(212);
    Press(IDCANCEL);
    EXPECT_EQ(withoutView.DoModal(), IDCANCEL);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(Shown(kNoDocument), 0u);
}

TEST_F(SettingsDialogTest, ThePointBudgetIsStoredAtLeast1000)
{
    CSettingsDialog dialog(&documents);
    Press(IDOK, {{1104, L"500"}});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The dialog keeps the 500 as typed. Raising it to 1000 is left to StoreSettingsPointBudget.
    EXPECT_EQ(dialog.m_PointBudget, 500u);
    OpenDocument();
    const struct
    {
        std::uint32_t field;
        std::int32_t budget;
        // The calls add up over the rows, and the open document is told only when the budget
        // changes: 500 becomes 1000 and makes the first call, a second 1000 makes none, 4000000000
        // is cut to the largest 32-bit signed value and makes the second. The order of the rows
        // therefore matters.
        std::size_t calls;
    } cases[] = {{dialog.m_PointBudget, 1000, 1}, {1000, 1000, 1}, {4000000000u, 2147483647, 2}, {5000, 5000, 3}};
    for (const auto& c : cases)
    {
        StoreSettingsPointBudget(c.field, &documents);
        EXPECT_EQ(theApp.GetPointsBudget(), c.budget) << c.field;
        EXPECT_EQ(Preference(L"PointsBudget1"), std::to_wstring(c.budget)) << c.field;
        // Fatal, so that back() is not reached with an empty list.
        ASSERT_EQ(documents.budgets.size(), c.calls) << c.field;
        EXPECT_EQ(documents.budgets.back(), static_cast<std::uint32_t>(c.budget));
    }
}

} // namespace
