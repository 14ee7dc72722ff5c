// The About box with its credits, the credits text from the add-in's credits file, and the Rename
// box's caption and placement, run from a script.
#include "platform/mfc/answerscript.h"
#include "tests/support/scratchfolder.h"
#include "tests/zdforsw/inspectingscript.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/dialogs/caboutdialog.h"
#include "zdforsw/dialogs/ccreditsdlg.h"
#include "zdforsw/dialogs/crenamedlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace
{

// The two headings frame the credits text: it begins with the first, and the lines of the file
// follow directly after the second.
constexpr const wchar_t* kHeadings = L"Translation:\r\n\r\n";
constexpr const wchar_t* kLicences = L"This software uses external software. Licenses:\r\n\r\n";

class InformationDialogTest : public testing::Test
{
protected:
    void SetUp() override { SetAnswerScript(&m_Script); }
    void TearDown() override { SetAnswerScript(nullptr); }
    // Queues a button press that leaves the controls as they are. Nested dialogs draw from the
    // same queue, so presses must be pushed in the order in which the dialogs will ask.
    void Press(int button)
    {
        stAnswer answer;
        answer.button = button;
        m_Script.Push(answer);
    }
    cInspectingScript m_Script;
};

TEST_F(InformationDialogTest, TheCreditsCarryTheFileLinesConvertedFromWindows1252)
{
    cScratchFolder folder;
    const std::filesystem::path file = folder.Path("credits.txt");
    // Binary mode keeps the bytes as written, so the file really mixes CRLF, a bare LF and a last
    // line without an ending. All three must come out as CRLF, and the byte E9 as U+00E9. The
    // space after \xE9 also ends the hex escape.
    std::ofstream(file, std::ios::binary) << "Caf\xE9 library\r\nsecond line\nlast";
    const std::wstring text = BuildCreditsText(file.wstring());
    EXPECT_EQ(text.find(kHeadings), 0u);
    const std::size_t licences = text.find(kLicences);
    ASSERT_NE(licences, std::wstring::npos);
    EXPECT_EQ(text.substr(licences + std::wcslen(kLicences)), L"Caf\u00E9 library\r\nsecond line\r\nlast\r\n");

    // A file that cannot be opened is no error: the text then ends with the licences heading and
    // nothing after it.
    const std::wstring headingsOnly = BuildCreditsText(folder.Path("missing.txt").wstring());
    EXPECT_EQ(headingsOnly.substr(headingsOnly.size() - std::wcslen(kLicences)), kLicences);
}

TEST_F(InformationDialogTest, TheAboutBoxShowsItsTextsAndOpensTheCredits)
{
    CAboutDialog about;
    about.m_FirstText = L"ZYLDOR 1.0";
    m_Script.inspect = [&about] {
        CString shown;
        about.GetDlgItemText(CAboutDialog::kFirstText, shown);
        EXPECT_EQ(std::wstring(shown.GetString()), L"ZYLDOR 1.0");
    };
    // Opens the credits on top of the About box, which stays open; the next press closes the
    // credits and the last one the About box.
    Press(CAboutDialog::kCredits);
    Press(IDOK); // the credits
    Press(IDOK);
    EXPECT_EQ(about.DoModal(), IDOK);
    const std::vector<stPrompt> shown = m_Script.Shown();
    // One record for each answer: the credits sit in the middle, between two records of the About
    // box.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].templateId, CCreditsDlg::kTemplate);
}

// The credits file ships beside the add-in: the dialog lists each library with its licence.
TEST_F(InformationDialogTest, TheShippedCreditsListTheLibrariesWithTheirLicences)
{
    // The file name is appended without a separator, so the directory must come back with its
    // trailing one.
    const std::wstring text = BuildCreditsText(GetModuleDirectory() + L"credits.txt");
    for (const wchar_t* line : {L"Open CASCADE Technology", L"GNU Lesser General Public License 2.1", L"oneTBB",
                                L"Apache License 2.0", L"Xerces-C++", L"libcurl", L"cairo", L"libpng", L"libjpeg-turbo",
                                L"zlib licence", L"Mesa", L"libGLU", L"SGI Free Software License B 2.0"})
        EXPECT_NE(text.find(line), std::wstring::npos) << line;
}

TEST_F(InformationDialogTest, RenameMovesOnlyWhenBothCoordinatesAreGivenAndReturnsTheName)
{
    // A coordinate of 0 means not given: x = 0 with y = 200 leaves the box where it would open
    // anyway, although y is set.
    struct stCase
    {
        std::int32_t x, y;
        bool moved;
    };
    for (const stCase& c : {stCase{0, 200, false}, stCase{100, 200, true}})
    {
        SCOPED_TRACE(c.x);
        CRenameDlg dialog;
        dialog.m_X = c.x;
        dialog.m_Y = c.y;
        // Only a starting value; the typed name must replace it after OK.
        dialog.m_Name = L"<<name>>";
        dialog.m_Caption = L"Selection status";
        m_Script.inspect = [&dialog, c] {
            RECT rect;
            dialog.GetWindowRect(&rect);
            if (c.moved)
            {
                // The box opens 10 pixels right of and below the given point, so (100, 200) puts
                // its corner at (110, 210).
                EXPECT_EQ(rect.left, c.x + 10);
                EXPECT_EQ(rect.top, c.y + 10);
            }
            else
            {
                // Only the top is checked here: 210 would mean that y had been applied without x.
                EXPECT_NE(rect.top, c.y + 10);
            }
            CString caption;
            dialog.GetWindowText(caption);
            EXPECT_EQ(std::wstring(caption.GetString()), L"Selection status");
        };
        stAnswer answer;
        answer.button = IDOK;
        answer.controls = {{CRenameDlg::kName, L"front face"}};
        m_Script.Push(answer);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dialog.m_Name.GetString()), L"front face");
    }
}

} // namespace
