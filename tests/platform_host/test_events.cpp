/*
 * Checks which notifications the host fires, in what order, and what a connected sink may do while
 * it is being called. The tests connect a recording sink that appends the dispatch IDs it hears to
 * a shared vector, and give it an action that runs inside the event, so state is read at the
 * moment of delivery and not afterwards. They then drive a document, a view or the application and
 * check the recorded sequence or what the action saw. An action that captures a test's locals by
 * reference must not run once those locals are gone.
 */
#include "hosttest.h"

#include "platform/gdiplus/gdiplusbitmap.h"
#include "platform/gdiplus/gdiplusflat.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/views/cviewimage.h"
#include "platform/wgl/headlesssurface.h"

#include <GL/gl.h>

#include <filesystem>

namespace
{

using EventTest = cHostTest;

TEST_F(EventTest, SavingFiresStorageBeforeTheFileIsWrittenThenThePostEventAndReopeningFiresTheLoadEvents)
{
    cModelDoc* part = NewPart();
    const std::wstring path = PathOf("plate.SLDPRT");
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, seen, &sink);
    // Both flags start at the opposite of the value expected below, so an event that never arrives
    // fails the test instead of passing by default.
    bool fileExistedAtStorage = true;
    bool fileExistedAtPost = false;
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS&) {
        if (dispid == DocEvent::FileSavePostNotify)
            fileExistedAtPost = std::filesystem::exists(path);
        if (dispid != DocEvent::SaveToStorageNotify)
            return;
        fileExistedAtStorage = std::filesystem::exists(path);
        CComPtr<IUnknown> unknown;
        // The stream is obtained, written and released inside the storage event, while the file
        // does not exist yet; the three bytes have to reach it with the save that follows.
        part->IGet3rdPartyStorage(CComBSTR(L"Data"), VARIANT_TRUE, &unknown);
        ULONG written = 0;
        CComQIPtr<IStream>(unknown)->Write("abc", 3, &written);
        VARIANT_BOOL released = VARIANT_FALSE;
        part->IRelease3rdPartyStorage(CComBSTR(L"Data"), &released);
    };
    std::string error;
    ASSERT_TRUE(part->SaveTo(path, true, error)) << error;
    EXPECT_FALSE(fileExistedAtStorage);
    EXPECT_TRUE(fileExistedAtPost);
    EXPECT_EQ(*seen, (std::vector<DISPID>{DocEvent::FileSaveAsNotify, DocEvent::SaveToStorageNotify,
                                          DocEvent::FileSavePostNotify}));
    // Closing the part first means the bytes checked after the reopening have to come from the
    // saved file, not from the document that wrote them.
    m_App->Close(*part);

    auto application = std::make_shared<std::vector<DISPID>>();
    AdviseRecorder(m_App->AsDispatch(), DIID_DSldWorksEvents, application);
    cModelDoc* reopened = m_App->Open(path, error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(*application, (std::vector<DISPID>{AppEvent::FileOpenPreNotify, AppEvent::DocumentLoadNotify,
                                                 AppEvent::DocumentLoadNotify2, AppEvent::FileOpenPostNotify,
                                                 AppEvent::ActiveDocChangeNotify}));
    EXPECT_EQ(reopened->Storage().Stored().at(L"Data"), (tByteBlock{'a', 'b', 'c'}));
    // The document's own load event comes between the load notifications and the open's end.
    const std::vector<std::wstring> log = m_App->Log().Entries();
    // Gives the index of the first matching log entry; a text that isn't in the log gets
    // log.size(), which sorts after every real entry.
    const auto at = [&](const std::wstring& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    // StringFromGUID2 writes 38 characters and a terminating null, so 40 is enough; a buffer that
    // is too small would be left without the text.
    wchar_t part_[40], app_[40];
    StringFromGUID2(DIID_DPartDocEvents, part_, 40);
    StringFromGUID2(DIID_DSldWorksEvents, app_, 40);
    EXPECT_LT(at(std::wstring(L"Event ") + app_ + L"(28)"), at(std::wstring(L"Event ") + part_ + L"(8)"));
    EXPECT_LT(at(std::wstring(L"Event ") + part_ + L"(8)"), at(std::wstring(L"Event ") + app_ + L"(22)"));
}

// The component is asked for its model twice: from inside the part's DestroyNotify, where it must
// still give the part, and after Close has returned, where it must give null.
TEST_F(EventTest, AnAssemblysComponentReachesItsPartUntilThePartsDestroyEventIsDelivered)
{
    cModelDoc* part = NewPart();
    std::string error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    CComPtr<cComponent> component(assembly->AddComponent(*part, stMathTransform()));
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, seen, &sink);
    CComPtr<IDispatch> duringDestroy;
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS&) {
        if (dispid == DocEvent::DestroyNotify)
            component->GetModelDoc2(&duringDestroy);
    };
    m_App->Close(*part);
    EXPECT_EQ(duringDestroy.p, part->AsModelDoc());
    CComPtr<IDispatch> afterwards;
    component->GetModelDoc2(&afterwards);
    EXPECT_EQ(afterwards, nullptr);
}

TEST_F(EventTest, ASinkThatReleasesItselfWhileCalledDoesNotHurtTheHost)
{
    cModelDoc* part = NewPart();
    auto seen = std::make_shared<std::vector<DISPID>>();
    CComPtr<cRecordingSink> sink(new cRecordingSink(DIID_DPartDocEvents, seen));
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(part->AsModelDoc(), static_cast<IDispatch*>(sink.p), DIID_DPartDocEvents, &cookie), S_OK);
    // The raw pointer stays usable after the smart pointer lets go because AtlAdvise made the
    // connection hold a reference; it is valid only as long as that connection stands.
    cRecordingSink* raw = sink;
    sink.Release(); // the connection holds the only reference now
    raw->m_Action = [&](DISPID dispid, const DISPPARAMS&) {
        if (dispid == DocEvent::AddItemNotify)
        {
            // This drops the connection's reference from within the sink's own call. The sink, and
            // with it this lambda and its captures used by the Close below, lives on only if the
            // host holds a reference of its own for the duration of the call.
            AtlUnadvise(part->AsModelDoc(), DIID_DPartDocEvents, cookie);
            // The document closes from inside its own event too.
            m_App->Close(*part);
        }
    };
    auto other = std::make_shared<std::vector<DISPID>>();
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, other);
    // Keeps the part alive past the Close made inside the event, so that Closed() can still be
    // asked at the end.
    CComPtr<IModelDoc2> keep(part);
    part->AddFeature(L"MacroFeature", L"Mesh");
    // No DestroyNotify here: the sink disconnected itself before it closed the document.
    EXPECT_EQ(*seen, (std::vector<DISPID>{DocEvent::AddItemNotify}));
    // The later sink still heard the event, then the destroy.
    EXPECT_EQ(other->front(), DocEvent::DestroyNotify);
    // Close runs nested in the first sink's call, so its DestroyNotify reaches this sink before
    // the host gets round to delivering the AddItemNotify still under way. The destroy is
    // therefore recorded first and the addition last.
    EXPECT_EQ(other->back(), DocEvent::AddItemNotify);
    EXPECT_TRUE(m_App->Documents().empty());
    EXPECT_TRUE(part->Closed());
}

TEST_F(EventTest, ASinkClaimsAHostCommandByAnsweringOne)
{
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(m_App->AsDispatch(), DIID_DSldWorksEvents, seen, &sink);
    long command = 0;
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS& params) {
        if (dispid == AppEvent::CommandOpenPreNotify)
            command = params.rgvarg[1].lVal; // arguments arrive last-first
    };
    // The return value says whether a sink claimed the command: false with the sink's initial
    // answer, true once m_Answer is 1. The event is delivered in the unclaimed case too, as the
    // recorded command number shows.
    EXPECT_FALSE(m_App->HostCommand(3081));
    EXPECT_EQ(command, 3081);
    sink->m_Answer = 1;
    EXPECT_TRUE(m_App->HostCommand(16));
    // The action refers to the local variable command, so it is taken away before that variable
    // goes out of scope.
    sink->m_Action = nullptr;
}

TEST_F(EventTest, ARepaintFiresTheViewEventsInOrderAndTheMouseReachesItsSinks)
{
    cModelDoc* part = NewPart();
    auto view = std::make_shared<std::vector<DISPID>>();
    AdviseRecorder(static_cast<IModelView*>(&part->View()), DIID_DModelViewEvents, view);
    part->GraphicsRedraw2();
    EXPECT_EQ(*view,
              (std::vector<DISPID>{ViewEvent::RepaintNotify, ViewEvent::PickDrawNotify, ViewEvent::BufferSwapNotify,
                                   ViewEvent::OverlayDrawNotify, ViewEvent::RepaintPostNotify}));
    CComPtr<IDispatch> mouse;
    part->View().GetMouse(&mouse);
    auto clicks = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(mouse, DIID_DMouseEvents, clicks, &sink);
    // Starts at -1 so that the 0.0 expected below can only come from a delivered
    // MouseSelectNotify.
    double modelX = -1;
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS& params) {
        if (dispid == MouseEvent::MouseSelectNotify)
            modelX = params.rgvarg[2].dblVal; // arguments arrive last-first
    };
    part->View().ShowNamedView(L"*Front");
    part->View().Mouse(eMouseAction::LeftClick, 400, 300);
    EXPECT_EQ(*clicks, (std::vector<DISPID>{MouseEvent::MouseLBtnDownNotify, MouseEvent::MouseLBtnUpNotify,
                                            MouseEvent::MouseSelectNotify}));
    EXPECT_DOUBLE_EQ(modelX, 0.0); // the centre of the viewport is the view's centre
    // Only GraphicsRedraw2 has counted as a repaint; neither the change of named view nor the
    // click added one.
    EXPECT_EQ(part->View().RepaintCount(), 1u);
}

} // namespace

namespace
{

TEST_F(EventTest, AViewImageHoldsWhatTheSinksDrewInThePaintEvents)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no OpenGL display";
    cModelDoc* part = NewPart();
    part->View().SetSize(64, 48);
    auto seen = std::make_shared<std::vector<DISPID>>();
    cRecordingSink* sink = nullptr;
    AdviseRecorder(static_cast<IModelView*>(&part->View()), DIID_DModelViewEvents, seen, &sink);
    sink->m_Action = [](DISPID dispid, const DISPPARAMS&) {
        if (dispid != ViewEvent::BufferSwapNotify)
            return;
        // The left half red, drawn into whatever the host made current.
        glEnable(GL_SCISSOR_TEST);
        // glClear honours the scissor box, so only columns 0 to 31 of the 64 turn red. The test is
        // switched off again afterwards, or it would also clip whatever the host draws next in the
        // same context.
        glScissor(0, 0, 32, 48);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    const std::wstring path = PathOf("view.png");
    std::string error;
    ASSERT_TRUE(WriteViewImage(part->View(), path, error)) << error;
    sink->m_Action = nullptr;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    {
        // The inner block destroys the bitmap before GdiplusShutdown runs; GDI+ objects must not
        // outlive the shutdown.
        Gdiplus::Bitmap image(path.c_str());
        ASSERT_EQ(image.GetWidth(), 64u);
        Gdiplus::Rect all(0, 0, 64, 48);
        Gdiplus::BitmapData data;
        ASSERT_EQ(image.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
        // Row 24 of 48 is the middle of the image. Stride counts bytes and a pixel takes four, so
        // pixel 8 lies in the red half and pixel 56 in the untouched one, and offset 8 * 4 + 2 is
        // the red byte of pixel 8.
        const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + 24 * data.Stride;
        // Blue, green, red, alpha: red on the left, the host's light background on the right.
        EXPECT_EQ(row[8 * 4 + 2], 255);
        EXPECT_EQ(row[8 * 4 + 0], 0);
        EXPECT_GT(row[56 * 4 + 0], 200);
        image.UnlockBits(&data);
    }
    Gdiplus::GdiplusShutdown(token);
}

} // namespace
