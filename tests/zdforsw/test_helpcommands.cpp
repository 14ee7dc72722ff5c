// The flyout, help and information commands: the flyouts filled anew at each opening, their enable
// states, the addresses the help commands open, the update check's three outcomes against servers
// of the test's own, and the Settings command's point budget reaching the part's point clouds.

#include "tests/zdforsw/addintest.h"

#include "platform/host/views/cmodelview.h"
#include "platform/mfc/messagebox.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/files.h"
#include "platform/win32/shell.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/streams/scenebuilders.h"
#include "tests/support/loopbackhttpserver.h"
#include "tests/support/utf16lebytes.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/dialogs/caboutdialog.h"
#include "zdforsw/shell/csettingsdocumentaccess.h"

#include <stdlib.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Loads the add-in through the host for each test and drives its command callbacks directly.
// Dialog and message answers are queued before the command that needs them; afterwards the tests
// read the prompts shown, the flyout items or the recorded shell requests.
class HelpCommandTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        // The recorded requests are reached through free functions and not through the fixture, so
        // they are cleared on both sides of a test; the tests count them from zero.
        ClearShellExecuteRequests();
    }
    void TearDown() override
    {
        ClearShellExecuteRequests();
        cAddInTest::TearDown();
    }
    // Joins name, callback and enable callback of each item, so that one vector comparison checks
    // texts, wiring and order together. Flyouts sharing the id are appended to one another, and an
    // unknown id gives an empty list.
    std::vector<std::wstring> FlyoutItems(long userId) const
    {
        std::vector<std::wstring> names;
        for (const CComPtr<cFlyoutGroup>& flyout : m_App->AddIns().Find(m_Cookie)->commands->Flyouts())
            if (flyout->UserId() == userId)
                for (const stCommandItem& item : flyout->Items())
                    names.push_back(item.name + L"|" + item.callback + L"|" + item.enable);
        return names;
    }
    long State(HRESULT (CZDForSW::*update)(long*)) const
    {
        // Starts at -1, which is neither of the states the tests expect, so an update callback
        // that returns S_OK without writing its result is not mistaken for 0 or 1.
        long state = -1;
        EXPECT_EQ((m_Addin->*update)(&state), S_OK);
        return state;
    }
    // Queues one answer: the button to press and, optionally, texts for controls by their id.
    // Without controls the dialog keeps the values it opened with.
    void PushAnswer(int button, std::vector<std::pair<int, std::wstring>> controls = {})
    {
        stAnswer answer;
        answer.button = button;
        answer.controls = std::move(controls);
        m_Answers.Push(std::move(answer));
    }
    std::wstring LastMessage() const
    {
        const std::vector<stPrompt> shown = m_Answers.Shown();
        // With no prompt shown yet the text is empty, so a comparison with an expected message
        // fails instead of reading past the list.
        return shown.empty() ? L"" : shown.back().text;
    }

    CZDForSW* m_Addin = nullptr;
};

TEST_F(HelpCommandTest, FlyoutsAreFilledAnewInTheirOrderAtEachOpening)
{
    const std::vector<std::wstring> tools = {L"Decimate|OnDecimate|OnUpdateDecimate",
                                             L"Reduce Noise|OnSmoothMesh|OnUpdateSmoothMesh",
                                             L"Scale|OnScale|OnUpdateScale",
                                             L"Unroll|OnUnroll|OnUpdateUnroll",
                                             L"Flip normals|OnFlipNormals|OnUpdateFlipNormals",
                                             L"Auto colorize|OnAutoColorize|OnUpdateAutoColorize"};
    // The second round is the point of the test: items added without emptying the flyout first
    // would give 12 tools instead of 6, and 10 examples instead of 5.
    for (int opening = 0; opening < 2; ++opening)
    {
        EXPECT_EQ(m_Addin->OnMeshTools(), S_OK);
        EXPECT_EQ(FlyoutItems(99), tools) << "opening " << opening;
        EXPECT_EQ(m_Addin->OnExampleFiles(), S_OK);
        const std::vector<std::wstring> examples = FlyoutItems(98);
        ASSERT_EQ(examples.size(), 5u);
        EXPECT_EQ(examples[0], L"Basic part|OnExampleBasicPart|OnUpdateExampleBasicPart");
        // The last example has its own callback but shares the enable callback of the first one,
        // so a single state governs both.
        EXPECT_EQ(examples[4], L"Y shape holder|OnExampleYHolder|OnUpdateExampleBasicPart");
    }
}

TEST_F(HelpCommandTest, ToolsNeedAPartWithAMeshWhileHelpIsAlwaysOffered)
{
    // No document is open yet, so both flyouts are disabled; the new part below enables the
    // examples, while the tools go on waiting for a mesh.
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshTools), 0);
    EXPECT_EQ(State(&CZDForSW::OnUpdateExampleFiles), 0);
    cModelDoc* part = NewPart();
    CSwDocument* document = m_Addin->FindDocument(static_cast<IModelDoc2*>(part));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(State(&CZDForSW::OnUpdateExampleFiles), 1);
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshTools), 0) << "no mesh";
    cVectorPointCloudObject* cloud = MakeCloud(8, false, false);
    ASSERT_TRUE(document->GetScene().AddObject(cloud));
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshTools), 0) << "a cloud is no mesh";
    // The cloud stays in the scene, only hidden, when the mesh arrives. The state of 1 below is
    // therefore shown for a visible mesh beside a hidden cloud, not beside a visible one.
    cloud->SetVisible(false);
    ASSERT_TRUE(document->GetScene().AddObject(MakeGridMesh(2, L"mesh")));
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshTools), 1);
    for (auto update : {&CZDForSW::OnUpdateTutorials, &CZDForSW::OnUpdateHelpPDF, &CZDForSW::OnUpdateCheckforUpdate,
                        &CZDForSW::OnUpdateSettings})
        EXPECT_EQ(State(update), 1);
}

TEST_F(HelpCommandTest, TutorialsAndManualOpenMaximisedThroughTheShell)
{
    // The language code belongs to the global application object and would carry over into later
    // tests. It is put back right after the one call that needs it, before any ASSERT can leave
    // the test early.
    const std::wstring language = theApp.m_LanguageCode;
    theApp.m_LanguageCode = L"de";
    EXPECT_EQ(m_Addin->OnTutorials(), S_OK);
    theApp.m_LanguageCode = language;
    EXPECT_EQ(m_Addin->OnHelpPDF(), S_OK);
    const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].operation, L"open");
    EXPECT_EQ(requests[0].file,
              L"https://www.zyldor.example/onlinehelp/vuzivozezadadozizovaz.php?what=alltutorials&lang=de");
    EXPECT_EQ(requests[1].file, GetModuleDirectory() + L"ZYLDOR Quick User Manual.html");
    for (const stShellExecuteRequest& request : requests)
        EXPECT_EQ(request.showCommand, SW_SHOWMAXIMIZED);
}

// The manual ships beside the module as one page built from every chapter.
TEST_F(HelpCommandTest, TheUserManualOpensTheShippedPageOfItsChapters)
{
    EXPECT_EQ(m_Addin->OnHelpPDF(), S_OK);
    const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Opening the recorded path ties the command to the file on disk: a well-formed path to a
    // manual that was not shipped fails here.
    std::ifstream page(PathFromWide(requests[0].file.c_str()));
    ASSERT_TRUE(page) << "no manual at the path the command opens";
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of building the string.
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    for (const char* heading :
         {"<h1>ZYLDOR Quick User Manual</h1>", "<h2>Import and inspect</h2>", "<h2>Edit the scan</h2>",
          "<h2>Align</h2>", "<h2>Build the model</h2>", "<h2>Surfaces</h2>", "<h2>Compare</h2>", "<h2>Help</h2>"})
        EXPECT_NE(html.find(heading), std::string::npos) << heading;
    EXPECT_NE(html.find("<strong>Fit Sketch Entities</strong>"), std::string::npos);
}

// The version file offered by a server of the test's own, through the "UpdateServer" setting.
TEST_F(HelpCommandTest, TheUpdateCheckTellsNewerLatestMissingAndUnreachableApart)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    // Captured by reference, so each assignment below changes what the same server sends next. It
    // is declared before the server and therefore outlives it.
    std::string offered;
    cLoopbackHttpServer server([&](int socket, const std::string&) {
        server.Send(socket, cLoopbackHttpServer::Head(offered.size()) + offered);
    });
    // The address is asked for with a trailing slash, which is cut off again so that the setting
    // holds the bare site.
    const std::wstring site = server.Url("/");
    ASSERT_TRUE(
        theApp.GetSettings()->SetString(L"Preferences", L"UpdateServer", site.substr(0, site.size() - 1).c_str()));

    // A first field of 999 makes the offer count as newer than the running module, while the four
    // zeros offered further down count as nothing newer.
    offered = Utf16LEBytes(u"999|0|0|0");
    PushAnswer(IDNO);
    m_Addin->OnCheckforUpdate();
    EXPECT_NE(LastMessage().find(L"A new version of the software is available."), std::wstring::npos);
    EXPECT_TRUE(ShellExecuteRequests().empty()) << "No opens nothing";
    PushAnswer(IDYES);
    m_Addin->OnCheckforUpdate();
    // Exactly one request after two checks: answering No added none and answering Yes added one.
    ASSERT_EQ(ShellExecuteRequests().size(), 1u);
    EXPECT_EQ(ShellExecuteRequests()[0].file, L"https://www.zyldor.example/?p=download_halvenor_solidworks");
    EXPECT_EQ(ShellExecuteRequests()[0].showCommand, SW_SHOWNORMAL);

    offered = Utf16LEBytes(u"0|0|0|0");
    PushAnswer(IDOK);
    m_Addin->OnCheckforUpdate();
    EXPECT_EQ(LastMessage(), L"You have the latest version.");

    // No version file there: the server's 404 page is no version, and the check says it failed.
    cLoopbackHttpServer missing([&](int socket, const std::string&) {
        const std::string page = "<html>Not Found</html>";
        missing.Send(socket, cLoopbackHttpServer::Head(page.size(), 404) + page);
    });
    const std::wstring missingSite = missing.Url("/");
    ASSERT_TRUE(theApp.GetSettings()->SetString(L"Preferences", L"UpdateServer",
                                                missingSite.substr(0, missingSite.size() - 1).c_str()));
    // The failure is itself a message box, so it needs an answer of its own just as the successful
    // outcomes do.
    PushAnswer(IDOK);
    m_Addin->OnCheckforUpdate();
    EXPECT_EQ(LastMessage(),
              L"The update check failed: the update server offers no version information. Try again later.");

    // Port 1 on the loopback address is expected to have no listener, so the connection itself
    // fails. That must read differently from the server above, which answers but has no version
    // file.
    ASSERT_TRUE(theApp.GetSettings()->SetString(L"Preferences", L"UpdateServer", L"http://127.0.0.1:1"));
    PushAnswer(IDOK);
    m_Addin->OnCheckforUpdate();
    EXPECT_NE(LastMessage().find(L"could not be reached"), std::wstring::npos);
    // Five answers were queued, one for each check. One left over would mean that a check ended
    // without showing its message.
    EXPECT_EQ(m_Answers.Remaining(), 0u);
    ::unsetenv("no_proxy");
}

TEST_F(HelpCommandTest, SettingsGivesAChangedBudgetToEveryCloudOfThePartAndRedrawsOnce)
{
    cModelDoc* part = NewPart();
    CSwDocument* document = m_Addin->FindDocument(static_cast<IModelDoc2*>(part));
    ASSERT_NE(document, nullptr);
    cVectorPointCloudObject* clouds[] = {MakeCloud(8, false, false), MakeCloud(8, true, false)};
    for (cVectorPointCloudObject* cloud : clouds)
        ASSERT_TRUE(document->GetScene().AddObject(cloud));
    CComPtr<IDispatch> active;
    part->get_ActiveView(&active);
    // The downcast is unchecked and relies on the host's view being a cModelView. The temporary
    // interface pointer is released at the end of this statement; the reference in active keeps
    // the view alive for the rest of the test.
    auto* view = static_cast<cModelView*>(static_cast<IModelView*>(CComQIPtr<IModelView>(active).p));
    ASSERT_NE(view, nullptr);
    const std::uint32_t before = static_cast<std::uint32_t>(theApp.GetPointsBudget());

    // The text typed into control 1104 must be dropped on Cancel. The OK that follows types
    // nothing, so it would expose a 2000 that had been kept.
    PushAnswer(IDCANCEL, {{1104, L"2000"}});
    m_Addin->OnSettings();
    PushAnswer(IDOK);
    m_Addin->OnSettings();
    EXPECT_EQ(static_cast<std::uint32_t>(theApp.GetPointsBudget()), before) << "Cancel, then OK unchanged";

    // Counted after the two openings that change nothing, so that the difference below belongs to
    // the changed budget alone.
    const unsigned redraws = view->RedrawCount();
    // The typed 500 is not taken as it stands: the budget comes out as 1000, and the trees of both
    // clouds get that same figure as their chunk size.
    PushAnswer(IDOK, {{1104, L"500"}});
    m_Addin->OnSettings();
    EXPECT_EQ(theApp.GetPointsBudget(), 1000);
    for (cVectorPointCloudObject* cloud : clouds)
        EXPECT_EQ(cloud->GetTree().GetChunkSize(), 1000u);
    // Two clouds changed but the view is redrawn once, so the redraw belongs to the command and
    // not to each cloud.
    EXPECT_EQ(view->RedrawCount(), redraws + 1);
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

} // namespace

namespace
{

TEST_F(HelpCommandTest, OpeningSettingsHandsBackTheScreenDeviceContext)
{
    NewPart();
    // Taken after the part is open, so that contexts held for the part do not count. A context
    // kept at each opening would end at held + 3.
    const int held = HeldScreenDeviceContexts();
    for (int opening = 0; opening < 3; ++opening)
    {
        PushAnswer(IDCANCEL);
        m_Addin->OnSettings();
    }
    EXPECT_EQ(HeldScreenDeviceContexts(), held);
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

// The shipped example beside the module, and one that is not there.
TEST_F(HelpCommandTest, AnExampleImportsQuietlyIntoANewPartOrSaysItFailed)
{
    // No answer is queued and no part is opened beforehand: the command has to create the part
    // itself and import without asking anything.
    EXPECT_EQ(m_Addin->OnExampleYHolder(), S_OK);
    CSwDocument* document = m_Addin->GetActiveDocument();
    ASSERT_NE(document, nullptr) << "a new part";
    EXPECT_EQ(document->GetScene().GetObjectCount(), 1u);
    EXPECT_TRUE(m_Answers.Shown().empty()) << "no units dialog";
    EXPECT_EQ(State(&CZDForSW::OnUpdateExampleBasicPart), 1);

    PushAnswer(IDOK);
    m_Addin->ImportExampleFile(L"no-such-example.stl");
    EXPECT_EQ(LastMessage(), L"Failed to import mesh.");
    // The pointer still names the part of the first import, so an unchanged count of 1 shows that
    // the failed import added nothing to it.
    EXPECT_EQ(document->GetScene().GetObjectCount(), 1u);
}

TEST_F(HelpCommandTest, AboutShowsTheVersionAndTheOpenGLReportComesFromTheActiveView)
{
    PushAnswer(IDOK);
    EXPECT_EQ(m_Addin->OnAbout(), S_OK);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    // The prompt is recognised by its dialog template and not by its text, which carries the
    // version.
    EXPECT_EQ(m_Answers.Shown()[0].templateId, CAboutDialog::kTemplate);

    CSettingsDocumentAccess documents(*m_Addin);
    // Seeded with text so that the refusal is seen to empty the report and not merely to leave it
    // alone.
    std::wstring report = L"stale";
    EXPECT_FALSE(documents.ReportActiveViewOpenGL(report)) << "no document";
    EXPECT_TRUE(report.empty());
    NewPart();
    // The same access object refused before the part existed, so it has to look up the active
    // document at each call and not once at construction.
    EXPECT_TRUE(documents.HasActiveDocument());
    EXPECT_NE(documents.GetActiveScene(), nullptr);
    EXPECT_TRUE(documents.ReportActiveViewOpenGL(report)) << "the part's view object answers";
}

// A new part holds no scans: once the host has drawn its view, the report lists the view's window,
// the pixel format the off-screen context got and the context's vendor, renderer and version.
TEST_F(HelpCommandTest, TheOpenGLReportOfAPartWithoutScansListsItsPixelFormatAndContext)
{
    cModelDoc* part = NewPart();
    CSettingsDocumentAccess documents(*m_Addin);
    ASSERT_EQ(documents.GetActiveScene()->GetObjectCount(), 0u);
    part->View().Repaint();
    std::wstring report;
    ASSERT_TRUE(documents.ReportActiveViewOpenGL(report));

    // The fixed text stops right after the vendor label, because what follows depends on the
    // OpenGL driver; the loop below checks those values without naming them. A report shorter than
    // this prefix fails the comparison, since substr cuts at the end.
    const std::wstring setUp =
        L"Window: 0, 800, 0, 600\r\n"
        L"Offscreen raster canvas OK\r\n"
        L"Offscreen GL canvas OK\r\n"
        L"Pixel format: 23\r\n"
        L"Pf flags: 124\r\n"
        L"Pf iPixelType: 0\r\n"
        L"Pf cColorBits: 24\r\n"
        L"Pf RedBits: 8, RedShift: 16 | Pf GreenBits: 8, GreeShift: 8 | Pf BlueBits: 8, BlueShift: 0\r\n"
        L"Pf AlphaBits: 0, AlphaShift: 0\r\n"
        L"Pf DepthBits: 24\r\n"
        L"GL vendor: ";
    EXPECT_EQ(report.substr(0, setUp.size()), setUp) << report;
    // Each label starts with a line break, so it matches only at the start of a line, and its
    // value runs to the next break. For "\r\nGL vendor: X\r\n" the label takes 13 characters, so
    // value is at + 13 and end is at + 14; an empty value would make the two equal.
    for (const wchar_t* label : {L"\r\nGL vendor: ", L"\r\nGL renderer: ", L"\r\nGL version: "})
    {
        const std::size_t at = report.find(label);
        ASSERT_NE(at, std::wstring::npos) << label;
        const std::size_t value = at + std::wcslen(label);
        const std::size_t end = report.find(L"\r\n", value);
        ASSERT_NE(end, std::wstring::npos);
        EXPECT_GT(end, value) << "the context names it";
        EXPECT_NE(report.substr(value, end - value), L"unknown");
    }
    EXPECT_TRUE(report.ends_with(L"\r\n"));
}

} // namespace
