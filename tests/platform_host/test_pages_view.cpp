/*
 * Runs a host session's text actions and checks what they deliver: events at a mouse sink,
 * messages at a Windows hook, callbacks at a page handler and pixels in a written image. The
 * fixture gives each test its own session, folder and output stream, and Do runs one action and
 * keeps its failure text. Sinks and hooks have to be in place before the action, because they
 * record while it runs.
 */
#include "hosttest.h"
#include "recordinghandler.h"

#include "platform/gdiplus/gdiplusbitmap.h"
#include "platform/gdiplus/gdiplusflat.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/script/chostsession.h"
#include "platform/wgl/headlesssurface.h"
#include "platform/win32/messages.h"
#include "tests/support/generatedscan.h"

#include <GL/gl.h>

#include <sstream>

namespace
{

// MK_LBUTTON in the mouse events' flags.
constexpr long kLeftButton = 0x0001;

// What a mouse sink heard: the event and its first three arguments.
struct stMouseCall
{
    DISPID dispid;
    long a, b, c;
    bool operator==(const stMouseCall&) const = default;
};

// i counts from the first argument and must be below cArgs, as the unsigned index would wrap
// otherwise. With three arguments, i = 0 reads rgvarg[2]. An argument that is not a VT_I4 gives
// -1.
long ArgumentAt(const DISPPARAMS& params, unsigned i)
{
    // Arguments arrive last first.
    const VARIANT& v = params.rgvarg[params.cArgs - 1 - i];
    return v.vt == VT_I4 ? v.lVal : -1;
}

std::shared_ptr<std::vector<stMouseCall>> RecordMouse(cModelView& view)
{
    CComPtr<IDispatch> mouse;
    view.GetMouse(&mouse);
    // Shared between the sink's action and the test, so the list stays valid whichever of them
    // lets go first.
    auto calls = std::make_shared<std::vector<stMouseCall>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(mouse, DIID_DMouseEvents, std::make_shared<std::vector<DISPID>>(), &sink);
    sink->m_Action = [calls](DISPID dispid, const DISPPARAMS& params) {
        // Selection events are left out, so the exact lists in the tests hold only button, move
        // and wheel events.
        if (dispid != MouseEvent::MouseSelectNotify)
            calls->push_back({dispid, ArgumentAt(params, 0), ArgumentAt(params, 1), ArgumentAt(params, 2)});
    };
    return calls;
}

class PageSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Session = std::make_unique<cHostSession>(m_Out, m_Folder.Folder()); }
    bool Do(const std::string& action)
    {
        // Emptied for each action, so a test that reads the text after a failure sees that
        // action's own.
        m_Error.clear();
        return m_Session->RunAction(action, m_Error);
    }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
    std::ostringstream m_Out;
    std::string m_Error;
    // Declared last and so destroyed first, while the stream and the folder it was given still
    // exist.
    std::unique_ptr<cHostSession> m_Session;
};

TEST_F(PageSessionTest, ADragDeliversButtonDownMovesAndButtonUpAtItsCoordinates)
{
    ASSERT_TRUE(Do("new part")) << m_Error;
    auto calls = RecordMouse(m_Session->Application().ActiveDocument()->View());
    ASSERT_TRUE(Do("drag 10 20 50 80 2")) << m_Error;
    // The last number of the action is the count of moves. With 2, the first move lands halfway,
    // at 10 + 40 / 2 = 30 and 20 + 60 / 2 = 50, and the second at the end point. The release
    // carries no button flag, since the button is already up.
    EXPECT_EQ(*calls, (std::vector<stMouseCall>{{MouseEvent::MouseLBtnDownNotify, 10, 20, kLeftButton},
                                                {MouseEvent::MouseMoveNotify, 30, 50, kLeftButton},
                                                {MouseEvent::MouseMoveNotify, 50, 80, kLeftButton},
                                                {MouseEvent::MouseLBtnUpNotify, 50, 80, 0}}));
    // A drag without a move and a coordinate that is no number are both refused.
    EXPECT_FALSE(Do("drag 1 2 3 4 0"));
    EXPECT_FALSE(Do("drag 1 2 x 4"));

    // The keys are held throughout the drag, the release included.
    calls->clear();
    ASSERT_TRUE(Do("ctrl-shift-drag 0 0 8 4 1")) << m_Error;
    // 12 is ctrl (8) plus shift (4). The release loses only the button's bit.
    EXPECT_EQ(*calls, (std::vector<stMouseCall>{{MouseEvent::MouseLBtnDownNotify, 0, 0, kLeftButton | 12},
                                                {MouseEvent::MouseMoveNotify, 8, 4, kLeftButton | 12},
                                                {MouseEvent::MouseLBtnUpNotify, 8, 4, 12}}));
}

// A hook procedure gets no context argument, so the list reaches it through this global. It is
// null except while a test's hook is installed.
std::vector<MSG>* g_Hooked = nullptr;

LRESULT RecordHook(int code, WPARAM wParam, LPARAM lParam)
{
    // For this hook type lParam points to the message, which is copied because the pointer is good
    // only during the call.
    if (code == HC_ACTION && g_Hooked)
        g_Hooked->push_back(*reinterpret_cast<const MSG*>(lParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PageSessionTest, WheelAndKeysGoThroughTheMessageHooksAndTheWheelZoomsAboutThePixel)
{
    ASSERT_TRUE(Do("new part")) << m_Error;
    cModelView& view = m_Session->Application().ActiveDocument()->View();
    auto calls = RecordMouse(view);
    std::vector<MSG> hooked;
    g_Hooked = &hooked;
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, RecordHook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const std::array<double, 3> before = view.ModelPointAt(100, 50);
    const double scale = view.Scale();
    // Both results go into a bool instead of an ASSERT, which would leave the test with the hook
    // still installed and g_Hooked pointing to a dead vector.
    const bool wheeled = Do("wheel 120 100 50") && Do("key 27");
    ::UnhookWindowsHookEx(hook);
    g_Hooked = nullptr;
    ASSERT_TRUE(wheeled) << m_Error;
    ASSERT_EQ(hooked.size(), 3u);
    EXPECT_EQ(hooked[0].message, WM_MOUSEWHEEL);
    // The wheel's delta sits in the high word of wParam. lParam packs the position with y high and
    // x low, here 50 and 100.
    EXPECT_EQ(hooked[0].wParam >> 16, 120u);
    EXPECT_EQ(hooked[0].lParam, (50 << 16) | 100);
    EXPECT_EQ(hooked[1].message, WM_KEYDOWN);
    EXPECT_EQ(hooked[1].wParam, VK_ESCAPE);
    EXPECT_EQ(hooked[2].message, WM_KEYUP);
    // The wheel reaches the mouse sink as a general notification with the raw message parameters;
    // the key press does not reach it.
    EXPECT_EQ(*calls,
              (std::vector<stMouseCall>{{MouseEvent::MouseNotify, WM_MOUSEWHEEL, 120 << 16, (50 << 16) | 100}}));
    EXPECT_LT(view.Scale(), scale) << "a positive delta zooms in";
    // The model point under the pixel must stay where it was. Zooming about the view's centre
    // would change the scale too but move this point.
    const std::array<double, 3> after = view.ModelPointAt(100, 50);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-9);
}

TEST_F(PageSessionTest, AScriptDrivesTheShownPageByCaptionAndId)
{
    ASSERT_TRUE(Do("new part")) << m_Error;
    EXPECT_FALSE(Do("page ok"));
    EXPECT_EQ(m_Error, "no PropertyManager page is shown");
    cSldWorks& app = m_Session->Application();
    CComPtr<cRecordingHandler> handler(new cRecordingHandler);
    handler->m_RefusedReasons = {swPropertyManagerPageClose_UserEscape};
    CComPtr<IDispatch> pageObject, groupObject, control;
    long errors = 0, shown = 0;
    app.CreatePropertyManagerPage(CComBSTR(L"Tools"), 1, handler, &errors, &pageObject);
    CComQIPtr<IPropertyManagerPage2> page(pageObject);
    page->AddGroupBox(1, CComBSTR(L"Group"), 12, &groupObject);
    CComQIPtr<IPropertyManagerPageGroup> group(groupObject);
    group->AddControl2(8, swControlType_Numberbox, CComBSTR(L"Target size"), 1, 3, CComBSTR(L""), &control);
    // The pointer must be empty before its address is passed again: CComPtr asserts on this in
    // debug builds, and the old reference would leak.
    control.Release();
    group->AddControl2(9, swControlType_Selectionbox, CComBSTR(L"Faces"), 1, 3, CComBSTR(L""), &control);
    control.Release();
    group->AddControl2(3, swControlType_Button, CComBSTR(L"Apply"), 1, 3, CComBSTR(L""), &control);
    page->Show2(0, &shown);
    // Gives the document an entity named "Front", which the select action below finds by name.
    app.ActiveDocument()->AddFeature(L"RefPlane", L"Plane", L"Front");
    // The quotes keep a caption with a space together as one argument.
    ASSERT_TRUE(Do("page set \"Target size\" 2.5")) << m_Error;
    ASSERT_TRUE(Do("page press 3")) << m_Error;
    ASSERT_TRUE(Do("page select Faces Front")) << m_Error;
    EXPECT_FALSE(Do("page select Faces Nothing"));
    EXPECT_FALSE(Do("page escape"));
    EXPECT_NE(m_Error.find("refused"), std::string::npos);
    EXPECT_FALSE(Do("page wiggle"));
    ASSERT_TRUE(Do("page ok")) << m_Error;
    // The unknown entity and the unknown verb leave no trace here, while the refused escape shows
    // as OnClose(5) without an AfterClose. No callout was set, so the selection ends with the list
    // change.
    EXPECT_EQ(handler->m_Calls,
              (std::vector<std::wstring>{
                  L"AfterActivation()", L"OnNumberboxChanged(8, 2.5)", L"OnNumberBoxTrackingCompleted(8, 2.5)",
                  L"OnButtonPress(3)", L"OnSelectionboxFocusChanged(9)", L"OnSubmitSelection(9, Front, 4)",
                  L"OnSelectionboxListChanged(9, 1)", L"OnClose(5)", L"OnClose(1)", L"AfterClose()"}));
    const std::string out = m_Out.str();
    EXPECT_NE(out.find("control: 8 numberbox \"Target size\" 2.5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("control: 9 selectionbox \"Faces\" 1 items\n"), std::string::npos) << out;
    EXPECT_NE(out.find("page: Tools\nshown: no\n"), std::string::npos) << out;
}

TEST_F(PageSessionTest, AViewImageOfAScanIsWrittenWithAPageOpen)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no OpenGL display";
    ASSERT_TRUE(Do("new part")) << m_Error;
    cSldWorks& app = m_Session->Application();
    CComPtr<cRecordingHandler> handler(new cRecordingHandler);
    CComPtr<IDispatch> page;
    long errors = 0, shown = 0;
    app.CreatePropertyManagerPage(CComBSTR(L"Edit Scan"), 1, handler, &errors, &page);
    CComQIPtr<IPropertyManagerPage2>(page)->Show2(0, &shown);
    ASSERT_EQ(app.Pages().Shown(), static_cast<cPropertyManagerPage*>(CComQIPtr<IPropertyManagerPage2>(page).p));
    cModelView& view = app.ActiveDocument()->View();
    // The add-in's drawing: the generated scan's height field as dark points over the view.
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(static_cast<IModelView*>(&view), DIID_DModelViewEvents, seen, &sink);
    // Drawing happens in the buffer swap event, so the points get into the view's picture before
    // it is presented.
    sink->m_Action = [](DISPID dispid, const DISPPARAMS&) {
        if (dispid != ViewEvent::BufferSwapNotify)
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Maps the scan's square onto the whole view, so model coordinates translate directly into
        // pixels for the checks below.
        glOrtho(0, meshtest::kScanSize, 0, meshtest::kScanSize, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // One step in x is two pixels in the 200 pixel wide view, so points of size 2 leave no
        // empty columns between them.
        glPointSize(2);
        glColor3f(0.1f, 0.2f, 0.3f);
        glBegin(GL_POINTS);
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j)
                if (!meshtest::InScanHole(i, j))
                    glVertex3d(i, j, meshtest::ScanHeight(i, j));
        glEnd();
    };
    ASSERT_TRUE(Do("view-size 200 100")) << m_Error;
    ASSERT_TRUE(Do("write-image scan.png")) << m_Error;
    // Keeps later redraws of the view from drawing the points again.
    sink->m_Action = nullptr;
    EXPECT_TRUE(app.Pages().Shown()->IsShown());
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    {
        // The block destroys the image before GdiplusShutdown, after which no GDI+ object may be
        // used.
        const std::wstring path = m_Folder.Path("scan.png").wstring();
        Gdiplus::Bitmap image(path.c_str());
        ASSERT_EQ(image.GetWidth(), 200u);
        ASSERT_EQ(image.GetHeight(), 100u);
        Gdiplus::Rect all(0, 0, 200, 100);
        Gdiplus::BitmapData data;
        ASSERT_EQ(image.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
        // In this format a pixel's bytes are blue, green, red and alpha, so red is at offset 2.
        // Rows are Stride bytes apart.
        auto red = [&](int x, int y) {
            return static_cast<const std::uint8_t*>(data.Scan0)[y * data.Stride + x * 4 + 2];
        };
        // Pixel (10, 50) is model point (5, 50), where the drawn red of 0.1 gives about 26 of 255,
        // well below 60.
        EXPECT_LT(red(10, 50), 60) << "the scan's points";
        // The hole's centre (30, 65) of the 100 mm square over 200 x 100 pixels, rows from the top.
        EXPECT_GT(red(60, 35), 150) << "no scan points in the hole";
        image.UnlockBits(&data);
    }
    Gdiplus::GdiplusShutdown(token);
}

} // namespace
