// The view object: its transformation and dirty protocol with the pages, its viewport, detaching,
// and the off-screen canvas the pages pick from.
#include "tests/zdforsw/viewtest.h"

#include <GL/gl.h>

#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/views/cmousehandler.h"

namespace
{

using DocViewTest = cViewTest;

// Blue, green, red of the image pixel at window (x, y), row 0 on top.
std::array<int, 3> PixelAt(cGDIPImage& image, int x, int y)
{
    const auto* first = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    std::array<int, 3> bgr{-1, -1, -1};
    if (first)
    {
        const std::uint8_t* p = first + std::ptrdiff_t(y) * image.GetStride() + 3 * x;
        bgr = {p[0], p[1], p[2]};
    }
    image.UnlockBits();
    return bgr;
}

TEST_F(DocViewTest, AViewChangeReadsTheHostTransformHandsItToEveryPageAndMarksTheViewDirty)
{
    m_Page.active = false; // handed to every page, open or not
    m_Part->View().SetSize(640, 480);
    m_Part->View().ShowNamedView(L"*Front");
    m_Page.journal.clear();
    EXPECT_EQ(FireViewEvent(2), S_OK);
    EXPECT_TRUE(m_View->IsDirty());
    EXPECT_EQ(m_Page.journal, std::vector<std::string>{"transformation"});
    // The host's transform maps model points to window pixels: its centre to the viewport's,
    // model +y upwards on the screen, i.e. to smaller rows.
    const cZDWTransformation& view = m_View->GetTransformation();
    EXPECT_EQ(m_Page.transformation.Values(), view.Values());
    std::int32_t x = 0, y = 0;
    view.WorldToScreen(tVector3d(0, 0, 0), x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(320, 240));
    view.WorldToScreen(tVector3d(0, 10 * m_Part->View().Scale(), 0), x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(320, 230));
    EXPECT_DOUBLE_EQ(view.PixelsToWorldLength(10), 10 * m_Part->View().Scale());
}

// After a repaint the transformation is read again and a pending page update is delivered: only
// with a visible viewport and no deferred redraw; the view is clean afterwards unless deferred.
TEST_F(DocViewTest, AViewUpdateReachesAskingPagesOnlyWithAViewportAndNoDeferredRedraw)
{
    struct stCase
    {
        RECT viewport;
        bool deferred;
        bool asks;
        int updates;
        bool dirtyAfter;
    };
    const stCase cases[] = {
        {{0, 0, 640, 480}, false, true, 1, false},  {{0, 0, 0, 0}, false, true, 0, false},
        {{5, 7, 5, 480}, false, true, 0, false},    {{0, 0, 640, 480}, true, true, 0, true},
        {{0, 0, 640, 480}, false, false, 0, false},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.viewport.right << " " << c.deferred << " " << c.asks);
        m_View->SetViewport(c.viewport);
        m_View->SetDirty();
        m_Page.asksForUpdate = c.asks;
        m_Page.updates = 0;
        m_Addin->SetMouseEventHandled(c.deferred);
        EXPECT_EQ(FireViewEvent(4), S_OK);
        EXPECT_EQ(m_Page.updates, c.updates);
        EXPECT_EQ(m_View->IsDirty(), c.dirtyAfter);
    }
    // The update held back by the deferred redraw goes out with the first event after it clears.
    m_Addin->SetMouseEventHandled(false);
    m_Page.asksForUpdate = true;
    m_View->SetViewport(RECT{0, 0, 640, 480});
    m_View->SetDirty();
    m_Addin->SetMouseEventHandled(true);
    FireViewEvent(4);
    m_Addin->SetMouseEventHandled(false);
    FireViewEvent(4);
    EXPECT_EQ(m_Page.updates, 1);
}

TEST_F(DocViewTest, ChangingAnyOneViewportValueMarksTheViewDirty)
{
    const RECT start{10, 20, 650, 500};
    for (int side = 0; side < 5; ++side)
    {
        m_View->SetViewport(start);
        m_View->UpdatePagesIfDirty();
        ASSERT_FALSE(m_View->IsDirty());
        RECT next = start;
        LONG* values[] = {&next.left, &next.top, &next.right, &next.bottom};
        if (side < 4)
            *values[side] += 1;
        m_View->SetViewport(next);
        EXPECT_EQ(m_View->IsDirty(), side < 4) << side;
    }
}

// A refused unsubscription leaves the view whole: subscribed, with its mouse handler and renderer.
TEST_F(DocViewTest, ARefusedUnsubscriptionKeepsTheViewWorkingAndRegistered)
{
    const DWORD cookie = m_View->m_dwEventCookie;
    m_View->m_dwEventCookie = cookie + 1000;
    EXPECT_FALSE(m_View->DetachEventHandlers());
    EXPECT_TRUE(m_View->IsAttached());
    EXPECT_NE(m_View->GetMouseHandler(), nullptr);
    EXPECT_EQ(m_Document->GetDocViewCount(), 1u);
    m_View->m_dwEventCookie = cookie;
    const CComPtr<CDocView> keep(m_View);
    EXPECT_TRUE(m_View->DetachEventHandlers());
    EXPECT_EQ(m_Document->GetDocViewCount(), 0u);
    EXPECT_EQ(m_View->GetMouseHandler(), nullptr);
    EXPECT_EQ(m_Part->View().Events().SinkCount(DIID_DModelViewEvents), 0u);
}

// Subscribing and unsubscribing answer alike, true on success: a caller that tests the answer
// sees a refusal as one.
TEST_F(DocViewTest, TheMouseHandlerAnswersItsSubscriptionAndUnsubscriptionAlike)
{
    CComObject<CMouseHandler>* created = nullptr;
    ASSERT_EQ(CComObject<CMouseHandler>::CreateInstance(&created), S_OK);
    const CComPtr<IMouseHandler> handler(created);
    created->Init(m_Addin, nullptr, m_View);
    EXPECT_FALSE(created->AttachEventHandlers()) << "no host mouse";
    EXPECT_FALSE(created->IsAttached());
    CComPtr<IDispatch> mouse;
    m_Part->View().GetMouse(&mouse);
    created->Init(m_Addin, mouse, m_View);
    EXPECT_TRUE(created->AttachEventHandlers());
    EXPECT_TRUE(created->IsAttached());
    EXPECT_FALSE(created->AttachEventHandlers()) << "already subscribed";
    const DWORD cookie = created->m_dwEventCookie;
    created->m_dwEventCookie = cookie + 1000;
    EXPECT_FALSE(created->DetachEventHandlers()) << "the host knows no such subscription";
    created->m_dwEventCookie = cookie;
    EXPECT_TRUE(created->DetachEventHandlers());
    EXPECT_FALSE(created->IsAttached());
}

class OffscreenTest : public cViewTest
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        cViewTest::SetUp();
        m_Part->View().SetSize(640, 480);
        m_Part->View().ShowNamedView(L"*Front");
    }
};

// A page draws a red quad around a known point into the off-screen canvas: the image pixel at the
// point's window pixel is red, the corners keep the black background.
TEST_F(OffscreenTest, AQuadDrawnOffScreenLandsAtItsWindowPixelWithRowZeroOnTop)
{
    m_View->SetViewport(RECT{0, 0, 640, 480});
    const tVector3d point(12 * m_Part->View().Scale(), 80 * m_Part->View().Scale(), 3.0);
    m_Page.extent.AddDoublePoint(point - tVector3d(1, 1, 1));
    m_Page.extent.AddDoublePoint(point + tVector3d(1, 1, 1));
    std::int32_t x = 0, y = 0;
    m_View->GetTransformation().WorldToScreen(point, x, y);
    ASSERT_EQ(std::pair(x, y), std::pair(332, 160));
    std::wstring report;
    ASSERT_TRUE(m_View->BeginGL(&report));
    const double half = m_View->GetTransformation().PixelsToWorldLength(3);
    glEnable(GL_DEPTH_TEST);
    glColor3ub(255, 0, 0);
    glBegin(GL_QUADS);
    glVertex3d(point.x - half, point.y - half, point.z);
    glVertex3d(point.x + half, point.y - half, point.z);
    glVertex3d(point.x + half, point.y + half, point.z);
    glVertex3d(point.x - half, point.y + half, point.z);
    glEnd();
    m_View->EndGL();
    // The pixel format the bitmap context got, then the context's vendor, renderer and version.
    const std::wstring setUp =
        L"Window: 0, 640, 0, 480\r\nOffscreen raster canvas OK\r\nOffscreen GL canvas OK\r\n"
        L"Pixel format: 23\r\n"
        L"Pf flags: 124\r\n"
        L"Pf iPixelType: 0\r\n"
        L"Pf cColorBits: 24\r\n"
        L"Pf RedBits: 8, RedShift: 16 | Pf GreenBits: 8, GreeShift: 8 | Pf BlueBits: 8, BlueShift: 0\r\n"
        L"Pf AlphaBits: 0, AlphaShift: 0\r\n"
        L"Pf DepthBits: 24\r\n"
        L"GL vendor: ";
    EXPECT_EQ(report.substr(0, setUp.size()), setUp);
    EXPECT_NE(report.find(L"\r\nGL renderer: "), std::wstring::npos) << report;
    EXPECT_NE(report.find(L"\r\nGL version: "), std::wstring::npos) << report;
    ASSERT_TRUE(m_View->HasOffscreenImage());
    cGDIPImage& image = *m_View->GetImage();
    ASSERT_EQ(image.GetWidth(), 640);
    ASSERT_EQ(image.GetHeight(), 480);
    EXPECT_EQ(PixelAt(image, x, y), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(image, x + 5, y), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 639, 479), (std::array<int, 3>{0, 0, 0}));
}

// No viewport or no canvas: nothing made current or drawn, no image to pick from, EndGL idle.
TEST_F(OffscreenTest, AnEmptyViewportOrAFailedCanvasGivesNoImageAndLeavesTheContextAlone)
{
    HDC dc = headless::CreateSurfaceDC(8, 8);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    HGLRC caller = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, caller));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    std::wstring report;
    EXPECT_FALSE(m_View->BeginGL(&report)) << "before the first main pass the viewport is empty";
    EXPECT_EQ(report, L"");
    EXPECT_EQ(m_View->GetImage(), nullptr);
    m_View->EndGL();
    m_View->SetViewport(RECT{0, 0, 20000, 10});
    EXPECT_FALSE(m_View->BeginGL(&report));
    EXPECT_EQ(report, L"Window: 0, 20000, 0, 10\r\nCreateCompatibleDC failed\r\n");
    EXPECT_FALSE(m_View->HasOffscreenImage());
    m_View->EndGL();
    EXPECT_EQ(wglGetCurrentContext(), caller);
    GLubyte pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255) << "the caller's frame was not cleared";

    // A good frame after a failed one works, and a failure afterwards forgets the old image.
    m_View->SetViewport(RECT{0, 0, 16, 16});
    ASSERT_TRUE(m_View->BeginGL());
    m_View->EndGL();
    EXPECT_TRUE(m_View->HasOffscreenImage());
    EXPECT_EQ(wglGetCurrentContext(), caller);
    m_View->SetViewport(RECT{0, 0, 20000, 16});
    EXPECT_FALSE(m_View->BeginGL());
    EXPECT_FALSE(m_View->HasOffscreenImage());
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(caller);
    headless::DeleteSurfaceDC(dc);
}

// The page's box sets the depth range about its centre; with no box it is -1000 to 1000.
TEST_F(OffscreenTest, TheDepthRangeFollowsThePagesBoxOrDefaultsToAThousandEachWay)
{
    m_View->SetViewport(RECT{0, 0, 64, 64});
    ASSERT_TRUE(m_View->BeginGL());
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // glOrtho's depth scale is -2 / (far - near).
    EXPECT_NEAR(projection[10], -2.0 / 2000.0, 1e-9);
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_GEQUAL);
    m_View->EndGL();

    m_Page.extent.AddDoublePoint(tVector3d(0, 0, 0));
    m_Page.extent.AddDoublePoint(tVector3d(0, 0, 200));
    ASSERT_TRUE(m_View->BeginGL());
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // d = 2 s 100; the front view's screen depth of the box centre is -100 s.
    const double s = m_View->GetTransformation().GetScale();
    const double d = 200 * s, cz = -100 * s;
    const double zNear = float(std::min(-cz - d, -d));
    const double zFar = float(std::max(-cz + d, d));
    EXPECT_NEAR(projection[10], -2.0 / ((zFar + 1) - (zNear - 1)), 1e-9);
    m_View->EndGL();
}

} // namespace
