#pragma once
// The overlay layer of the renderer: a 32-bit GDI+ ARGB surface (straight alpha, bytes blue,
// green, red, alpha) the size of the view, a GDI+ bitmap over it whose rows run bottom-up through
// a negative stride (memory row 0 is the picture's bottom row, as glDrawPixels takes it), the
// graphics that paints it and the areas it touched. Composing stamps each area's opacity into
// its painted pixels (pixels left 0 stay invisible) and draws the areas over the frame with
// (source alpha, one minus source alpha) blending.
#include <memory>

#include "appkernel/core/system/cgdiplusguard.h"
#include "platform/gdiplus/gdiplusbitmap.h"
#include "render/overlay/careacollector.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/overlay/igdigraphicslayer.h"

class cGDIGraphicsLayer : public IGDIGraphicsLayer, private stColourBuffer
{
public:
    cGDIGraphicsLayer() = default;
    ~cGDIGraphicsLayer() override;

    // A new surface of that size (pixels kept when the pixel count stays); false, leaving the
    // layer without bitmap and graphics, when the pixels cannot be allocated.
    bool Resize(int width, int height);

    cOverlayGraphics* GetGraphics() override { return m_pGraphics.get(); }
    bool IsValid() override { return m_pGraphics != nullptr; }
    int GetWidth() override { return int(rect.right - rect.left); }
    int GetHeight() override { return int(rect.bottom - rect.top); }
    void Compose(I3DSceneRenderer* renderer, bool back) override;
    void Clear() override;
    void SetAlpha(std::uint8_t alpha) override { m_Alpha = alpha; }
    std::uint8_t GetAlpha() override { return m_Alpha; }
    void OnCompose(unsigned) override {}

    // Gives every painted pixel of the rectangle (clipped to the surface) the alpha.
    void ApplyAlpha(const RECT& area, std::uint8_t alpha);
    // The surface's pixel in column x, row y from the top (0xAARRGGBB).
    std::uint32_t GetPixel(int x, int y) const;

private:
    void DropBitmap();

    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    cGdiplusStartupHolder m_Gdiplus;
    std::unique_ptr<cOverlayGraphics> m_pGraphics;
    cAreaCollector m_Areas;
    std::uint8_t m_Alpha = 255;
};
