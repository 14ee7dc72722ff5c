#pragma once
// The last step of every deviation colouring: a colour channel times the colouring's brightness
// factor in single precision, limited to 255 and truncated toward zero.
#include <cstdint>

inline std::uint8_t BrightenChannel(std::uint8_t channel, float factor)
{
    const float bright = channel * factor;
    return static_cast<std::uint8_t>(bright > 255.0f ? 255.0f : bright);
}
