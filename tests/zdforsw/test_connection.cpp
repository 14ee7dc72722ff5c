// The add-in object on the host stand-in: what connection sets up, in the host's view and in the
// object, what disconnection undoes, and the refresh thread that outlives the connection.

#include "tests/zdforsw/addintest.h"

#include <chrono>
#include <string>
#include <thread>
#include <typeinfo>

#include "platform/host/events/hostevents.h"
#include "platform/mfc/messagebox.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/shell/messagehook.h"

// The test declares the exported COM entry point itself, so objects are made the way a COM client
// makes them. The C linkage has to match the definition, or the name is not found at link time.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);

namespace
{

class ConnectionTest : public cAddInTest
{
protected:
    // The resolution is set through a free function and not kept in the fixture, so the 144 or 120
    // set by the display scale test would carry over into later tests. 96 is the value that gives
    // a scale of 1.0.
    void TearDown() override
    {
        SetScreenLogicalPixelsPerInch(96);
        cHostTest::TearDown();
    }

    // An add-in object made through its class object, not connected.
    CComPtr<IZDForSW> Create()
    {
        // Creation takes two steps, the class factory first and then the instance from it. No
        // result code is looked at here, so a caller sees a failed CreateInstance as a null
        // pointer and has to test for it.
        CComPtr<IClassFactory> factory;
        DllGetClassObject(CLSID_ZDForSW, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        CComPtr<IZDForSW> addin;
        factory->CreateInstance(nullptr, IID_IZDForSW, reinterpret_cast<void**>(&addin));
        return addin;
    }
};

// An unchecked downcast that adds no reference: the interface must come from a CZDForSW, and the
// result is valid only while the caller's own pointer keeps the object alive. Null stays null.
CZDForSW* Object(IZDForSW* addin) { return static_cast<CZDForSW*>(addin); }

TEST_F(ConnectionTest, ConnectionRegistersWithTheHostAndCreatesThePagesInTheirOrder)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    EXPECT_EQ(addin->GetCookie(), m_Cookie);
    EXPECT_EQ(m_App->Log().Count(L"ISwAddin::ConnectToSW(1)"), 1u); // the host was told it connected

    // The host's own record for the cookie. The assertion on its members has to come before the
    // lines below, which dereference them.
    const stAddIn* loaded = m_App->AddIns().Find(m_Cookie);
    ASSERT_TRUE(loaded && loaded->commands && loaded->callbacks);
    EXPECT_EQ(addin->GetCommandManager(), static_cast<ICommandManager*>(loaded->commands.p));
    // Asking the stored callback object for IZDForSW and comparing addresses shows that the object
    // the host calls back by method name is this very add-in and not a second instance.
    CComQIPtr<IZDForSW> callbacks(loaded->callbacks);
    EXPECT_EQ(Object(callbacks), addin);
    ASSERT_EQ(loaded->commands->Groups().size(), 1u);
    EXPECT_EQ(loaded->commands->Groups()[0]->UserId(), CZDForSW::kCommandGroupId);
    EXPECT_EQ(loaded->commands->Groups()[0]->Title(), L"ZYLDOR");

    EXPECT_EQ(addin->GetUIThreadId(), GetCurrentThreadId());
    EXPECT_NE(g_hGetMessageHook, nullptr);
    const auto& items = m_App->Menus().FileOpenItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].method, L"OpenZDNURBS");
    EXPECT_EQ(items[0].description, L"ZYLDOR Nurbs(*.zdnurbs)");
    EXPECT_EQ(items[1].method, L"OpenE57");
    EXPECT_EQ(items[1].extension, L"e57;E57");
    // The registered extension list names both spellings, "e57;E57", and the lookup with an
    // upper-case file name must find that item.
    const stFileOpenItem* e57 = m_App->Menus().FileOpenItemFor(L"scan.E57");
    ASSERT_NE(e57, nullptr);
    EXPECT_EQ(e57->method, L"OpenE57");
    EXPECT_EQ(addin->GetHostRevisionMajor(), 27);
    EXPECT_EQ(addin->GetHostMajorVersion(), 27);
    EXPECT_EQ(m_App->Events().SinkCount(DIID_DSldWorksEvents), 1u);

    const auto& pages = addin->GetMouseListeners();
    ASSERT_EQ(pages.size(), CZDForSW::kPageCount);
    // typeid of a dereferenced polymorphic pointer gives the dynamic type, which for an ATL object
    // is the CComObject wrapper and not the page class itself. First, fourth and last page pin the
    // order; the size assertion above makes index 3 valid.
    EXPECT_EQ(typeid(*pages.front()), typeid(CComObject<CPMPAutoSurfacePage>));
    EXPECT_EQ(typeid(*pages[3]), typeid(CComObject<CPMPComparePage>));
    EXPECT_EQ(typeid(*pages.back()), typeid(CComObject<CPMPPrimitivesPage>));
    for (IZDPage* page : pages)
    {
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetAddin(), addin);
        EXPECT_EQ(page->GetSldWorks(), static_cast<ISldWorks*>(m_App.p));
    }
    // A file of a registered type reaches its handler by name, which tells that there is no such
    // file.
    std::string error;
    // The reply is queued before the open, because the handler shows its message box inside that
    // call.
    Answer(IDOK);
    EXPECT_TRUE(m_App->OpenThroughAddIn(L"scan.e57", error)) << error;
    EXPECT_EQ(m_Answers.Shown().back().text, L"Failed to open the file. Check if it is protected.");
    EXPECT_EQ(m_App->Log().Count(L"FileOpen OpenE57(scan.e57)"), 1u);
}

TEST_F(ConnectionTest, DisconnectionUndoesTheConnectionWhileTheRefreshThreadRunsOn)
{
    // This reference keeps the add-in alive after the disconnection, so its cleared state can
    // still be read below.
    CComPtr<IZDForSW> addin(LoadThroughHost());
    ASSERT_TRUE(addin);
    CComQIPtr<ISwAddin> asAddIn(addin);
    VARIANT_BOOL disconnected = VARIANT_FALSE;
    ASSERT_EQ(asAddIn->DisconnectFromSW(&disconnected), S_OK);
    EXPECT_EQ(disconnected, VARIANT_TRUE);

    CZDForSW* object = Object(addin);
    EXPECT_TRUE(object->GetMouseListeners().empty());
    for (std::size_t i = 0; i < CZDForSW::kPageCount; ++i)
        EXPECT_EQ(object->GetPage(i), nullptr);
    EXPECT_EQ(object->GetCommandManager(), nullptr);
    EXPECT_FALSE(GetSldWorks(object));
    EXPECT_TRUE(m_App->Menus().FileOpenItems().empty());
    // The host keeps its record for the cookie after the disconnection, so Find still returns
    // something to dereference; what goes is the command groups.
    EXPECT_TRUE(m_App->AddIns().Find(m_Cookie)->commands->Groups().empty());
    EXPECT_EQ(m_App->Events().SinkCount(DIID_DSldWorksEvents), 0u);
    ASSERT_NE(object->GetRefreshThread(), nullptr);
    EXPECT_TRUE(object->GetRefreshThread()->IsRunning());
    // ...but posts nothing to the thread whose hook has gone.
    object->GetRefreshThread()->SetPending(true);
    // Sixty milliseconds let the running thread pick up the flag. The flag being cleared shows
    // that the thread did handle the request, so the empty queue below means nothing was posted,
    // not that the thread had not got there yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(object->GetRefreshThread()->IsPending());
    MSG message{};
    // With equal lower and upper bounds the filter looks for this one message number and leaves
    // other messages in the queue.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 3292, 3292, PM_REMOVE));
    ASSERT_NE(object->GetColourBar(), nullptr);
    EXPECT_EQ(object->GetColourBar()->GetWidth(), CZDForSW::kColourBarWidth);
    EXPECT_EQ(object->GetColourBar()->GetHeight(), CZDForSW::kColourBarHeight);
}

TEST_F(ConnectionTest, RevisionAndScreenResolutionSetTheHostVersionAndTheDisplayScale)
{
    struct stCase
    {
        const wchar_t* revision;
        int pixelsPerInch;
        long major;
        long hostMajor;
        double scale;
    };
    // The scale is the resolution over 96: 144 gives 1.5 and 120 gives 1.25. An empty revision, or
    // one starting with a letter, gives 0 for both versions, while "13.1" gives a revision major
    // of 13 but a host major version of 0.
    for (const stCase c : {stCase{L"27.3.0", 144, 27, 27, 1.5}, stCase{L"", 96, 0, 0, 1.0},
                           stCase{L"v30", 120, 0, 0, 1.25}, stCase{L"13.1", 96, 13, 0, 1.0}})
    {
        SCOPED_TRACE(std::to_string(c.pixelsPerInch));
        m_App->SetRevision(c.revision);
        SetScreenLogicalPixelsPerInch(c.pixelsPerInch);
        CComPtr<IZDForSW> addin = Create();
        ASSERT_TRUE(addin);
        EXPECT_EQ(Object(addin)->GetDisplayScale(), 1.0); // until connection
        CComQIPtr<ISwAddin> asAddIn(addin);
        VARIANT_BOOL connected = VARIANT_FALSE;
        // Connects directly with a made-up cookie instead of loading through the host. Revision
        // and resolution have to be set before this call, since the scale is still 1.0 up to here.
        ASSERT_EQ(asAddIn->ConnectToSW(m_App->AsDispatch(), 7, &connected), S_OK);
        EXPECT_EQ(connected, VARIANT_TRUE);
        EXPECT_EQ(Object(addin)->GetHostRevisionMajor(), c.major);
        EXPECT_EQ(Object(addin)->GetHostMajorVersion(), c.hostMajor);
        EXPECT_DOUBLE_EQ(Object(addin)->GetDisplayScale(), c.scale);
        VARIANT_BOOL disconnected = VARIANT_FALSE;
        asAddIn->DisconnectFromSW(&disconnected);
    }
}

TEST_F(ConnectionTest, AHostThatGivesNothingStillGetsAConnectedAddIn)
{
    CComPtr<IZDForSW> addin = Create();
    CComQIPtr<ISwAddin> asAddIn(addin);
    VARIANT_BOOL connected = VARIANT_FALSE;
    // A null host is no failure: the call succeeds and the pages are created, but there is no
    // application pointer and no command manager. The disconnection below has to cope with the
    // same gaps.
    ASSERT_EQ(asAddIn->ConnectToSW(nullptr, 3, &connected), S_OK);
    EXPECT_EQ(connected, VARIANT_TRUE);
    EXPECT_FALSE(GetSldWorks(Object(addin)));
    EXPECT_EQ(Object(addin)->GetCommandManager(), nullptr);
    EXPECT_EQ(Object(addin)->GetMouseListeners().size(), CZDForSW::kPageCount);
    EXPECT_EQ(GetZDForSWAddin(nullptr), nullptr);
    VARIANT_BOOL disconnected = VARIANT_FALSE;
    EXPECT_EQ(asAddIn->DisconnectFromSW(&disconnected), S_OK);
    EXPECT_TRUE(Object(addin)->GetMouseListeners().empty());
}

// The connected thread's hook takes the refresh message: the queue hands out a null message.
TEST_F(ConnectionTest, ARefreshRequestReachesTheConnectedThreadThroughItsHook)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    addin->GetRefreshThread()->SetPending(true);
    MSG message{};
    bool seen = false;
    // Polls for at most 200 rounds of 5 ms, about one second of sleeping, and stops as soon as the
    // message is seen, so a quick thread does not cost the full wait.
    for (int i = 0; i < 200 && !seen; ++i)
    {
        // The filter 0, 0 takes any message. A null message alone could have another source, so
        // the pending flag must be cleared too before it counts as the refresh request.
        while (!seen && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            seen = message.message == 0 && !addin->GetRefreshThread()->IsPending();
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(message.lParam, 0);
}

} // namespace
