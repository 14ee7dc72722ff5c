/*
 * Checks how bitmaps become OpenGL textures, from the pixel conversion up to the texture a
 * renderer makes with its context. LoadBmp writes a small file and loads it as a bitmap,
 * MakeBitmapTexture converts it, and ReadTexture fetches the result for comparison. The remaining
 * tests follow the resource bitmap through CreateContext and Release, and through a module that
 * does not have it.
 */
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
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
    // The binding is saved and put back, so that reading a texture does not disturb the state a
    // test is looking at.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return rgba;
}

// A BMP of width x height whose pixels are all (10, 20, 30[, 40]) but the first, (1, 2, 3[, 4]).
HBITMAP LoadBmp(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    // BMP rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes for 9 bytes of colour.
    const std::uint32_t stride = (std::uint32_t(width) * bits + 31) / 32 * 4, data = stride * std::uint32_t(height);
    // The pixels start after a 14-byte file header and a 40-byte info header. Header fields not
    // written below stay 0, which for the compression field means uncompressed.
    std::vector<std::uint8_t> bytes(54 + data, 0);
    // BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
    const auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = std::uint8_t(v >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, std::uint32_t(bytes.size())), put32(10, 54), put32(14, 40), put32(18, std::uint32_t(width));
    // Top-down, so the first pixel of the file is the first of the bitmap.
    put32(22, std::uint32_t(-height));
    // One plane, and the bit count. Both are 16-bit fields whose high byte stays 0, which is
    // enough for 24 and 32.
    bytes[26] = 1, bytes[28] = std::uint8_t(bits);
    const int size = bits / 8;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < size; ++c)
                bytes[54 + y * stride + x * size + c] = std::uint8_t((x == 0 && y == 0 ? 1 : 10) * (c + 1));
    // The process id keeps test programs running side by side from writing the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zyldor_texture_" + std::to_string(::getpid()) + ".bmp");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadImageW opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::wstring wide = Utf8ToWide(path.string());
    // LR_CREATEDIBSECTION keeps the file's own pixel format instead of converting it to the
    // display's, so the 24 and 32 bit cases stay distinct.
    HANDLE image = LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    std::filesystem::remove(path);
    return static_cast<HBITMAP>(image);
}

TEST_F(GLRendererTest, BitmapTexturesByDepthAndSize)
{
    // BMP pixels are stored blue first, so the file bytes 10, 20, 30 are expected as red 30, green
    // 20, blue 10. The 24 bit case has no alpha of its own: its first pixel comes out clear and
    // the others get 255.
    const struct
    {
        std::int32_t width, height;
        std::uint16_t bits;
        bool made;
        // RGBA of the first pixel and of the others in the texture.
        std::array<std::uint8_t, 4> first, other;
    } cases[] = {
        {4, 2, 24, true, {0, 0, 0, 0}, {30, 20, 10, 255}}, // the key colour clears
        {2, 4, 32, true, {3, 2, 1, 4}, {30, 20, 10, 40}},  // copied as it is, alpha too
        {3, 2, 24, false, {}, {}},                         // a side not a power of two
        {4, 6, 32, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        HBITMAP bitmap = LoadBmp(c.width, c.height, c.bits);
        ASSERT_NE(bitmap, nullptr);
        std::uint32_t width = 0, height = 0;
        const GLuint texture = MakeBitmapTexture(bitmap, &width, &height);
        EXPECT_TRUE(DeleteObject(bitmap)) << "the bitmap stays the caller's";
        EXPECT_EQ(texture != 0, c.made) << c.width << " x " << c.height << " x " << c.bits;
        if (!texture)
        {
            EXPECT_EQ(width, 0u);
            continue;
        }
        EXPECT_EQ(width, std::uint32_t(c.width));
        EXPECT_EQ(height, std::uint32_t(c.height));
        const std::vector<std::uint8_t> rgba = ReadTexture(texture, c.width, c.height);
        EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}), c.first);
        // The last pixel stands for the others: a 4 x 2 texture has 32 bytes, so it starts at byte
        // 28.
        const std::size_t last = rgba.size() - 4;
        EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[last], rgba[last + 1], rgba[last + 2], rgba[last + 3]}), c.other);
        glDeleteTextures(1, &texture);
    }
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
    // Pixels 0, 31, 992 and 1023 are the four corners of the 32 x 32 image.
    for (const std::size_t corner : {0u, 31u, 32u * 31u, 32u * 32u - 1u})
        EXPECT_EQ(rgba[corner * 4 + 3], 0) << "corner " << corner;
    // The alpha byte of the pixel at column 16, row 16, inside the marker.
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
    // The address of fopen selects the C library's module, one that is certainly loaded.
    HMODULE libc = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&std::fopen), &libc));
    AfxSetResourceHandle(libc);
    // Starting at 7 rather than 0 shows that a failed load leaves both outputs unwritten.
    std::uint32_t width = 7, height = 7;
    EXPECT_EQ(LoadBitmapTexture(&width, &height), 0u);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 7u);
    cHeadlessWindow window(16, 16);
    HWND handle = window.GetHandle();
    cHeadlessGLRenderer other;
    EXPECT_EQ(other.CreateContext(&handle), 0);
    EXPECT_EQ(other.GetBitmapTexture(), 0u);
    // The resource handle outlives this test, so it is cleared for those that run after it in the
    // same process.
    AfxSetResourceHandle(nullptr);
}

} // namespace
