// The host application's events as the add-in handles them: documents attached as they are made,
// loaded or opened, and host commands that the active pages take over.

#include "tests/zdforsw/addintest.h"

#include "platform/host/core/thostobject.h"
#include "platform/host/events/hostevents.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

// An open page that may take every host command over, and counts the requests to close.
class cOpenPage : public IZDPage
{
public:
    explicit cOpenPage(bool claims) : m_Claims(claims) {}
    bool IsActive() override { return m_Active; }
    void ClosePage() override { ++m_Closes; }
    bool OnHostCommand(long) override { return m_Claims; }
    bool Undo() override { return false; }

    // Public, so that a test can switch the page off halfway and see the same page passed over.
    bool m_Active = true;
    bool m_Claims;
    // ClosePage only counts: m_Active stays true, so a page asked to close goes on receiving
    // commands.
    int m_Closes = 0;
};

// A drawing's views (the sheet first), each referencing a document or none.
class cDrawingView final : public tHostObject<IView>
{
public:
    // Views form a chain in which each holds the next and null ends it, so a drawing is built from
    // its last view back to its sheet.
    cDrawingView(IDispatch* referenced, IDispatch* next) : m_Referenced(referenced), m_Next(next) {}
    HRESULT GetNextView(IDispatch** retval) override { return HandOut(m_Next, retval); }
    HRESULT get_ReferencedDocument(IDispatch** retval) override { return HandOut(m_Referenced, retval); }
    HRESULT GetName2(BSTR* retval) override { return CComBSTR(L"view").CopyTo(retval); }

private:
    // Counted references: the view keeps its document and the rest of the chain alive.
    CComPtr<IDispatch> m_Referenced, m_Next;
};

class cDrawing final : public tHostObject<IDrawingDoc>
{
public:
    explicit cDrawing(IDispatch* first) : m_First(first) {}
    HRESULT GetFirstView(IDispatch** retval) override { return HandOut(m_First, retval); }

private:
    CComPtr<IDispatch> m_First;
};

class ApplicationEventTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        // theApp outlives the test, so its setting is noted here and put back in TearDown.
        m_HideMeshes = theApp.m_HideMeshesWhenSketching;
    }
    void TearDown() override
    {
        theApp.m_HideMeshesWhenSketching = m_HideMeshes;
        // The test's own pages come after the add-in's twelve.
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        // The base goes last, because the lines above still use the add-in.
        cAddInTest::TearDown();
    }

    CZDForSW* m_Addin = nullptr;
    bool m_HideMeshes = false;
};

TEST_F(ApplicationEventTest, HostCommandsGoToTheActivePagesFirst)
{
    struct stCase
    {
        long command;
        bool pageClaims;
        bool hideMeshes;
        long expected;
        int closes;
    };
    // With an active page, 100 follows the page's claim alone, while 3081 and 16 give 1 without
    // one. For 859 and 45 the page is also asked to close. In the last two rows the page claims 45
    // both times, and only the setting turns the answer from 1 to 0.
    const stCase cases[] = {
        {100, false, false, 0, 0}, {100, true, false, 1, 0}, {3081, false, false, 1, 0}, {586, false, false, 0, 0},
        {587, false, false, 0, 0}, {16, false, false, 1, 0}, {859, false, false, 0, 1},  {45, false, false, 0, 1},
        {45, true, false, 1, 1},   {45, true, true, 0, 1}, // hiding the scans lets the sketch start
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        cOpenPage page(c.pageClaims);
        m_Addin->GetMouseListeners().push_back(nullptr); // null entries are passed over
        m_Addin->GetMouseListeners().push_back(&page);
        theApp.m_HideMeshesWhenSketching = c.hideMeshes;
        // The answer 1 means that the command is taken over, and 0 lets the host carry it out.
        EXPECT_EQ(m_Addin->OnCommandPreNotify(c.command, 0), c.expected);
        // Counted before the command is sent again through the host, which would ask the page to
        // close a second time.
        EXPECT_EQ(page.m_Closes, c.closes);
        // Through the host's event, once more.
        EXPECT_EQ(m_App->HostCommand(c.command), c.expected == 1);
        // With the page inactive every row must give 0, even 3081 and 16, which are taken over
        // above without any claim.
        page.m_Active = false;
        EXPECT_EQ(m_Addin->OnCommandPreNotify(c.command, 0), 0);
        // The list holds the bare address of a page that dies with this round, so that entry and
        // the null one must go now.
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
    }
}

TEST_F(ApplicationEventTest, ClosingActivePagesLeavesTheOthersAlone)
{
    cOpenPage open(false), closed(false);
    closed.m_Active = false;
    // Both pages are locals and are gone when TearDown runs; it only cuts their addresses off the
    // list and never calls them.
    m_Addin->GetMouseListeners().push_back(&open);
    m_Addin->GetMouseListeners().push_back(&closed);
    // Fired at the add-in's event sink instead of calling the handler, so the connection is tested
    // too.
    m_App->Events().Fire(DIID_DSldWorksEvents, AppEvent::FileOpenPreNotify, {EventText(L"next.SLDPRT")});
    EXPECT_EQ(open.m_Closes, 1);
    EXPECT_EQ(closed.m_Closes, 0);
}

TEST_F(ApplicationEventTest, DocumentsAttachWhenMadeLoadedByTitleOrOpened)
{
    cModelDoc* part = NewPart(); // FileNewNotify2
    ASSERT_NE(m_Addin->FindDocument(part), nullptr);
    // A document the add-in missed is attached by its load event, by title only.
    CComPtr<CSwDocument> controller(m_Addin->FindDocument(part));
    // Detaching makes the add-in forget the controller; the reference held above keeps the object
    // alive during the call.
    controller->DetachViews();
    ASSERT_EQ(m_Addin->FindDocument(part), nullptr);
    // An unknown title is no error: the answer is S_OK and nothing is attached.
    EXPECT_EQ(m_Addin->OnDocumentLoadedByTitle(CComBSTR(L"no such title"), CComBSTR(L"")), S_OK);
    EXPECT_EQ(m_Addin->FindDocument(part), nullptr);
    EXPECT_EQ(m_Addin->OnDocumentLoadedByTitle(CComBSTR(part->Title().c_str()), CComBSTR(L"")), S_OK);
    EXPECT_NE(m_Addin->FindDocument(part), nullptr);
    // An opened file attaches every open document, whatever its path.
    m_Addin->FindDocument(part)->DetachViews();
    EXPECT_EQ(m_Addin->OnFileOpened(CComBSTR(L"elsewhere.SLDPRT")), S_OK);
    EXPECT_NE(m_Addin->FindDocument(part), nullptr);
}

TEST_F(ApplicationEventTest, ALoadedAssemblyHooksUpItsPartsForPathsOfItsKindOnly)
{
    std::string error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    const std::wstring path = PathOf("frame.SLDASM");
    assembly->SetPath(path);
    CSwDocument* controller = m_Addin->FindDocument(assembly);
    ASSERT_NE(controller, nullptr);
    // Three near misses: no extension, the right name with a drawing's extension, and an
    // assembly's extension on another name.
    for (const std::wstring& other : {PathOf("frame"), PathOf("frame.SLDDRW"), PathOf("other.SLDASM")})
    {
        m_Addin->OnDocumentLoadedByPath(CComBSTR(L""), CComBSTR(other.c_str()));
        EXPECT_FALSE(controller->IsSceneLoaded());
    }
    std::wstring lower = path;
    // Only the six letters of the extension change, from SLDASM to sldasm, so the paths must be
    // compared without regard to case.
    lower.replace(lower.size() - 6, 6, L"sldasm");
    EXPECT_EQ(m_Addin->OnDocumentLoadedByPath(CComBSTR(L""), CComBSTR(lower.c_str())), S_OK);
    EXPECT_TRUE(controller->IsSceneLoaded());
}

TEST_F(ApplicationEventTest, APartIsShownInADrawingWhenOneOfItsViewsReferencesIt)
{
    cModelDoc* part = NewPart();
    cModelDoc* other = NewPart();
    CComPtr<cDrawingView> view(new cDrawingView(part->AsModelDoc(), nullptr));
    // The sheet references no document, so the search has to go on past an empty view to reach the
    // part.
    CComPtr<cDrawingView> sheet(new cDrawingView(nullptr, view));
    CComPtr<cDrawing> drawing(new cDrawing(sheet));
    EXPECT_TRUE(CZDForSW::IsModelShownInDrawing(part, drawing));
    EXPECT_FALSE(CZDForSW::IsModelShownInDrawing(other, drawing));
    EXPECT_FALSE(CZDForSW::IsModelShownInDrawing(part, nullptr));
}

TEST_F(ApplicationEventTest, DetachingWithoutControllersAnswersTrue)
{
    // The test's own reference keeps the part alive after the host has closed it.
    CComPtr<cModelDoc> part(NewPart());
    m_App->Close(*part);
    ASSERT_EQ(m_Addin->GetDocumentCount(), 0u);
    EXPECT_EQ(m_Addin->DetachEventHandlers(), VARIANT_TRUE);
    // Even with no document attached, the add-in must let go of the application's own events.
    EXPECT_EQ(m_App->Events().SinkCount(DIID_DSldWorksEvents), 0u);
}

} // namespace
