#pragma once
// A renderer with a context of its own on a headless window of Width x Height; skips without EGL.
#include <gtest/gtest.h>

#include <memory>

#include "platform/wgl/headlesssurface.h"
#include "render/cheadlessglrenderer.h"
#include "render/cheadlesswindow.h"

template <int Width = 64, int Height = 48>
class tGLRendererTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        m_Window = std::make_unique<cHeadlessWindow>(kWidth, kHeight);
        m_hWnd = m_Window->GetHandle();
        ASSERT_NE(m_hWnd, nullptr);
        m_Renderer = std::make_unique<cHeadlessGLRenderer>();
        ASSERT_EQ(m_Renderer->CreateContext(&m_hWnd), 0);
        m_Renderer->SetViewport(0, 0, kWidth, kHeight);
    }

    void TearDown() override
    {
        m_Renderer.reset();
        m_Window.reset();
    }

    // The pixel at column x, row y counted from the bottom, as RGBA bytes.
    static std::array<std::uint8_t, 4> Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    static tMatrix34d ReadMatrix(GLenum which)
    {
        double m[16];
        glGetDoublev(which, m);
        tMatrix34d out;
        out.SetFromGLMatrix(m);
        return out;
    }

    std::unique_ptr<cHeadlessWindow> m_Window;
    HWND m_hWnd = nullptr;
    std::unique_ptr<cHeadlessGLRenderer> m_Renderer;
};

using GLRendererTest = tGLRendererTest<>;
