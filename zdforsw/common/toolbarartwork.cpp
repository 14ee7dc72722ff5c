#include "zdforsw/common/toolbarartwork.h"

#include "zdforsw/image/cgdipimage.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int kStripCells = 37;

constexpr stBitmapResource kResources[] = {
    {202, 24, 24},
    {204, 16, 16},
    {205, 24 * kStripCells, 24},
    {208, 16 * kStripCells, 16},
    // The inspection bar's fallback picture and its mask.
    {210, 165, 16},
    {211, 165, 16},
    {252, 20, 20},
    {253, 20, 20},
    {254, 20, 20},
    {256, 20, 20},
    {257, 20, 20},
    {258, 20, 20},
    {259, 20, 20},
    // Edit Model: its button images (unchecked and checked), picture labels (colour, mask) and
    // snapping toggle.
    {272, 96, 96},
    {273, 96, 96},
    {274, 96, 96},
    {275, 96, 96},
    {283, 96, 96},
    {284, 96, 96},
    {285, 96, 96},
    {286, 96, 96},
    {287, 32, 32},
    {288, 96, 96},
    {289, 96, 96},
    {293, 96, 96},
    {295, 96, 96},
    {297, 96, 96},
    {299, 96, 96},
    {301, 96, 96},
    {304, 18, 18},
    {305, 18, 18},
    {306, 18, 18},
    {307, 18, 18},
    {308, 18, 18},
    {309, 18, 18},
    {310, 18, 18},
    {311, 18, 18},
    {312, 96, 96},
    {313, 32, 32},
    {314, 96, 96},
    {316, 96, 96},
    // Align Interactively: the picture labels of the X, Y and Z boxes (image, mask).
    {322, 16, 16},
    {323, 16, 16},
    {324, 16, 16},
    {325, 16, 16},
    {326, 16, 16},
    {327, 16, 16},
    {332, 20, 20},
    {343, 24, 24},
    {344, 16, 16},
    {346, 16, 16},
    {347, 24, 24},
    {349, 20, 20},
    {350, 20, 20},
};

// A colour of its own for each cell or icon: hues around the wheel, as (blue, green, red).
void CellColour(std::uint32_t seed, std::uint8_t bgr[3])
{
    const std::uint32_t hue = (seed * 47u) % 360u;
    const std::uint32_t sector = hue / 60u, rise = (hue % 60u) * 255u / 60u, fall = 255u - rise;
    const std::uint8_t r[6] = {255, static_cast<std::uint8_t>(fall), 0, 0, static_cast<std::uint8_t>(rise), 255};
    const std::uint8_t g[6] = {static_cast<std::uint8_t>(rise), 255, 255, static_cast<std::uint8_t>(fall), 0, 0};
    const std::uint8_t b[6] = {0, 0, static_cast<std::uint8_t>(rise), 255, 255, static_cast<std::uint8_t>(fall)};
    bgr[0] = b[sector];
    bgr[1] = g[sector];
    bgr[2] = r[sector];
}

} // namespace

const stBitmapResource* FindBitmapResource(std::uint32_t resID)
{
    const std::uint32_t id = resID & 0xFFFFu;
    const auto* found = std::find_if(std::begin(kResources), std::end(kResources),
                                     [id](const stBitmapResource& r) { return r.id == id; });
    return found == std::end(kResources) ? nullptr : found;
}

bool LoadBitmapResource(std::uint32_t resID, cGDIPImage& image)
{
    image.Release();
    const stBitmapResource* resource = FindBitmapResource(resID);
    if (!resource || !image.Create(static_cast<std::uint32_t>(resource->width),
                                   static_cast<std::uint32_t>(resource->height), 1, 0x00FFFFFF, false))
        return false;
    auto* pixels = static_cast<std::uint8_t*>(image.LockBits(nullptr, false));
    if (!pixels)
        return false;
    // Each square cell (the whole icon, or one image of a strip) is a coloured tile inside a
    // one-pixel white border.
    const std::int32_t cell = resource->height, stride = image.GetStride();
    for (std::int32_t y = 0; y < resource->height; ++y)
        for (std::int32_t x = 0; x < resource->width; ++x)
        {
            std::uint8_t* p = pixels + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 3;
            const std::int32_t cx = x % cell;
            if (cx == 0 || y == 0 || cx == cell - 1 || y == cell - 1)
                std::memset(p, 0xFF, 3);
            else
                CellColour(resource->id + static_cast<std::uint32_t>(x / cell), p);
        }
    image.UnlockBits();
    return true;
}
