#pragma once
// An environment map: a 24-bit image (blue, green, red bytes, rows of stride bytes) held in memory
// and kept as a texture in a scene renderer, filled from an image file or with a stripe pattern.
#include <cstdint>

#include "appkernel/core/system/cimagebuffer.h"
#include "scene/iscenetexturerenderer.h"

class cEnvironmentMapping
{
public:
    static constexpr std::uint32_t kStripeSize = 1024;

    cEnvironmentMapping() = default;
    cEnvironmentMapping(const cEnvironmentMapping&) = delete;
    cEnvironmentMapping& operator=(const cEnvironmentMapping&) = delete;
    // Frees the pixels; a texture still in the renderer is left to it.
    virtual ~cEnvironmentMapping() = default;

    // Reads an image file (any format the image-file functions decode; GDI+ must be started) into
    // image as 24-bit pixels, rows from the top, aligned to 4. False, the image empty, when the
    // file cannot be decoded; false for a null image.
    static bool LoadImageFile(cImageBuffer* image, const wchar_t* path);
    // Loads the file (flipped so that the first row is the bottom one) or, on failure, empties the
    // image; then rebuilds the texture.
    bool LoadFromFile(const wchar_t* path);
    // Fills a 1024 x 1024 image with grey (210, 210, 210) stripes of cell pixels alternating with
    // the colour, horizontal or vertical, then rebuilds the texture. A cell of 0 does nothing.
    void MakeStripes(std::uint32_t cell, bool vertical, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Moves the texture to another renderer (null: none).
    void SetRenderer(ISceneTextureRenderer* renderer);
    void ReleaseTexture();
    std::uint8_t* PixelAddress(std::uint32_t x, std::uint32_t y) const;

    std::uint32_t GetTexture() const { return m_Texture; }
    const cImageBuffer& GetImage() const { return m_Image; }
    ISceneTextureRenderer* GetRenderer() const { return m_pRenderer; }

private:
    void RebuildTexture();

    std::uint32_t m_Texture = ISceneTextureRenderer::kNoTexture;
    cImageBuffer m_Image;
    ISceneTextureRenderer* m_pRenderer = nullptr;
};
