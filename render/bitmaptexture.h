#pragma once
// The renderer's bitmap texture: the module's bitmap resource 17034 as an RGBA texture in the
// current context, its key colour (the colour of the first pixel) transparent.
#include <cstdint>

#include "platform/win32/bitmap.h"

constexpr unsigned kBitmapTextureResource = 17034;

// The texture's name, or 0 when the resource is missing, is not 24 or 32 bits deep or has a side
// that is not a power of two. Width and height, when given, receive the size of a texture made.
// The texture binding of GL_TEXTURE_2D is the same afterwards.
std::uint32_t LoadBitmapTexture(std::uint32_t* width, std::uint32_t* height);
// The same texture of a bitmap already loaded; the bitmap stays the caller's.
std::uint32_t MakeBitmapTexture(HBITMAP bitmap, std::uint32_t* width, std::uint32_t* height);
