#pragma once
// A headless context of Width x Height for the overlay and pick routines: the viewport is the
// whole surface, the projection maps world x and y straight to OpenGL window pixels (depth -100 to
// 100, looking down -z) and the colour buffer starts black. Reads whole images and pick ids.
#include "rendertest.h"

#include <array>
#include <cstdint>
#include <vector>

#include "render/pick/pickcolour.h"

template <int Width, int Height>
class tOverlayTest : public tRenderContextTest<Width, Height>
{
protected:
    static constexpr int W = Width;
    static constexpr int H = Height;

    void SetUp() override
    {
        tRenderContextTest<Width, Height>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, W, 0, H, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DITHER);
        Clear();
    }

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Rows from the bottom, RGBA.
    static std::vector<std::uint8_t> ReadImage()
    {
        std::vector<std::uint8_t> rgba(std::size_t(W) * H * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    static std::array<std::uint8_t, 3> Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2]};
    }
    static std::uint32_t PickId(int x, int y)
    {
        const auto p = Pixel(x, y);
        return PickIdFromColour(p[0], p[1], p[2]);
    }
    static int CountLit()
    {
        const std::vector<std::uint8_t> rgba = ReadImage();
        int n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            n += rgba[i] || rgba[i + 1] || rgba[i + 2];
        return n;
    }
};
