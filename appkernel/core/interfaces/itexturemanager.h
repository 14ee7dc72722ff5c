#pragma once
// Whoever turns material images into GPU textures for a textured mesh (the scene renderer).

#include <cstdint>

#include "appkernel/core/system/cimagebuffer.h"

class ITextureManager
{
public:
    static constexpr std::uint32_t NoTexture = 0xFFFFFFFFu;

    virtual ~ITextureManager() = default;
    // A texture name for the 24-bit image, or NoTexture when there is no image or no pixels.
    virtual std::uint32_t CreateTexture(cImageBuffer* image) = 0;
    virtual void DeleteTexture(std::uint32_t name) = 0;
};
