/*
 * Builds the dither patterns at compile time and maps a percentage to the index of one of them.
 */
#include "render/scene/stipplepatterns.h"

namespace
{

constexpr std::uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

constexpr std::array<tStipplePattern, kStippleLevelCount> MakePatterns()
{
    std::array<tStipplePattern, kStippleLevelCount> patterns{};
    for (int level = 0; level < kStippleLevelCount; ++level)
        for (int row = 0; row < 32; ++row)
        {
            std::uint8_t byte = 0;
            // A level sets the pixels whose rank is below it, so level 0 sets none and level 16
            // all; level 1 sets only rank 0, giving byte 0x88 in every fourth row.
            for (int column = 0; column < 8; ++column)
                if (kBayer[row % 4][column % 4] < level)
                    byte = std::uint8_t(byte | (0x80 >> column));
            for (int b = 0; b < 4; ++b)
                patterns[level][std::size_t(row * 4 + b)] = byte;
        }
    return patterns;
}

constexpr std::array<tStipplePattern, kStippleLevelCount> kPatterns = MakePatterns();

} // namespace

const std::array<tStipplePattern, kStippleLevelCount>& TransparencyStipplePatterns() { return kPatterns; }

int StippleLevelForPercentage(float percentage)
{
    const float level = 16.0f * percentage / 100.0f;
    // Written as a negation so that NaN also gives 0.
    if (!(level > 0.0f))
        return 0;
    return level >= 16.0f ? 16 : int(level);
}
