#include "platform/mfc/commondialogs.h"
#include "scriptedtest.h"

namespace
{

class CommonDialogTest : public cScriptedTest
{
protected:
    void AnswerPath(int button, const wchar_t* path)
    {
        stAnswer answer;
        answer.button = button;
        answer.path = path;
        m_script.Push(answer);
    }
};

TEST_F(CommonDialogTest, FileDialogAddsItsDefaultExtensionToANameWithout)
{
    struct stCase
    {
        const wchar_t* defaultExtension;
        const wchar_t* scripted;
        const wchar_t* expected;
    };
    const stCase cases[] = {
        {L"stl", L"/scans/part", L"/scans/part.stl"},     {L".stl", L"C:\\scans\\part", L"C:\\scans\\part.stl"},
        {L"stl", L"/scans/part.obj", L"/scans/part.obj"}, {L"zdt", L"/scans.v2/part", L"/scans.v2/part.zdt"},
        {nullptr, L"/scans/part", L"/scans/part"},
    };
    for (const stCase& c : cases)
    {
        AnswerPath(IDOK, c.scripted);
        CFileDialog dialog(TRUE, c.defaultExtension, nullptr, 0x81800, L"STL files (*.stl)|*.stl|All files|*.*||");
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.scripted;
        EXPECT_EQ(dialog.GetPathName(), c.expected);
    }
    CFileDialog dialog(FALSE, L".stl", L"Untitled", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"STL files (*.stl)|*.stl|All files|*.*||");
    dialog.m_ofn.lpstrTitle = L"Export mesh";
    AnswerPath(IDOK, L"/out/mesh");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFileName(), L"mesh.stl");
    EXPECT_EQ(dialog.GetFileExt(), L"stl");
    ASSERT_EQ(dialog.Filters().size(), 2u);
    EXPECT_EQ(dialog.Filters()[1].second, L"*.*");
    const std::vector<stPrompt> shown = m_script.Shown();
    EXPECT_EQ(shown.back().kind, ePromptKind::FileSave);
    EXPECT_EQ(shown.back().title, L"Export mesh");
    EXPECT_EQ(shown.back().text, L"Untitled");
}

TEST_F(CommonDialogTest, FileDialogWritesIntoTheCallersBufferOrCancels)
{
    std::vector<wchar_t> big(65000, L'\0');
    CFileDialog dialog(TRUE, L"stl");
    dialog.m_ofn.lpstrFile = big.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(big.size());
    AnswerPath(IDOK, L"/scans/a.stl");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(big.data(), L"/scans/a.stl");

    wchar_t small[8] = L"";
    dialog.m_ofn.lpstrFile = small;
    dialog.m_ofn.nMaxFile = 8;
    AnswerPath(IDOK, L"/scans/long-name");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(small, L"");
    AnswerPath(IDCANCEL, L"/ignored");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CFileDialog unscripted(TRUE);
    EXPECT_THROW(unscripted.DoModal(), cUnscriptedPrompt);
    // An answer meant for a message box or a dialog is no answer to a file dialog.
    for (const int button : {IDOK, IDYES, IDNO})
    {
        AnswerPath(button, L"");
        EXPECT_THROW(dialog.DoModal(), cUnscriptedPrompt) << button;
    }
    AnswerPath(IDCANCEL, L"");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_script.Remaining(), 0u);
}

TEST_F(CommonDialogTest, ColourDialogReturnsTheScriptedColourOnlyOnOk)
{
    CColorDialog dialog(RGB(10, 20, 30), CC_FULLOPEN);
    stAnswer cancel;
    cancel.button = IDCANCEL;
    cancel.colour = RGB(1, 2, 3);
    m_script.Push(cancel);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
    stAnswer ok;
    ok.button = IDOK;
    ok.colour = RGB(255, 139, 42);
    m_script.Push(ok);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(255, 139, 42));
    EXPECT_EQ(m_script.Shown().back().style, CC_FULLOPEN | CC_RGBINIT);
}

} // namespace
