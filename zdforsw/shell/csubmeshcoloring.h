#pragma once
// The palette of Auto colorize: twelve fixed RGBA colours, handed out by a running index. It holds
// no state and costs nothing to make; the palette itself is shared and never written.
#include <cstdint>

#include "appkernel/core/records/colorrgba.h"

class cSubMeshColoring
{
public:
    static constexpr std::uint32_t kColourCount = 12;

    virtual ~cSubMeshColoring() = default;

    // Palette entry index mod 12.
    const ColorRGBA* GetColor(std::uint32_t index) const;
};
