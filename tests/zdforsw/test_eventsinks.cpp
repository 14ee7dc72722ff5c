// The host event sinks: every DISPID of the six sink maps reaches its handler with the arguments
// the host's type library declares, the rest is accepted and ignored, and the sinks read the type
// library at the host's version.
#include "tests/zdforsw/addintest.h"

#include "platform/host/events/hostevents.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"
#include "zdforsw/views/cmousehandler.h"

namespace
{

// Every mouse event as "n x y flags" (11: "11 message wParam lParam"; 12: "12 x y z").
class cMouseJournalPage : public IZDPage
{
public:
    bool IsActive() override { return true; }
// The number is pasted into the method name and also passed to Note, so a journal line names the
// very handler that was called.
#define ZDFORSW_NOTE_MOUSE(n)                                                                                          \
    void OnMouseEvent##n(long x, long y, long f) override { Note(n, x, y, f); }
    ZDFORSW_NOTE_MOUSE(1)
    ZDFORSW_NOTE_MOUSE(2)
    ZDFORSW_NOTE_MOUSE(3)
    ZDFORSW_NOTE_MOUSE(4)
    ZDFORSW_NOTE_MOUSE(5)
    ZDFORSW_NOTE_MOUSE(6)
    ZDFORSW_NOTE_MOUSE(7)
    ZDFORSW_NOTE_MOUSE(8)
    ZDFORSW_NOTE_MOUSE(9)
    ZDFORSW_NOTE_MOUSE(10)
#undef ZDFORSW_NOTE_MOUSE
    void OnMouseEvent11(long message, WPARAM w, LPARAM l) override
    {
        // The casts keep what fits in a long, which is enough for the small values fired here.
        Note(11, message, static_cast<long>(w), static_cast<long>(l));
    }
    // The first two doubles are not noted, and z loses its fraction: 7.0 is written as 7.
    void OnMouseEvent12(long x, long y, double, double, double z) override { Note(12, x, y, static_cast<long>(z)); }
    void Draw(int phase, const cZDWTransformation&) override { journal.push_back("draw " + std::to_string(phase)); }
    void SetViewTransformation(const cZDWTransformation&) override { journal.push_back("transformation"); }

    // Lines in order of arrival, so comparing the whole vector checks order and count as well as
    // content.
    std::vector<std::string> journal;

private:
    void Note(int n, long a, long b, long c)
    {
        journal.push_back(std::to_string(n) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                          std::to_string(c));
    }
};

// Invokes the sink as a connection point would: arguments in reverse order.
HRESULT Fire(IDispatch* sink, DISPID dispid, std::vector<VARIANT> arguments = {})
{
    // IDispatch::Invoke expects the last argument first. The copies are shallow: a string or
    // interface pointer in them is the same one that the original holds.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = sink->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    // Only the originals are cleared; clearing the reversed copies too would release the same
    // resources twice.
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    return hr;
}

VARIANT Double(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

// Each listed DISPID has one entry of the sink, whose handler takes as many arguments as the host
// type library declares for it (else the dispatch would drop the event).
template <typename Owner>
void ExpectMapCovers(UINT sinkNumber, const IID& iid, std::initializer_list<DISPID> dispids)
{
    HRESULT hr = S_OK;
    const auto description = LoadInterfaceDescription(LIBID_SldWorks, kHostMajorVersion, 0, iid, &hr);
    ASSERT_TRUE(description);
    // Counting the entries of this sink catches one that the list does not name, while the loop
    // below catches a listed DISPID that the map lacks. The map ends at the entry whose call is
    // null.
    std::size_t entries = 0;
    for (const auto* entry = Owner::_GetSinkMap(); entry->call; ++entry)
        entries += entry->nControlID == sinkNumber && *entry->piid == iid;
    EXPECT_EQ(entries, dispids.size());
    for (const DISPID dispid : dispids)
    {
        // Adds the DISPID to a failure message, which would otherwise not tell which event of the
        // list failed.
        SCOPED_TRACE(dispid);
        const auto* entry = Owner::_GetSinkMap();
        while (entry->call && !(entry->nControlID == sinkNumber && *entry->piid == iid && entry->dispid == dispid))
            ++entry;
        // The search stopped at the end of the map if the DISPID has no entry. The assertion
        // leaves the function there, before the entry's arity is compared.
        ASSERT_NE(entry->call, nullptr);
        const stFunction* f = description->Find(dispid);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->parameters.size(), entry->arity);
    }
}

// Gives the handler of the first matching entry, or the null call of the map's end if there is
// none. Two absent entries would thus compare equal, so the caller checks beforehand that both
// maps hold the DISPID.
template <typename Owner>
auto HandlerOf(UINT sinkNumber, const IID& iid, DISPID dispid)
{
    const auto* entry = Owner::_GetSinkMap();
    while (entry->call && !(entry->nControlID == sinkNumber && *entry->piid == iid && entry->dispid == dispid))
        ++entry;
    return entry->call;
}

// Fixture with the add-in loaded through the host, one open part and its active view. The journal
// page is added to the add-in's mouse listeners, so what the sinks pass on can be read back as
// text.
class EventSinkTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        // A failed assertion in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(controller, nullptr);
        m_View = controller->GetActiveDocView();
        ASSERT_NE(m_View, nullptr);
        // The list gets a plain pointer to a member of the fixture, placed after the add-in's own
        // kPageCount pages.
        m_Addin->GetMouseListeners().push_back(&m_Page);
    }
    void TearDown() override
    {
        // Cuts the list back to the add-in's own pages before the base class tears down, so the
        // add-in no longer refers to the fixture's page by then.
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        cAddInTest::TearDown();
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CDocView* m_View = nullptr;
    cMouseJournalPage m_Page;
};

TEST_F(EventSinkTest, EverySinkMapCoversItsEventsWithTheDeclaredArity)
{
    ExpectMapCovers<CZDForSW>(0, DIID_DSldWorksEvents, {20, 4, 11, 28, 17, 12, 5, 21, 22, 31});
    ExpectMapCovers<CSwDocument>(1, DIID_DPartDocEvents, {10, 24, 36, 67, 25, 19, 41, 18, 17, 64, 58, 62, 40,
                                                          2,  5,  16, 30, 8,  9,  6,  7,  71, 59, 70, 61, 60});
    ExpectMapCovers<CSwDocument>(2, DIID_DAssemblyDocEvents, {18, 2, 5, 25, 22, 46, 47, 8, 81, 21});
    ExpectMapCovers<CSwDocument>(3, DIID_DDrawingDocEvents, {2, 5});
    ExpectMapCovers<CDocView>(4, DIID_DModelViewEvents, {6, 12, 13, 11, 2, 1, 8, 4, 5});
    ExpectMapCovers<CMouseHandler>(4, DIID_DMouseEvents, {9, 3, 4, 11, 7, 8, 10, 5, 6, 2, 1, 12});
    // DISPID 8 leads to one shared handler, whether the document is a part or an assembly.
    EXPECT_EQ((HandlerOf<CSwDocument>(1, DIID_DPartDocEvents, 8)),
              (HandlerOf<CSwDocument>(2, DIID_DAssemblyDocEvents, 8)));
}

TEST_F(EventSinkTest, EachMouseEventReachesItsFanOutWithItsArguments)
{
    CMouseHandler* handler = m_View->GetMouseHandler();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->IsAttached());
    IDispatch* sink = handler->GetEventSink();
    // DISPID -> handler number, in the map's order.
    const std::pair<DISPID, int> table[] = {{9, 1},  {3, 2}, {4, 3}, {11, 4}, {7, 5}, {8, 6},
                                            {10, 7}, {5, 8}, {6, 9}, {2, 10}, {1, 11}};
    std::vector<std::string> expected;
    for (const auto& [dispid, n] : table)
    {
        // The three values differ from one another and from event to event, so swapped arguments
        // or a wrong handler show up. DISPID 9 belongs to handler 1 and is fired with 10, 11, 12,
        // which gives "1 10 11 12".
        EXPECT_EQ(Fire(sink, dispid, {EventLong(n * 10), EventLong(n * 10 + 1), EventLong(n * 10 + 2)}), S_OK);
        expected.push_back(std::to_string(n) + " " + std::to_string(n * 10) + " " + std::to_string(n * 10 + 1) + " " +
                           std::to_string(n * 10 + 2));
    }
    // This event has five arguments, of which the journal keeps x, y and the last.
    EXPECT_EQ(Fire(sink, 12, {EventLong(3), EventLong(4), Double(0.5), Double(1.5), Double(7.0)}), S_OK);
    expected.push_back("12 3 4 7");
    EXPECT_EQ(m_Page.journal, expected);
}

TEST_F(EventSinkTest, UnknownEventsAndOverlongDescriptionsAreAcceptedAndIgnored)
{
    IDispatch* mouse = m_View->GetMouseHandler()->GetEventSink();
    // 99 has no entry in the mouse map, nor has 1 in the application's map below, yet the host
    // must get S_OK for both.
    EXPECT_EQ(Fire(mouse, 99, {EventLong(1)}), S_OK);
    EXPECT_EQ(Fire(m_Addin->tAppSink::GetEventSink(), 1), S_OK);
    // A description of more than 8 parameters for a mapped event: accepted, handler not called.
    stEventTypeInfoHolder& holder = CMouseHandler::tMouseSink::TypeInfoHolder();
    // The holder is reached through the class, not through one sink, so the changed description
    // would outlast this test. It is put back after the call, with no assertion in between that
    // could leave early.
    const auto kept = holder.description;
    auto nine = std::make_shared<cInterfaceDescription>(DIID_DMouseEvents, L"DMouseEvents");
    // DISPID 9 is a mapped event, so only the number of parameters can keep its handler from being
    // called.
    nine->Function(9, L"MouseLBtnDblClkNotify", std::vector<stParameter>(9, stParameter{L"v", VT_I4}));
    holder.description = nine;
    std::vector<VARIANT> arguments;
    // As many arguments as the replaced description declares, so the two agree and only the limit
    // is tested.
    for (int i = 0; i < 9; ++i)
        arguments.push_back(EventLong(i));
    EXPECT_EQ(Fire(mouse, 9, arguments), S_OK);
    holder.description = kept;
    // Covers both halves of the test: no unknown event and no overlong one reached the page.
    EXPECT_TRUE(m_Page.journal.empty());
}

TEST_F(EventSinkTest, ViewEventsDrawThePagesAndTheDestroyEventDetachesTheView)
{
    IDispatch* sink = m_View->tViewSink::GetEventSink();
    // The host redraws at once: the scene pass skips the pages, the final pass draws them and
    // ends the reuse.
    m_View->SetFrameReuseLevel(1);
    EXPECT_EQ(m_View->GetFrameReuseLevel(), 0);
    // One entry only: the redraw ran more than one pass, but the pages were drawn in a single
    // phase.
    EXPECT_EQ(m_Page.journal, (std::vector<std::string>{"draw 2"}));
    // From here on the journal holds only what the events fired by hand cause.
    m_Page.journal.clear();
    EXPECT_EQ(Fire(sink, 8), S_OK);
    // Without scan objects the main pass draws no page.
    EXPECT_EQ(Fire(sink, 5), S_OK);
    // Event 2 marks the view dirty and event 4 clears the mark, so they have to be fired in this
    // order to see both effects.
    EXPECT_EQ(Fire(sink, 2), S_OK);
    EXPECT_TRUE(m_View->IsDirty());
    EXPECT_EQ(Fire(sink, 4), S_OK);
    EXPECT_FALSE(m_View->IsDirty());
    for (const DISPID ignored : {12, 13})
        EXPECT_EQ(Fire(sink, ignored), S_OK);
    EXPECT_EQ(Fire(sink, 1, {EventLong(0)}), S_OK);
    // Compared after seven events, of which only two left a line; the others must not reach the
    // page.
    EXPECT_EQ(m_Page.journal, (std::vector<std::string>{"draw 0", "transformation"}));

    CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
    // Holds a reference of its own, because the destroy event makes the document give up the view,
    // and the checks below still read it.
    const CComPtr<CDocView> keep(m_View);
    EXPECT_EQ(Fire(sink, 6, {EventLong(0)}), S_OK);
    EXPECT_EQ(controller->GetDocViewCount(), 0u);
    EXPECT_EQ(m_View->GetMouseHandler(), nullptr);
    // The view must also be gone from the host's side, or the host would go on calling a sink
    // whose view is closed.
    EXPECT_EQ(m_Part->View().Events().SinkCount(DIID_DModelViewEvents), 0u);
}

// The sinks read the host type library at the host's major version, or 0 below 14; minor 0.
TEST_F(EventSinkTest, TheSinksAskForTheHostsTypeLibraryVersion)
{
    // "13.1" is below 14 and gives 0, while "27.0.0" gives its major number, 27.
    for (const auto& [revision, major] : {std::pair{L"13.1", WORD{0}}, std::pair{L"27.0.0", WORD{27}}})
    {
        SCOPED_TRACE(major);
        m_App->SetRevision(revision);
        VARIANT_BOOL done = VARIANT_FALSE;
        CComQIPtr<ISwAddin> asAddIn(static_cast<IZDForSW*>(m_Addin));
        // The journal page is taken out first, so the add-in disconnects with only its own pages
        // in the list.
        m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        asAddIn->DisconnectFromSW(&done);
        // Connecting again is what makes the add-in take up the changed revision; setting it on
        // the host alone would not reach the sinks that exist already.
        ASSERT_EQ(asAddIn->ConnectToSW(m_App->AsDispatch(), m_Cookie, &done), S_OK);
        // Looked up afresh after the reconnection and not taken from the fixture, whose m_View
        // belongs to the earlier connection. The part is the host's and stays open.
        CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(controller, nullptr);
        CDocView* view = controller->GetActiveDocView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetMouseHandler(), nullptr);
        // The first four pairs are the versions seen through the sink objects, the last two those
        // in the type information holders that the view and mouse sinks share.
        const WORD versions[][2] = {
            {m_Addin->tAppSink::m_wMajorVerNum, m_Addin->tAppSink::m_wMinorVerNum},
            {controller->tPartSink::m_wMajorVerNum, controller->tPartSink::m_wMinorVerNum},
            {view->tViewSink::m_wMajorVerNum, view->tViewSink::m_wMinorVerNum},
            {view->GetMouseHandler()->m_wMajorVerNum, view->GetMouseHandler()->m_wMinorVerNum},
            {CDocView::tViewSink::TypeInfoHolder().major, CDocView::tViewSink::TypeInfoHolder().minor},
            {CMouseHandler::tMouseSink::TypeInfoHolder().major, CMouseHandler::tMouseSink::TypeInfoHolder().minor}};
        for (const auto& version : versions)
        {
            EXPECT_EQ(version[0], major);
            EXPECT_EQ(version[1], 0);
        }
    }
}

} // namespace
