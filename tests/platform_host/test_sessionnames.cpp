// A session's answers name a dialog's controls by caption as its page lines do, and host-command
// takes a command's name: the answer queued by the session, the dialog shown after it.
#include "platform/host/script/chostsession.h"
#include "platform/mfc/cdialog.h"
#include "platform/win32/textconvert.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scratchregistry.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{

constexpr UINT kPrintTemplate = 9301;
constexpr int kCopies = 101, kColour = 102, kPaper = 103, kEditFront = 104, kEditBack = 105, kPages = 106;

// The labels have id -1 and stand right before the control they name. Pages follows a button and
// has no label, so a test reaches it by its id. The blank after "Print in colour" and the two
// buttons with one caption are there for the lookup tests.
void RegisterPrintTemplate()
{
    stDialogTemplate dialog;
    dialog.caption = L"Print";
    dialog.controls = {
        {-1, eControlKind::Static, L"Copies", false, false},
        {kCopies, eControlKind::Edit, L"", false, false},
        {kColour, eControlKind::CheckBox, L"Print in colour ", false, false},
        {-1, eControlKind::Static, L"Paper", false, false},
        {kPaper, eControlKind::ComboBox, L"", false, false},
        {kEditFront, eControlKind::PushButton, L"Edit ...", false, false},
        {kEditBack, eControlKind::PushButton, L"Edit ...", false, false},
        {kPages, eControlKind::Edit, L"", false, false},
        {IDOK, eControlKind::PushButton, L"OK", false, false},
        {IDCANCEL, eControlKind::PushButton, L"Cancel", false, false},
    };
    cResourceTables::Instance().AddDialog(kPrintTemplate, dialog);
}

// Keeps what its controls held when OK was pressed.
class cPrintDialog : public CDialog
{
public:
    cPrintDialog() : CDialog(kPrintTemplate) {}
    std::map<int, std::wstring> m_Values;

protected:
    // Index 0 is selected beforehand, so a stored index of 2, Letter, can come only from the
    // answer.
    BOOL OnInitDialog() override
    {
        auto* paper = dynamic_cast<CComboBox*>(GetDlgItem(kPaper));
        for (const wchar_t* size : {L"A4", L"A3", L"Letter"})
            paper->AddString(size);
        paper->SetCurSel(0);
        return CDialog::OnInitDialog();
    }
    // The controls are read before EndDialog, while the dialog is still up. Check state and
    // selection are stored as the text of their numbers, so one map holds them all.
    void OnOK() override
    {
        for (const int id : {kCopies, kPages})
        {
            CString text;
            GetDlgItemText(id, text);
            m_Values[id] = text.str();
        }
        m_Values[kColour] = std::to_wstring(dynamic_cast<CButton*>(GetDlgItem(kColour))->GetCheck());
        m_Values[kPaper] = std::to_wstring(dynamic_cast<CComboBox*>(GetDlgItem(kPaper))->GetCurSel());
        EndDialog(IDOK);
    }
};

// Members are built in the order they are declared and destroyed in reverse. The session is made
// from the stream and the folder, so it has to stay declared after both.
class SessionNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterPrintTemplate(); }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
    std::ostringstream m_Out;
    cHostSession m_Session{m_Out, m_Folder.Folder()};
};

TEST_F(SessionNamesTest, AnAnswerNamesControlsByCaptionOrId)
{
    // An edit and a combo box by the label before them, a check box by its caption without the
    // blank at its end, and an id beside them.
    std::string error;
    // The action just queues the answer. Its names are matched with controls when DoModal shows
    // the dialog below.
    ASSERT_TRUE(m_Session.RunAction("answer ok Copies=3 \"Print in colour\"=on Paper=2 106=1-4", error)) << error;
    cPrintDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Values[kCopies], L"3");
    EXPECT_EQ(dialog.m_Values[kColour], std::to_wstring(BST_CHECKED));
    // A combo box takes the index of its entry: 2 is the third one, Letter.
    EXPECT_EQ(dialog.m_Values[kPaper], L"2");
    EXPECT_EQ(dialog.m_Values[kPages], L"1-4");
    // A check box takes off and 0 as well.
    for (const char* line : {"answer ok \"Print in colour\"=off", "answer ok 102=0"})
    {
        ASSERT_TRUE(m_Session.RunAction(line, error)) << error;
        cPrintDialog again;
        ASSERT_EQ(again.DoModal(), IDOK);
        EXPECT_EQ(again.m_Values[kColour], std::to_wstring(BST_UNCHECKED)) << line;
    }
}

// Queuing succeeds in each case, because the controls aren't known until a dialog opens. The
// mistake then comes out of DoModal as cUnscriptedPrompt, with the reason as the prompt's text.
TEST_F(SessionNamesTest, ACaptionThatIsNotThereOrNotUniqueFailsNamingIt)
{
    const struct
    {
        const char* line;
        const char* reason;
    } cases[] = {
        {"answer ok Colour=on", "no control Colour in dialog \"Print\""},
        {"answer ok \"Edit ...\"=1", "2 controls are Edit ... in dialog \"Print\""},
        {"answer ok 4242=1", "no control 4242 in dialog \"Print\""},
        // The label gives way to the combo box it names, which takes an index.
        {"answer ok Paper=on", "control 103 cannot take \"on\""},
    };
    for (const auto& c : cases)
    {
        std::string error;
        ASSERT_TRUE(m_Session.RunAction(c.line, error)) << error;
        cPrintDialog dialog;
        try
        {
            dialog.DoModal();
            // Reached only when DoModal returns instead of throwing.
            ADD_FAILURE() << c.line << " was taken";
        }
        catch (const cUnscriptedPrompt& refused)
        {
            EXPECT_EQ(WideToUtf8(refused.Prompt().text), c.reason) << c.line;
        }
    }
    std::string error;
    // An answer without a name before the equals sign is refused at once, before any dialog is
    // shown.
    EXPECT_FALSE(m_Session.RunAction("answer ok =1", error));
    EXPECT_NE(error.find("NAME=VALUE"), std::string::npos) << error;
}

// Names are accepted in either case, as `redo` shows, and a number stands for itself. No add-in is
// loaded in this session, and each command is reported as not claimed.
TEST_F(SessionNamesTest, AHostCommandIsNamedByItsMenuNameOrItsNumber)
{
    std::string error;
    for (const char* line : {"host-command Undo", "host-command redo", "host-command 586", "host-command Delete"})
        EXPECT_TRUE(m_Session.RunAction(line, error)) << line << ": " << error;
    // The stream gathers the output of all four actions, so this compares the whole transcript so
    // far.
    EXPECT_EQ(m_Out.str(), "claimed: no\nclaimed: no\nclaimed: no\nclaimed: no\n");
    EXPECT_FALSE(m_Session.RunAction("host-command Rotate", error));
    EXPECT_EQ(error, "host-command takes a command number or one of Undo, Redo, Delete, Sketch, not Rotate");
}

} // namespace
