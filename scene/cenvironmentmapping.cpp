/*
 * Keeps one image in memory and one texture made from it in step. LoadFromFile and MakeStripes
 * first change the pixels and then call RebuildTexture, which drops the old texture and makes a
 * new one only if a renderer is set and the image has pixels. Without a renderer the image is
 * still kept, and SetRenderer creates the texture from it later.
 */
#include "scene/cenvironmentmapping.h"

#include <cstring>

#include "appkernel/fileformatslib/3d/imagefiles.h"

bool cEnvironmentMapping::LoadImageFile(cImageBuffer* image, const wchar_t* path)
{
    return image && ::LoadImageFile(*image, path);
}

bool cEnvironmentMapping::LoadFromFile(const wchar_t* path)
{
    // On failure the image is emptied before the rebuild, so the previous texture goes away as
    // well instead of outliving its pixels.
    const bool loaded = LoadImageFile(&m_Image, path);
    if (loaded)
        FlipImageRows(m_Image);
    else
        m_Image.Release();
    RebuildTexture();
    return loaded;
}

void cEnvironmentMapping::MakeStripes(std::uint32_t cell, bool vertical, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue)
{
    if (cell == 0)
        return;
    const std::uint32_t stride = kStripeSize * 3;
    // A buffer from an earlier call is reused when its layout fits. The stride is compared too,
    // since PixelAddress steps by it; 1024 * 3 = 3072 is already a multiple of 4, so the aligned
    // rows carry no padding.
    if (m_Image.GetWidth() != kStripeSize || m_Image.GetHeight() != kStripeSize || m_Image.GetStride() != stride ||
        !m_Image.HasPixels())
    {
        m_Image.Release();
        if (!m_Image.Allocate(kStripeSize, kStripeSize, 4) || !m_Image.HasPixels())
        {
            m_Image.Release();
            RebuildTexture();
            return;
        }
    }
    std::memset(m_Image.GetPixels(), 0, m_Image.GetByteSize());
    const std::uint8_t grey[3] = {210, 210, 210};
    const std::uint8_t colour[3] = {blue, green, red};
    bool stripe = false;
    const std::uint8_t* current = colour;
    for (std::uint32_t y = 0; y < kStripeSize; ++y)
    {
        // Row 0 already flips the flag, so the first horizontal stripe is grey: with a cell of
        // 256, rows 0 to 255 are grey, 256 to 511 coloured, and so on.
        if (!vertical && y % cell == 0)
        {
            stripe = !stripe;
            current = stripe ? grey : colour;
        }
        for (std::uint32_t x = 0; x < kStripeSize; ++x)
        {
            if (vertical && x % cell == 0)
            {
                stripe = !stripe;
                current = stripe ? grey : colour;
            }
            std::memcpy(PixelAddress(x, y), current, 3);
        }
    }
    RebuildTexture();
}

void cEnvironmentMapping::SetRenderer(ISceneTextureRenderer* renderer)
{
    // The texture number belongs to the old renderer, so it must be deleted there before the
    // pointer is replaced.
    if (m_pRenderer && m_Texture != ISceneTextureRenderer::kNoTexture)
        m_pRenderer->DeleteTexture(m_Texture);
    m_pRenderer = renderer;
    m_Texture = ISceneTextureRenderer::kNoTexture;
    if (m_pRenderer && m_Image.HasPixels())
        m_Texture = m_pRenderer->CreateTexture(&m_Image);
}

void cEnvironmentMapping::ReleaseTexture()
{
    if (m_pRenderer && m_Texture != ISceneTextureRenderer::kNoTexture)
        m_pRenderer->DeleteTexture(m_Texture);
    m_Texture = ISceneTextureRenderer::kNoTexture;
}

std::uint8_t* cEnvironmentMapping::PixelAddress(std::uint32_t x, std::uint32_t y) const
{
    // No range check: x and y must lie inside an image that has pixels. With a stride of 3072,
    // pixel (10, 2) is at byte 2 * 3072 + 10 * 3 = 6174.
    return m_Image.GetPixels() + std::size_t(y) * m_Image.GetStride() + std::size_t(x) * 3;
}

void cEnvironmentMapping::RebuildTexture()
{
    // Only a renderer made current here is released at the end; one that the caller had already
    // made current stays so.
    const bool madeCurrent = m_pRenderer && !m_pRenderer->IsCurrent();
    if (madeCurrent)
        m_pRenderer->MakeCurrent();
    if (m_Texture != ISceneTextureRenderer::kNoTexture)
    {
        if (m_pRenderer)
            m_pRenderer->DeleteTexture(m_Texture);
        m_Texture = ISceneTextureRenderer::kNoTexture;
    }
    if (m_pRenderer && m_Image.HasPixels())
        m_Texture = m_pRenderer->CreateTexture(&m_Image);
    if (madeCurrent)
        m_pRenderer->ReleaseCurrent();
}
