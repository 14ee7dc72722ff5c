/*
 * Raises message boxes through the plain, Afx and CWnd calls and has a script answer them in place
 * of a user. A test queues button ids with Answer before raising its boxes, then reads the
 * recorded prompts back from m_script.Shown(). A box that finds no queued answer, or one its
 * buttons do not include, ends in cUnscriptedPrompt.
 */
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/resources.h"
#include "scriptedtest.h"

namespace
{

class MessageBoxTest : public cScriptedTest
{
};

TEST_F(MessageBoxTest, RecordsStyleTextAndTitleAndReturnsTheScriptedButton)
{
    Answer(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"Replace the scan mesh?", L"ZYLDOR", MB_YESNO | MB_ICONQUESTION), IDYES);
    const std::vector<stPrompt> shown = m_script.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ePromptKind::MessageBox);
    // MB_YESNO is 4 and MB_ICONQUESTION is 32, so the recorded style keeps the icon bits beside
    // the button bits.
    EXPECT_EQ(shown[0].style, 36u);
    EXPECT_EQ(shown[0].text, L"Replace the scan mesh?");
    EXPECT_EQ(shown[0].title, L"ZYLDOR");
}

TEST_F(MessageBoxTest, UnscriptedBoxFailsWithItsTitleAndText)
{
    try
    {
        AfxMessageBox(L"Failed to align the mesh.", MB_ICONINFORMATION);
        FAIL() << "an unscripted box returned";
    }
    catch (const cUnscriptedPrompt& error)
    {
        EXPECT_EQ(error.Prompt().text, L"Failed to align the mesh.");
        EXPECT_NE(std::string(error.what()).find("Failed to align the mesh."), std::string::npos);
    }
}

TEST_F(MessageBoxTest, AnswerTheBoxDoesNotOfferFails)
{
    struct stCase
    {
        UINT type;
        int button;
        bool offered;
    };
    const stCase cases[] = {
        {MB_OK, IDOK, true},
        {MB_OK, IDYES, false},
        {MB_YESNO, IDNO, true},
        {MB_YESNO, IDCANCEL, false},
        {MB_YESNOCANCEL, IDCANCEL, true},
        {MB_OKCANCEL, IDYES, false},
    };
    for (const stCase& c : cases)
    {
        // A refused answer has to be used up as well: if IDYES stayed queued after the MB_OK case,
        // the next MB_YESNO box would take it instead of IDNO.
        Answer(c.button);
        if (c.offered)
            EXPECT_EQ(MessageBoxW(nullptr, L"q", L"t", c.type), c.button);
        else
            EXPECT_THROW(MessageBoxW(nullptr, L"q", L"t", c.type), cUnscriptedPrompt) << c.type << " " << c.button;
    }
}

TEST_F(MessageBoxTest, TitlesComeFromTheApplicationAndPromptsFromTheStringTable)
{
    CWinApp app(L"ZYLDOR");
    cResourceTables::Instance().AddString(64001, L"Select part of the mesh.");
    CWnd owner;
    owner.CreateWindowState(nullptr, 0, L"owner");
    Answer(IDOK);
    Answer(IDOK);
    AfxMessageBox(64001u, MB_OK);
    owner.MessageBox(L"From the owner");
    const std::vector<stPrompt> shown = m_script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, L"ZYLDOR");
    EXPECT_EQ(shown[0].text, L"Select part of the mesh.");
    // The window was created with the text "owner", yet a box raised without a title shows the
    // application's name.
    EXPECT_EQ(shown[1].title, L"ZYLDOR");
    EXPECT_EQ(AfxGetApp(), &app);
}

} // namespace
