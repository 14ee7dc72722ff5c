#pragma once
// What the scene needs of a scene renderer to keep a texture in it: its drawing context and the
// creation and deletion of textures, with the names and forms of the scene renderer's own
// operations, so that the renderer library's scene renderer can implement it as it stands.
#include <cstdint>

#include "appkernel/core/system/cimagebuffer.h"

class ISceneTextureRenderer
{
public:
    static constexpr std::uint32_t kNoTexture = 0xFFFFFFFF;

    virtual ~ISceneTextureRenderer() = default;

    // The renderer's context is the thread's current context.
    virtual bool IsCurrent() = 0;
    // Makes its context current (remembering the previous one); answers whether it already was.
    virtual bool MakeCurrent() = 0;
    // Gives the context up again (the one current before MakeCurrent becomes current).
    virtual void ReleaseCurrent() = 0;
    // A texture of the 24-bit image; kNoTexture when none can be made.
    virtual std::uint32_t CreateTexture(cImageBuffer* image) = 0;
    virtual void DeleteTexture(std::uint32_t texture) = 0;
};
