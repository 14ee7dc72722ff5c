/*
 * Turns a Windows bitmap into an OpenGL texture. LoadBitmapTexture takes the bitmap from the
 * module's resources and hands it to MakeBitmapTexture, which has ToBGRA repack the bits as tight
 * 32-bit rows, checks the sides and uploads the result. A refused bitmap yields 0 before a texture
 * name is generated. An OpenGL context must be current, and the texture returned is the caller's
 * to delete.
 */
#include "render/bitmaptexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "platform/mfc/modulestate.h"
#include "platform/win32/bitmap.h"

namespace
{

// A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32.
bool IsPowerOfTwo(LONG side) { return side > 0 && (side & (side - 1)) == 0; }

// Rows of 32-bit blue, green, red, alpha pixels; a 24-bit bitmap's pixels of its key colour get
// alpha 0 (and black), every other one alpha 255. Empty for other depths.
std::vector<std::uint8_t> ToBGRA(const BITMAP& bitmap)
{
    const auto* source = static_cast<const std::uint8_t*>(bitmap.bmBits);
    const std::size_t w = std::size_t(bitmap.bmWidth), h = std::size_t(bitmap.bmHeight);
    std::vector<std::uint8_t> pixels(w * h * 4);
    if (bitmap.bmBitsPixel == 32)
    {
        for (std::size_t row = 0; row < h; ++row)
            std::memcpy(&pixels[row * w * 4], source + row * std::size_t(bitmap.bmWidthBytes), w * 4);
        return pixels;
    }
    if (bitmap.bmBitsPixel != 24)
        return {};
    const std::uint8_t key[3] = {source[0], source[1], source[2]};
    for (std::size_t row = 0; row < h; ++row)
    {
        // The stride includes row padding: 2 pixels of 24 bits take 6 bytes, but the next row
        // starts after 8.
        const std::uint8_t* in = source + row * std::size_t(bitmap.bmWidthBytes);
        std::uint8_t* out = &pixels[row * w * 4];
        for (std::size_t x = 0; x < w; ++x, in += 3, out += 4)
        {
            // The vector starts zeroed, so skipping a key pixel leaves it transparent black.
            if (std::memcmp(in, key, 3) == 0)
                continue;
            std::memcpy(out, in, 3);
            out[3] = 255;
        }
    }
    return pixels;
}

} // namespace

std::uint32_t LoadBitmapTexture(std::uint32_t* width, std::uint32_t* height)
{
    HANDLE image = LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(WORD(kBitmapTextureResource)), IMAGE_BITMAP, 0,
                              0, LR_CREATEDIBSECTION);
    if (!image)
        return 0;
    const HBITMAP handle = static_cast<HBITMAP>(image);
    const std::uint32_t name = MakeBitmapTexture(handle, width, height);
    // OpenGL has its own copy of the pixels by now, so the bitmap can go whether or not a texture
    // was made.
    DeleteObject(handle);
    return name;
}

std::uint32_t MakeBitmapTexture(HBITMAP handle, std::uint32_t* width, std::uint32_t* height)
{
    BITMAP bitmap{};
    std::vector<std::uint8_t> pixels;
    if (GetObjectW(handle, sizeof(bitmap), &bitmap) == int(sizeof(bitmap)))
        pixels = ToBGRA(bitmap);
    if (pixels.empty() || !IsPowerOfTwo(bitmap.bmWidth) || !IsPowerOfTwo(bitmap.bmHeight))
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    // The rows are tightly packed whatever alignment the caller left.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Under an alignment of 8, the 4-byte rows of a one-pixel-wide texture would be read 8 bytes
    // apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.bmWidth, bitmap.bmHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The default minifying filter needs mipmaps; with just level 0 uploaded, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (width)
        *width = std::uint32_t(bitmap.bmWidth);
    if (height)
        *height = std::uint32_t(bitmap.bmHeight);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return name;
}
