#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "glrenderertest.h"
#include "platform/mfc/modulestate.h"
#include "render/bitmaptexture.h"

namespace
{

// The texture's pixels as RGBA bytes, rows from its first.
std::vector<std::uint8_t> ReadTexture(GLuint texture, int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return rgba;
}

TEST_F(GLRendererTest, CreateContextMakesTheBitmapTextureWithItsKeyColourClear)
{
    const GLuint texture = m_Renderer->GetBitmapTexture();
    ASSERT_NE(texture, 0u) << "17034.bmp beside the test program";
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(m_Renderer->GetBitmapTextureWidth(), 32u);
    EXPECT_EQ(m_Renderer->GetBitmapTextureHeight(), 32u);
    GLint previous = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    EXPECT_NE(GLuint(previous), texture) << "the binding is put back";

    glBindTexture(GL_TEXTURE_2D, texture);
    GLint wrapS = 0, wrapT = 0, width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    EXPECT_EQ(wrapS, GL_CLAMP);
    EXPECT_EQ(wrapT, GL_CLAMP);
    EXPECT_EQ(width, 32);

    // The magenta around the marker is the key: clear and black. The marker is opaque.
    const std::vector<std::uint8_t> rgba = ReadTexture(texture, 32, 32);
    int clear = 0, opaque = 0;
    for (std::size_t p = 0; p < rgba.size(); p += 4)
    {
        const bool key = rgba[p + 3] == 0;
        if (key)
            EXPECT_EQ(rgba[p] | rgba[p + 1] | rgba[p + 2], 0) << "pixel " << p / 4;
        else
            EXPECT_EQ(rgba[p + 3], 255) << "pixel " << p / 4;
        EXPECT_FALSE(rgba[p] == 255 && rgba[p + 1] == 0 && rgba[p + 2] == 255) << "magenta left at " << p / 4;
        (key ? clear : opaque)++;
    }
    for (const std::size_t corner : {0u, 31u, 32u * 31u, 32u * 32u - 1u})
        EXPECT_EQ(rgba[corner * 4 + 3], 0) << "corner " << corner;
    EXPECT_EQ(rgba[(16 * 32 + 16) * 4 + 3], 255);
    EXPECT_GT(clear, 100);
    EXPECT_GT(opaque, 400);

    m_Renderer->Release();
    EXPECT_EQ(m_Renderer->GetBitmapTexture(), 0u);
}

// A resource handle whose module has no bitmap 17034 beside it: no texture, and CreateContext
// still succeeds.
TEST_F(GLRendererTest, NoBitmapResourceMakesNoTexture)
{
    HMODULE libc = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&std::fopen), &libc));
    AfxSetResourceHandle(libc);
    std::uint32_t width = 7, height = 7;
    EXPECT_EQ(LoadBitmapTexture(&width, &height), 0u);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 7u);
    cHeadlessWindow window(16, 16);
    HWND handle = window.GetHandle();
    cHeadlessGLRenderer other;
    EXPECT_EQ(other.CreateContext(&handle), 0);
    EXPECT_EQ(other.GetBitmapTexture(), 0u);
    AfxSetResourceHandle(nullptr);
}

} // namespace
