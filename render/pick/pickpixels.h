#pragma once
// A read-only view of a 24-bit pick image as it is locked for reading: rows top first, each
// pixel's bytes blue, green, red, rows stride bytes apart. ReadPickId decodes the id that
// SetPickColourGL drew at a pixel.
#include "render/pick/pickcolour.h"

#include <cstdint>

struct stPickPixels
{
    const std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
};

// False (id untouched) without pixels or for a pixel outside the image.
inline bool ReadPickId(const stPickPixels& image, std::int32_t x, std::int32_t y, std::uint32_t& id)
{
    if (!image.bits || x < 0 || y < 0 || x >= image.width || y >= image.height)
        return false;
    const std::uint8_t* pixel = image.bits + std::int64_t(y) * image.stride + std::int64_t(x) * 3;
    id = PickIdFromColour(pixel[2], pixel[1], pixel[0]);
    return true;
}
