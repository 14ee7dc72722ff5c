#pragma once
// The colour code of the pick images: a 24-bit id drawn as red = low byte, green = middle byte,
// blue = high byte over a black background, so id 0 means nothing was hit. Reading a pick image
// back needs exact colour bytes: no blending, lighting, dithering or multisampling on the way.
#include <cstdint>

inline constexpr std::uint32_t kMaxPickId = 0xFFFFFF;
// The top fifteen ids belong to the manipulator widget's handles (base + 1 to base + 15), so that
// a page that draws triangles and handles into one pick image never reads a handle as a triangle
// or the other way round; triangle ids end at the base.
inline constexpr std::uint32_t kWidgetPickBase = kMaxPickId - 15;
inline constexpr std::uint32_t kMaxTrianglePickId = kWidgetPickBase;

// Sets the current colour to the id's bytes. An id beyond kMaxPickId cannot be told apart from
// another one, so it is drawn as nothing (black).
void SetPickColourGL(std::uint32_t id);
// The same for ids formed as base + offset, which may run past 32 bits.
void SetPickColourGL(std::uint64_t id);

constexpr std::uint32_t PickIdFromColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16;
}
