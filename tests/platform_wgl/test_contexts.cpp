/*
 * Exercises the WGL and GDI calls on offscreen drawables: which context is current on which
 * thread, what contexts share, which entry points are offered, and how window, screen and surface
 * handles live and die. Most tests follow the same path: get a device context, set its pixel
 * format once, create a context from it, make that current, then call OpenGL or read pixels. The
 * current context is per-thread state, so the base fixture clears it after each test before
 * deleting the contexts and surfaces it recorded.
 */
#include "headlesstest.h"

#include "platform/wgl/wglext.h"

#include <GL/gl.h>

#include <cstdio>
#include <thread>

namespace
{

// Handles made through MakeSurface and MakeContext are given back by the inherited TearDown. A
// context created with wglCreateContext directly is not recorded there, so the test has to delete
// it.
class ContextTest : public HeadlessTest
{
};

TEST_F(ContextTest, CompatibilityContextOfAtLeast33)
{
    MakeCurrentSurface(16, 16);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    int major = 0;
    int minor = 0;
    // Reads the leading numbers and ignores any text after them. A version string that starts with
    // words, as OpenGL ES strings do, yields no match and fails here.
    ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2);
    // Folds the version into one number: 3.3 gives 33 and 4.6 gives 46, which works while the
    // minor number is a single digit.
    EXPECT_GE(major * 10 + minor, 33) << version;
    GLint profile = 0;
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &profile);
    EXPECT_FALSE(profile & 0x1 /* core */) << version;
    // OpenGL sets the viewport to the drawable's size when a context is first made current, so
    // this also checks the size of the surface.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);
}

TEST_F(ContextTest, CurrentPairFollowsMakeCurrent)
{
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    HDC dc = MakeCurrentSurface(8, 8);
    HGLRC context = wglGetCurrentContext();
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(wglGetCurrentDC(), dc);

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);

    // A drawable of another format refuses the context, and then no context is current.
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    // Relies on a format following the chosen one; MakeSurface reports a failure if that number
    // cannot be set.
    HDC other = MakeSurface(8, 8, GetPixelFormat(dc) + 1);
    // The old pair was current just before this call, so the null check below shows that a failed
    // switch drops it rather than keeping it.
    EXPECT_FALSE(wglMakeCurrent(other, context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);

    // Unknown handles are refused, not followed.
    int junk = 0;
    // The address of a local is non-null and readable but was never issued as a handle, so the
    // calls have to look handles up instead of testing for null.
    EXPECT_FALSE(wglMakeCurrent(reinterpret_cast<HDC>(&junk), context));
    EXPECT_FALSE(wglMakeCurrent(dc, reinterpret_cast<HGLRC>(&junk)));
    EXPECT_FALSE(wglDeleteContext(reinterpret_cast<HGLRC>(&junk)));
    EXPECT_EQ(wglCreateContext(reinterpret_cast<HDC>(&junk)), nullptr);
}

TEST_F(ContextTest, DeletingTheCurrentContextMakesNoneCurrent)
{
    HDC dc = MakeSurface(8, 8, 0);
    const PIXELFORMATDESCRIPTOR pfd = WindowDescriptor(32);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    // Created without MakeContext because the test deletes it; a recorded handle would be deleted
    // a second time in TearDown.
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_FALSE(wglMakeCurrent(dc, context));
}

// A context that joins another's share group sees its objects; one that did not, or that asked
// while current, does not.
TEST_F(ContextTest, SharedListsAreSeenInTheContextThatJoined)
{
    HDC dc = MakeSurface(8, 8, 0);
    const PIXELFORMATDESCRIPTOR pfd = WindowDescriptor(32);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    // All three use one drawable and one pixel format, so whether they share lists depends only on
    // the wglShareLists calls.
    HGLRC first = wglCreateContext(dc), joined = wglCreateContext(dc), alone = wglCreateContext(dc);
    ASSERT_TRUE(first && joined && alone);
    EXPECT_TRUE(wglShareLists(first, joined));
    EXPECT_FALSE(wglShareLists(first, first));
    ASSERT_TRUE(wglMakeCurrent(dc, alone));
    EXPECT_FALSE(wglShareLists(first, alone));

    ASSERT_TRUE(wglMakeCurrent(dc, first));
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    // Confirms the list in the context that made it, so that a false result in alone means it is
    // not shared rather than never created.
    ASSERT_TRUE(glIsList(list));
    ASSERT_TRUE(wglMakeCurrent(dc, joined));
    EXPECT_TRUE(glIsList(list));
    ASSERT_TRUE(wglMakeCurrent(dc, alone));
    EXPECT_FALSE(glIsList(list));
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC context : {first, joined, alone})
        EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(ContextTest, ContextIsCurrentOnOneThreadAtATime)
{
    HDC dc = MakeCurrentSurface(8, 8);
    HGLRC context = wglGetCurrentContext();
    // Same format as the first surface and not current anywhere, so the thread's call can only be
    // refused because the context is held by this thread.
    HDC second = MakeSurface(8, 8, GetPixelFormat(dc));
    // Both flags start as true, the failing value, so the checks pass only if the thread really
    // stored a refusal.
    bool madeCurrentElsewhere = true;
    bool deletedElsewhere = true;
    std::thread([&] {
        madeCurrentElsewhere = wglMakeCurrent(second, context);
        deletedElsewhere = wglDeleteContext(context);
    }).join();
    EXPECT_FALSE(madeCurrentElsewhere);
    EXPECT_FALSE(deletedElsewhere);

    // A thread that ends leaves its context free for others.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // The thread ends without releasing the context. The next line succeeds only if the end of the
    // thread released it.
    std::thread([&] { EXPECT_TRUE(wglMakeCurrent(second, context)); }).join();
    EXPECT_TRUE(wglMakeCurrent(dc, context));
}

TEST_F(ContextTest, ProcAddressesOnlyForWhatIsOffered)
{
    EXPECT_EQ(wglGetProcAddress("glGenBuffers"), nullptr) << "no context is current";
    MakeCurrentSurface(8, 8);
    for (const char* offered : {"glGenBuffers", "glMapBuffer", "glGenVertexArrays", "glCreateShader",
                                "glUniformMatrix4fv", "wglChoosePixelFormatARB", "wglSwapIntervalEXT"})
        EXPECT_NE(wglGetProcAddress(offered), nullptr) << offered;
    // Names that are not offered must give null even with a context current, so callers can use
    // the result as a test for support. An EGL function is not passed through either.
    for (const char* absent :
         {"wglCreateBufferRegionARB", "wglDeleteBufferRegionARB", "wglSaveBufferRegionARB", "wglRestoreBufferRegionARB",
          "glNoSuchEntryPointXYZ", "wglGetExtensionsStringARB", "", "eglGetDisplay"})
        EXPECT_EQ(wglGetProcAddress(absent), nullptr) << absent;
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);

    auto swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    ASSERT_NE(swapInterval, nullptr);
    EXPECT_TRUE(swapInterval(0));
    // Zero turns waiting for vertical sync off and is accepted; a negative interval is refused.
    EXPECT_FALSE(swapInterval(-1));
}

TEST_F(ContextTest, GenericFormatOffersOpenGL11Only)
{
    HDC dc = MakeSurface(8, 8, 0);
    PIXELFORMATDESCRIPTOR pfd = WindowDescriptor(24);
    // Replaces the flags as a whole, which also drops PFD_DOUBLEBUFFER and PFD_DRAW_TO_WINDOW.
    // Asking for bitmap and GDI support is what leads to the generic format.
    pfd.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    const int format = ChoosePixelFormat(dc, &pfd);
    ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
    HGLRC context = MakeContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetProcAddress("glGenBuffers"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
    // It still draws.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(headless::ReadSurfacePixels(dc, pixels, width, height));
    // Byte 1 is the green channel of the first pixel, and the clear colour was pure green.
    EXPECT_EQ(pixels[1], 255);
}

TEST_F(ContextTest, WindowsGetDrawablesOfTheirSize)
{
    int a = 0;
    int b = 0;
    // The addresses of two locals serve as distinct window handles; they only need to differ from
    // each other and from null.
    HWND window = reinterpret_cast<HWND>(&a);
    HWND other = reinterpret_cast<HWND>(&b);
    EXPECT_EQ(GetDC(window), nullptr) << "a window without a surface";
    EXPECT_FALSE(headless::SetWindowSurfaceSize(window, 0, 10));
    // 16385 is one past 16384, and SurfaceSizesAreChecked refuses the same width for plain
    // surfaces.
    EXPECT_FALSE(headless::SetWindowSurfaceSize(window, 10, 16385));
    EXPECT_FALSE(headless::SetWindowSurfaceSize(nullptr, 10, 10));
    ASSERT_TRUE(headless::SetWindowSurfaceSize(window, 40, 30));

    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(headless::GetSurfaceSize(dc, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES), 32);
    EXPECT_FALSE(headless::DeleteSurfaceDC(dc)) << "a window's DC is given back with ReleaseDC";

    // The window's own DC: the same handle every time, still valid after ReleaseDC.
    const PIXELFORMATDESCRIPTOR pfd = WindowDescriptor(32);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    // A release must name the window that owns the DC: the wrong one gives 0, the right one 1.
    EXPECT_EQ(ReleaseDC(other, dc), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(GetDC(window), dc);
    EXPECT_NE(GetPixelFormat(dc), 0);

    // Resizing the window while its context is current resizes what is drawn and read.
    HGLRC context = MakeContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    ASSERT_TRUE(headless::SetWindowSurfaceSize(window, 20, 10));
    // Resizing the drawable does not change the context's viewport, which still has the size from
    // when the context was first made current.
    glViewport(0, 0, 20, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(headless::ReadSurfacePixels(dc, pixels, width, height));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    ASSERT_EQ(pixels.size(), 20u * 10u * 4u);
    // The buffer holds 20 * 10 * 4 = 800 bytes, so this is byte 796, the red channel of the last
    // pixel. It shows the clear reached the far corner at the new size.
    EXPECT_EQ(pixels[pixels.size() - 4], 255);

    // The context is released before its drawable goes away. It stays recorded, so TearDown still
    // deletes it.
    wglMakeCurrent(nullptr, nullptr);
    headless::RemoveWindowSurface(window);
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "the window's DC went with it";
    EXPECT_EQ(GetPixelFormat(dc), 0);
}

TEST_F(ContextTest, ScreenDeviceContext)
{
    // Taken as a baseline, so the test does not depend on how many screen contexts the process
    // already holds.
    const int held = HeldScreenDeviceContexts();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(HeldScreenDeviceContexts(), held + 1);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, 9999), 0);
    EXPECT_FALSE(SetPixelFormat(screen, 1, nullptr)) << "the screen is no drawable";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(HeldScreenDeviceContexts(), held);
    EXPECT_EQ(GetDC(nullptr), screen);
    ReleaseDC(nullptr, screen);
}

TEST_F(ContextTest, SurfaceSizesAreChecked)
{
    EXPECT_EQ(headless::CreateSurfaceDC(0, 5), nullptr);
    EXPECT_EQ(headless::CreateSurfaceDC(5, -1), nullptr);
    EXPECT_EQ(headless::CreateSurfaceDC(16385, 5), nullptr);
    EXPECT_FALSE(headless::DeleteSurfaceDC(nullptr));
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Has a valid size and a pixel format, so the missing current context is what makes the read
    // fail.
    HDC dc = MakeSurface(4, 4, 1);
    EXPECT_FALSE(headless::ReadSurfacePixels(dc, pixels, width, height)) << "nothing current";
}

} // namespace
