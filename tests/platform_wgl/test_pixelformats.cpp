/*
 * Checks how pixel formats are listed, described, chosen and set on a device context, through the
 * plain GDI calls and through the ARB chooser. Formats are numbered from 1, and 0 stands for
 * failure or for no format set. The plain tests use surfaces made with format 0, which have none
 * set yet. The ARB tests first make a context current, because the chooser's address comes from
 * wglGetProcAddress. Describe turns a format number into the descriptor that most checks then look
 * at.
 */
#include "headlesstest.h"

#include "platform/wgl/wglext.h"

#include <GL/gl.h>

#include <cstring>

namespace
{

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the call fails
// the test is marked failed and goes on with whatever the zeroed descriptor holds.
PIXELFORMATDESCRIPTOR Describe(HDC dc, int format)
{
    PIXELFORMATDESCRIPTOR pfd{};
    EXPECT_GT(DescribePixelFormat(dc, format, sizeof(pfd), &pfd), 0);
    return pfd;
}

class PixelFormatTest : public HeadlessTest
{
};

TEST_F(PixelFormatTest, TableListsDriverFormatsBeforeGenericOnes)
{
    HDC dc = MakeSurface(8, 8, 0);
    // With no buffer the call only reports the highest format number, which bounds the loop below.
    const int count = DescribePixelFormat(dc, 1, 0, nullptr);
    ASSERT_GT(count, 0);
    bool seenGeneric = false;
    for (int format = 1; format <= count; ++format)
    {
        const PIXELFORMATDESCRIPTOR pfd = Describe(dc, format);
        SCOPED_TRACE(format);
        EXPECT_EQ(pfd.nSize, sizeof(PIXELFORMATDESCRIPTOR));
        EXPECT_EQ(pfd.nVersion, 1);
        EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(pfd.iLayerType, PFD_MAIN_PLANE);
        EXPECT_TRUE(pfd.dwFlags & PFD_SUPPORT_OPENGL);
        EXPECT_TRUE(pfd.dwFlags & PFD_DRAW_TO_WINDOW);
        EXPECT_EQ(pfd.cRedBits, 8);
        EXPECT_EQ(pfd.cRedShift, 16);
        EXPECT_EQ(pfd.cGreenShift, 8);
        EXPECT_EQ(pfd.cBlueShift, 0);
        // Alpha is counted in the colour bits here: 24 for a format without alpha, 32 for one with
        // 8 bits of it.
        EXPECT_EQ(pfd.cColorBits, 24 + pfd.cAlphaBits);
        const bool generic = pfd.dwFlags & PFD_GENERIC_FORMAT;
        if (generic)
        {
            seenGeneric = true;
            // The mask includes PFD_DOUBLEBUFFER but the expected value does not, so this also
            // requires generic formats to be single-buffered.
            EXPECT_EQ(pfd.dwFlags & (PFD_SUPPORT_GDI | PFD_DRAW_TO_BITMAP | PFD_DOUBLEBUFFER),
                      PFD_SUPPORT_GDI | PFD_DRAW_TO_BITMAP);
        }
        else
        {
            EXPECT_FALSE(seenGeneric) << "a driver format after the generic ones";
            EXPECT_TRUE(pfd.dwFlags & PFD_DOUBLEBUFFER);
            EXPECT_FALSE(pfd.dwFlags & PFD_SUPPORT_GDI);
        }
    }
    // Without at least one generic format the order check above would hold trivially.
    EXPECT_TRUE(seenGeneric);
}

TEST_F(PixelFormatTest, DescribeChecksItsArguments)
{
    HDC dc = MakeSurface(8, 8, 0);
    // Format 0 is accepted when only the count is asked for, but refused on the next call, where
    // there is a descriptor to fill.
    const int count = DescribePixelFormat(dc, 0, 0, nullptr);
    ASSERT_GT(count, 0);
    PIXELFORMATDESCRIPTOR pfd{};
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(DescribePixelFormat(reinterpret_cast<HDC>(&pfd), 1, sizeof(pfd), &pfd), 0);

    // A short buffer gets only its own bytes.
    std::memset(&pfd, 0xAB, sizeof(pfd));
    // Four bytes hold just the two 16-bit fields nSize and nVersion. dwFlags starts at offset 4
    // and has to keep the fill pattern. nSize reports the full structure size and not the 4 bytes
    // copied, and the return value is still the format count.
    EXPECT_EQ(DescribePixelFormat(dc, 1, 4, &pfd), count);
    EXPECT_EQ(pfd.nSize, sizeof(PIXELFORMATDESCRIPTOR));
    EXPECT_EQ(pfd.nVersion, 1);
    EXPECT_EQ(pfd.dwFlags, 0xABABABABu);
}

TEST_F(PixelFormatTest, ChoosePixelFormatMatchesTheDescriptor)
{
    HDC dc = MakeSurface(8, 8, 0);
    // The bit counts have to match exactly, while flags is a mask: those bits must be set and
    // others are not looked at.
    struct stCase
    {
        PIXELFORMATDESCRIPTOR wanted;
        BYTE colourBits, depthBits, stencilBits;
        DWORD flags;
    };
    // Drawing to a bitmap is something only the generic formats offer, so this request should pass
    // over the accelerated ones even though they fit its colour and depth.
    PIXELFORMATDESCRIPTOR bitmap = WindowDescriptor(24);
    bitmap.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
    bitmap.cStencilBits = 0;
    // Asking for 16 bits of depth and no stencil has to give exactly that, not the larger 24 and 8
    // format that would also satisfy it.
    PIXELFORMATDESCRIPTOR depthOnly = WindowDescriptor(32);
    depthOnly.cStencilBits = 0;
    depthOnly.cDepthBits = 16;
    const stCase cases[] = {
        {WindowDescriptor(32), 32, 24, 8, PFD_DOUBLEBUFFER},
        {WindowDescriptor(24), 24, 24, 8, PFD_DOUBLEBUFFER},
        {bitmap, 24, 24, 0, PFD_SUPPORT_GDI | PFD_GENERIC_FORMAT},
        {depthOnly, 32, 16, 0, PFD_DOUBLEBUFFER},
    };
    for (const stCase& c : cases)
    {
        const int format = ChoosePixelFormat(dc, &c.wanted);
        ASSERT_GT(format, 0);
        const PIXELFORMATDESCRIPTOR pfd = Describe(dc, format);
        EXPECT_EQ(pfd.cColorBits, c.colourBits);
        EXPECT_EQ(pfd.cDepthBits, c.depthBits);
        EXPECT_EQ(pfd.cStencilBits, c.stencilBits);
        EXPECT_EQ(pfd.dwFlags & c.flags, c.flags);
    }
    EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
    PIXELFORMATDESCRIPTOR colourIndex = WindowDescriptor(32);
    // Type 1 is PFD_TYPE_COLORINDEX. Every listed format is RGBA, so there is nothing to fall back
    // on and the result is 0.
    colourIndex.iPixelType = 1;
    EXPECT_EQ(ChoosePixelFormat(dc, &colourIndex), 0);
}

TEST_F(PixelFormatTest, PixelFormatIsSetOnce)
{
    HDC dc = MakeSurface(8, 8, 0);
    EXPECT_EQ(GetPixelFormat(dc), 0);
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "a context needs a pixel format";
    EXPECT_FALSE(SetPixelFormat(dc, 0, nullptr));
    EXPECT_FALSE(SetPixelFormat(dc, DescribePixelFormat(dc, 1, 0, nullptr) + 1, nullptr));
    // The first valid call fixes the format for good. Setting the same number again succeeds
    // without changing anything, a different one is refused, and the earlier refused calls do not
    // use up the one chance. The descriptor may be null.
    EXPECT_TRUE(SetPixelFormat(dc, 2, nullptr));
    EXPECT_EQ(GetPixelFormat(dc), 2);
    EXPECT_TRUE(SetPixelFormat(dc, 2, nullptr));
    EXPECT_FALSE(SetPixelFormat(dc, 1, nullptr));
    EXPECT_EQ(GetPixelFormat(dc), 2);
}

class ARBPixelFormatTest : public HeadlessTest
{
};

// The renderer's request: accelerated, double-buffered, 24-bit depth, 8-bit stencil, 4 samples.
const int RendererAttributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                  1,
                                  WGL_SUPPORT_OPENGL_ARB,
                                  1,
                                  WGL_DOUBLE_BUFFER_ARB,
                                  1,
                                  WGL_PIXEL_TYPE_ARB,
                                  WGL_TYPE_RGBA_ARB,
                                  WGL_COLOR_BITS_ARB,
                                  32,
                                  WGL_DEPTH_BITS_ARB,
                                  24,
                                  WGL_STENCIL_BITS_ARB,
                                  8,
                                  WGL_ACCELERATION_ARB,
                                  WGL_FULL_ACCELERATION_ARB,
                                  WGL_SAMPLE_BUFFERS_ARB,
                                  1,
                                  WGL_SAMPLES_ARB,
                                  4,
                                  0};

TEST_F(ARBPixelFormatTest, ChooserGivesAMultisampledFormat)
{
    HDC probe = MakeCurrentSurface(32, 32);
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    ASSERT_NE(choose, nullptr);
    int format = 0;
    UINT count = 0;
    ASSERT_TRUE(choose(probe, RendererAttributes, nullptr, 1, &format, &count));
    ASSERT_EQ(count, 1u);
    const PIXELFORMATDESCRIPTOR pfd = Describe(probe, format);
    EXPECT_TRUE(pfd.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_EQ(pfd.cColorBits, 32);
    EXPECT_EQ(pfd.cDepthBits, 24);
    EXPECT_EQ(pfd.cStencilBits, 8);

    // The chosen format really multisamples.
    HDC dc = MakeSurface(32, 32, format);
    HGLRC context = MakeContext(dc);
    ASSERT_NE(context, nullptr);
    // The sample queries below answer for the current context, so the new one has to replace the
    // probe's first.
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    GLint sampleBuffers = 0;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(sampleBuffers, 1);
    EXPECT_EQ(samples, 4);
}

TEST_F(ARBPixelFormatTest, ChooserRefusesWhatItDoesNotKnow)
{
    HDC dc = MakeCurrentSurface(8, 8);
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    ASSERT_NE(choose, nullptr);
    int formats[4] = {};
    // Starts at a value no call here should give, so that the 0 checked further down has to come
    // from the chooser.
    UINT count = 99;
    const int unknown[] = {0x2099, 1, 0};
    EXPECT_FALSE(choose(dc, unknown, nullptr, 4, formats, &count));
    // A well-formed float list, one pair and a terminator, is refused as a whole, even next to
    // integer attributes that are fine on their own.
    const FLOAT floats[] = {static_cast<FLOAT>(WGL_DEPTH_BITS_ARB), 24.0f, 0.0f};
    EXPECT_FALSE(choose(dc, RendererAttributes, floats, 4, formats, &count));
    EXPECT_FALSE(choose(nullptr, RendererAttributes, nullptr, 4, formats, &count));
    EXPECT_FALSE(choose(dc, RendererAttributes, nullptr, 4, nullptr, &count));

    // A request nothing meets is no failure: just no formats.
    const int tooDeep[] = {WGL_DEPTH_BITS_ARB, 64, 0};
    // The return value says whether the request was understood and the count says whether anything
    // matched, so a caller has to check both.
    ASSERT_TRUE(choose(dc, tooDeep, nullptr, 4, formats, &count));
    EXPECT_EQ(count, 0u);

    // Generic formats are the unaccelerated ones and the only ones that support GDI.
    const int gdi[] = {WGL_SUPPORT_GDI_ARB, 1, 0};
    ASSERT_TRUE(choose(dc, gdi, nullptr, 4, formats, &count));
    ASSERT_GT(count, 0u);
    const int unaccelerated[] = {WGL_ACCELERATION_ARB, WGL_NO_ACCELERATION_ARB, 0};
    int generic[4] = {};
    UINT genericCount = 0;
    ASSERT_TRUE(choose(dc, unaccelerated, nullptr, 4, generic, &genericCount));
    // Equal counts tie the two requests together; the loop then checks through the descriptors
    // that the first list really holds GDI formats.
    EXPECT_EQ(genericCount, count);
    for (UINT i = 0; i < count; ++i)
        EXPECT_TRUE(Describe(dc, formats[i]).dwFlags & PFD_SUPPORT_GDI);
}

} // namespace
