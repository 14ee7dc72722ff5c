#pragma once
// Shared set-up of the headless OpenGL tests: skip without an EGL display, make drawables with
// the renderer's own descriptor and a current context, and give everything back afterwards.
#include "platform/wgl/headlesssurface.h"
#include "platform/wgl/wingdi.h"

#include <gtest/gtest.h>

// The descriptor the renderer asks for: double-buffered RGBA, 24-bit depth, 8-bit stencil.
inline PIXELFORMATDESCRIPTOR WindowDescriptor(BYTE colourBits)
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = colourBits;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

class HeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
    }

    void TearDown() override
    {
        wglMakeCurrent(nullptr, nullptr);
        for (HGLRC context : m_contexts)
            wglDeleteContext(context);
        for (HDC dc : m_dcs)
            headless::DeleteSurfaceDC(dc);
    }

    // An offscreen drawable with the given pixel format (none when 0).
    HDC MakeSurface(int width, int height, int format)
    {
        HDC dc = headless::CreateSurfaceDC(width, height);
        m_dcs.push_back(dc);
        if (format != 0)
        {
            EXPECT_TRUE(SetPixelFormat(dc, format, nullptr));
        }
        return dc;
    }

    HGLRC MakeContext(HDC dc)
    {
        HGLRC context = wglCreateContext(dc);
        if (context)
            m_contexts.push_back(context);
        return context;
    }

    // A drawable in the renderer's format with a context current on it.
    HDC MakeCurrentSurface(int width, int height)
    {
        HDC dc = MakeSurface(width, height, 0);
        const PIXELFORMATDESCRIPTOR pfd = WindowDescriptor(32);
        EXPECT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
        HGLRC context = MakeContext(dc);
        EXPECT_NE(context, nullptr);
        EXPECT_TRUE(wglMakeCurrent(dc, context));
        return dc;
    }

    std::vector<HDC> m_dcs;
    std::vector<HGLRC> m_contexts;
};
