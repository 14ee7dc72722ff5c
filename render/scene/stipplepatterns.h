#pragma once
// The see-through polygon stipples shared by every module that draws translucent surfaces:
// level k (0..16) lets k of every 16 pixels through in the window-aligned 4 x 4 ordered-dither
// order, 32 rows of 4 bytes in glPolygonStipple's layout (row 0 first, high bit first).
#include <array>
#include <cstdint>

using tStipplePattern = std::array<std::uint8_t, 128>;

inline constexpr int kStippleLevelCount = 17;

const std::array<tStipplePattern, kStippleLevelCount>& TransparencyStipplePatterns();
// trunc(16 x percentage / 100) in single precision, held to 0..16.
int StippleLevelForPercentage(float percentage);
