#pragma once
// A headless drawable of Width x Height with a current context and the extension table loaded;
// skips without EGL.
#include "platform/wgl/headlesssurface.h"
#include "render/glextensions.h"

#include <gtest/gtest.h>

template <int Width = 32, int Height = 32>
class tRenderContextTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        m_dc = headless::CreateSurfaceDC(Width, Height);
        ASSERT_NE(m_dc, nullptr);
        ASSERT_TRUE(SetPixelFormat(m_dc, ChooseFormat(PFD_DOUBLEBUFFER), nullptr));
        m_context = wglCreateContext(m_dc);
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(m_dc, m_context));
        LoadGLExtensions();
    }

    void TearDown() override
    {
        wglMakeCurrent(nullptr, nullptr);
        if (m_context)
            wglDeleteContext(m_context);
        if (m_dc)
            headless::DeleteSurfaceDC(m_dc);
    }

    // A window format with the given buffering flags (PFD_DOUBLEBUFFER, or PFD_SUPPORT_GDI for a
    // generic one).
    int ChooseFormat(DWORD flags) const
    {
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | flags;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 24;
        pfd.cStencilBits = 8;
        return ChoosePixelFormat(m_dc, &pfd);
    }

    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
};

using RenderContextTest = tRenderContextTest<>;
