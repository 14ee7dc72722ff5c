/*
 * Draws exact colours and depths through OpenGL and checks what the renderer's pixel transfers
 * read back, draw again or upload as textures. Rows run in two directions here: glScissor and
 * Pixel count from the bottom, while image parts and the points given to ReadPixelColour count
 * from the top. Two tests also query GL after the call, because a transfer has to put back the
 * state it changes.
 */
#include <algorithm>
#include <vector>

#include "glrenderertest.h"

namespace
{

class PixelTransferTest : public GLRendererTest
{
protected:
    // Fills the whole drawable with a colour at a depth, both of them exact.
    void Fill(float r, float g, float b, float a, double depth)
    {
        glClearColor(r, g, b, a);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A red square over pixels [x0, x1) x [y0, y1), green elsewhere, with depths 0.25 and 1.
    void DrawPattern(int x0, int y0, int x1, int y1)
    {
        Fill(0, 1, 0, 1, 1.0);
        // glClear obeys the scissor box, so the second Fill reaches only the square; glScissor
        // takes a size, not a far corner, hence x1 - x0.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        Fill(1, 0, 0, 1, 0.25);
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(PixelTransferTest, ReadFrameOutsideTheViewportEmptiesBoth)
{
    stFrameSnapshot frame;
    const RECT inside{0, 0, 8, 8};
    // This read fills the frame first, so the null checks below show that the second read emptied
    // it.
    m_Renderer->ReadFrame(&frame, &inside, GL_BACK);
    ASSERT_NE(frame.colour.data, nullptr);
    ASSERT_NE(frame.depth.data, nullptr);
    const RECT outside{kWidth + 5, 0, kWidth + 20, 10};
    m_Renderer->ReadFrame(&frame, &outside, GL_BACK);
    EXPECT_EQ(frame.colour.data, nullptr);
    EXPECT_EQ(frame.depth.data, nullptr);
    EXPECT_EQ(GetPixelCount(frame.colour.rect), 0u);
}

TEST_F(PixelTransferTest, AlphaBiasOneScaleZeroReadsOpaque)
{
    Fill(0.2f, 0.4f, 0.6f, 0.0f, 1.0);
    stColourBuffer image;
    const RECT area{-10, -10, 20, 12}; // clipped to the viewport
    // Transferred alpha is a * scale + bias, which is 1 here for any stored alpha, so the top byte
    // reads 255. Red is the low byte: 0.2 * 255 = 51.
    m_Renderer->ReadColourPixels(&image, &area, GL_BACK, 1.0f, 0.0f);
    EXPECT_EQ(image.rect.left, 0);
    EXPECT_EQ(image.rect.right, 20);
    EXPECT_EQ(image.rect.bottom, 12);
    EXPECT_EQ(image.format, GLuint(GL_RGBA));
    const std::size_t n = GetPixelCount(image.rect);
    EXPECT_TRUE(std::all_of(image.data, image.data + n, [](std::uint32_t p) { return (p >> 24) == 255; }));
    EXPECT_EQ(image.data[0] & 0xFF, 51u);
    // The transfer state is back to identity.
    GLfloat bias = -1, scale = -1;
    glGetFloatv(GL_ALPHA_BIAS, &bias);
    glGetFloatv(GL_ALPHA_SCALE, &scale);
    EXPECT_EQ(bias, 0.0f);
    EXPECT_EQ(scale, 1.0f);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

TEST_F(PixelTransferTest, DrawFrameRestoresColourAndDepth)
{
    DrawPattern(10, 5, 30, 25);
    stFrameSnapshot frame;
    const RECT area{4, 2, 40, 30};
    m_Renderer->ReadFrame(&frame, &area, GL_BACK);
    // The length comes from the unclipped area, 36 * 28 = 1008 pixels, so the area must stay
    // inside the viewport for these copies to be in bounds.
    std::vector<std::uint32_t> colourBefore(frame.colour.data, frame.colour.data + GetPixelCount(area));
    std::vector<float> depthBefore(frame.depth.data, frame.depth.data + GetPixelCount(area));
    // Depth 0.5 lies between the pattern's 0.25 and 1: under a plain GL_LEQUAL test the green
    // pixels at depth 1 would be rejected and stay blue.
    Fill(0, 0, 1, 1, 0.5);
    m_Renderer->DrawFrame(&frame, GL_BACK, false);
    stFrameSnapshot after;
    m_Renderer->ReadFrame(&after, &area, GL_BACK);
    EXPECT_TRUE(std::equal(colourBefore.begin(), colourBefore.end(), after.colour.data));
    for (std::size_t i = 0; i < depthBefore.size(); ++i)
        ASSERT_NEAR(after.depth.data[i], depthBefore[i], 1e-6) << i;
    // Outside the area the fill stays, and the state the draw changed is back.
    EXPECT_EQ(Pixel(50, 40)[2], 255);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[3]);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
}

TEST_F(PixelTransferTest, PartAndPixelListsDrawWhereTheyLie)
{
    DrawPattern(10, 10, 20, 20);
    stColourBuffer image;
    const RECT whole{0, 0, kWidth, kHeight};
    m_Renderer->ReadColourPixels(&image, &whole, GL_BACK, 0.0f, 1.0f);
    Fill(0, 0, 1, 1, 1.0);
    // Image rows counted from the top: the red square lies at rows kHeight-20 .. kHeight-10.
    const RECT part{8, kHeight - 22, 22, kHeight - 8};
    // Counted from the bottom the part covers rows 8 to 21, two pixels beyond the red square on
    // each side, so (9, 9) receives the image's green.
    m_Renderer->DrawColourImage(&image, &part, GL_BACK, false);
    EXPECT_EQ(Pixel(15, 15)[0], 255);
    EXPECT_EQ(Pixel(9, 9)[1], 255) << "green from the part";
    EXPECT_EQ(Pixel(30, 30)[2], 255) << "outside the part";
    Fill(0, 0, 1, 1, 1.0);
    const RECT list[2] = {{12, kHeight - 18, 14, kHeight - 16}, {100, 100, 120, 120}};
    // The first rectangle is columns 12 and 13 in rows 16 and 17 from the bottom, so (15, 15), red
    // in the image, keeps the blue fill.
    m_Renderer->DrawColourPixels(&image, list, 2, GL_BACK);
    EXPECT_EQ(Pixel(12, 16)[0], 255);
    EXPECT_EQ(Pixel(15, 15)[2], 255);
}

TEST_F(PixelTransferTest, ReadPixelColourOfTopDownPoints)
{
    DrawPattern(0, kHeight - 1, 1, kHeight); // only the top-left pixel is red
    const POINT topLeft{0, 0}, below{0, 1};
    // Top-down y reads GL row kHeight - 1 - y; the result holds red in its low byte.
    EXPECT_EQ(m_Renderer->ReadPixelColour(&topLeft, kHeight), 0x0000FFu);
    EXPECT_EQ(m_Renderer->ReadPixelColour(&below, kHeight), 0x00FF00u);
}

TEST_F(PixelTransferTest, FlipsAreTheirOwnInverse)
{
    m_Renderer->SetViewport(0, 0, kWidth, kHeight);
    const RECT start{3, 5, 20, 17};
    RECT r = start, inner = start;
    // With H the viewport height, FlipRect maps 5 and 17 to H - 17 and H - 5; FlipRectInner
    // mirrors about H - 2, giving H - 19 and H - 7.
    m_Renderer->FlipRect(&r);
    m_Renderer->FlipRectInner(&inner);
    EXPECT_EQ(r.top, kHeight - 17);
    EXPECT_EQ(r.bottom, kHeight - 5);
    EXPECT_EQ(inner.top, r.top - 2);
    EXPECT_EQ(inner.bottom, r.bottom - 2);
    m_Renderer->FlipRect(&r);
    m_Renderer->FlipRectInner(&inner);
    EXPECT_EQ(r.top, start.top);
    EXPECT_EQ(r.bottom, start.bottom);
    EXPECT_EQ(inner.top, start.top);
    EXPECT_EQ(inner.bottom, start.bottom);
    POINT p{4, 0};
    m_Renderer->FlipPoint(&p);
    EXPECT_EQ(p.y, kHeight - 1);
    m_Renderer->FlipPointBack(&p);
    EXPECT_EQ(p.y, 0);
}

TEST_F(PixelTransferTest, TexturesFromImages)
{
    EXPECT_EQ(m_Renderer->CreateTexture(nullptr), 0xFFFFFFFFu);
    cImageBuffer empty;
    EXPECT_EQ(m_Renderer->CreateTexture(&empty), 0xFFFFFFFFu);
    // At three bytes a pixel, width 4 fills 12 bytes a row and width 3 only 9, so just the second
    // width exercises row padding.
    for (std::uint32_t w : {4u, 3u})
    {
        cImageBuffer image;
        ASSERT_TRUE(image.Allocate(w, 2, 4));
        for (std::uint32_t r = 0; r < 2; ++r)
            for (std::uint32_t c = 0; c < w; ++c)
            {
                std::uint8_t* px = image.GetRow(r) + c * 3;
                px[0] = std::uint8_t(10 * c); // blue
                px[1] = std::uint8_t(100 + r);
                px[2] = 200; // red
            }
        const std::uint32_t name = m_Renderer->CreateTexture(&image);
        ASSERT_NE(name, 0xFFFFFFFFu);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), name);
        std::vector<std::uint8_t> rgb(w * 2 * 3);
        // The vector holds tightly packed rows. With alignment 4 and width 3, GL would pad the
        // first row from 9 to 12 bytes and write beyond the vector's 18.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        EXPECT_EQ(rgb[0], 200);
        // Index (w + 1) * 3 is the second pixel of the second row, with green 100 + 1 and blue 10
        // * 1.
        EXPECT_EQ(rgb[(w + 1) * 3 + 1], 101) << "second row, padded rows unpacked";
        EXPECT_EQ(rgb[(w + 1) * 3 + 2], 10);
        m_Renderer->DeleteTexture(name);
        EXPECT_FALSE(glIsTexture(name));
    }
}

TEST_F(PixelTransferTest, InformationTexts)
{
    std::wstring info;
    m_Renderer->GetGLInfo(info);
    EXPECT_EQ(info.rfind(L"OpenGL vendor: ", 0), 0u);
    EXPECT_NE(info.find(L"\nOpenGL extensions:\n"), std::wstring::npos);
    EXPECT_NE(info.find(L"Cache implementation: SWFrameBufferCache\nOverlays: 1\nCurrent cached level: 0\n\n"),
              std::wstring::npos);
    EXPECT_NE(info.find(L"OpenGL max viewport dimensions: "), std::wstring::npos);
    EXPECT_EQ(info.substr(info.size() - 24), L"Canvas object: 256x256\n\n");
    // Old text shows that the call replaces the string rather than appending to it.
    std::wstring version = L"old";
    m_Renderer->GetGLVersionInfo(version);
    EXPECT_EQ(version.rfind(L"OpenGL vendor: ", 0), 0u);
    EXPECT_NE(version.find(L"\r\nOpenGL ver: "), std::wstring::npos);
    EXPECT_EQ(version.substr(version.size() - 2), L"\r\n");
}

} // namespace
