#pragma once
// A device-independent bitmap behind a GDI handle, as this platform layer keeps it: 24 (blue,
// green, red) or 32 (blue, green, red, alpha) bits a pixel, rows of stride bytes from the top down,
// except one LoadImageW made, which keeps a file's rows in the file's order as a DIB section does.
// The handle does not own the bits, except for one LoadImageW made, whose bits live until
// DeleteObject.

#include <cstdint>

struct HBITMAP__
{
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;
    std::int32_t stride;
    std::uint8_t* bits;
};
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
