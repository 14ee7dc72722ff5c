/*
 * Manages one block of pixels seen two ways: GDI+ paints it top-down while OpenGL reads its rows
 * bottom-up. Resize builds the bitmap and graphics over the block, painting through that graphics
 * records the touched areas in the collector, and Compose stamps and draws just those areas. Clear
 * wipes pixels and areas together; until it runs, another Compose draws the same areas again.
 */
#include "render/overlay/cgdigraphicslayer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/glstateguards.h"
#include "render/i3dscenerenderer.h"

cGDIGraphicsLayer::~cGDIGraphicsLayer() { DropBitmap(); }

void cGDIGraphicsLayer::DropBitmap()
{
    // The graphics goes first because it draws on the bitmap.
    m_pGraphics.reset();
    m_pBitmap.reset();
}

bool cGDIGraphicsLayer::Resize(int width, int height)
{
    // A size whose pixels could not be allocated is tried again.
    if (width == GetWidth() && height == GetHeight() && (data || width == 0 || height == 0))
        return true;
    if (width < 0 || height < 0 || !ResizePixelBuffer(*this, RECT{0, 0, width, height}) ||
        (width > 0 && height > 0 && !data))
    {
        DropBitmap();
        return false;
    }
    DropBitmap();
    if (width == 0 || height == 0)
        return true;
    // The bitmap's top row is the last row in memory.
    auto* lastRow = reinterpret_cast<BYTE*>(data + std::size_t(height - 1) * std::size_t(width));
    // For 100 x 50 pixels the scan starts at pixel 4900 and steps back 400 bytes a row, so the
    // picture's row 49 is memory row 0.
    m_pBitmap = std::make_unique<Gdiplus::Bitmap>(width, height, -4 * width, Gdiplus::PixelFormat32bppARGB, lastRow);
    m_pGraphics = std::make_unique<cOverlayGraphics>(m_pBitmap.get(), &m_Areas);
    format = GL_BGRA;
    return true;
}

void cGDIGraphicsLayer::Clear()
{
    if (data)
        std::memset(data, 0, std::size_t(GetWidth()) * std::size_t(GetHeight()) * sizeof(std::uint32_t));
    SetAlpha(255);
    m_Areas.Clear();
    if (m_pGraphics)
    {
        m_pGraphics->ResetTransform();
        m_pGraphics->ResetClip();
    }
}

void cGDIGraphicsLayer::ApplyAlpha(const RECT& area, std::uint8_t alpha)
{
    const LONG left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
    const LONG right = std::min<LONG>(area.right, GetWidth()), bottom = std::min<LONG>(area.bottom, GetHeight());
    if (!data || right <= left || bottom <= top)
        return;
    const std::uint32_t stamp = std::uint32_t(alpha) << 24;
    // Layer row y lies in memory row height - 1 - y.
    for (LONG row = GetHeight() - bottom; row < GetHeight() - top; ++row)
    {
        std::uint32_t* p = data + std::size_t(row) * std::size_t(GetWidth());
        // The alpha is replaced, not scaled: with alpha 128, 0x40FF0000 becomes 0x80FF0000.
        for (LONG x = left; x < right; ++x)
            if (p[x] != 0)
                p[x] = (p[x] & 0x00FFFFFFu) | stamp;
    }
}

std::uint32_t cGDIGraphicsLayer::GetPixel(int x, int y) const
{
    // The size comes from rect because GetWidth and GetHeight are not const. A position outside
    // gives 0, the same as an unpainted pixel.
    const int w = int(rect.right - rect.left), h = int(rect.bottom - rect.top);
    if (!data || x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return data[std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)];
}

void cGDIGraphicsLayer::Compose(I3DSceneRenderer* renderer, bool back)
{
    // The surface holds straight alpha, which is what this blend expects.
    const cGLEnableState blend(GL_BLEND, true);
    const cGLBlendFuncState function(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    std::vector<stOverlayArea> areas;
    m_Areas.GetActiveAreas(areas);
    if (areas.empty() || !renderer)
        return;
    OnCompose(unsigned(areas.size()));
    std::vector<RECT> rects;
    rects.reserve(areas.size());
    for (const stOverlayArea& area : areas)
    {
        // At 255 the pixels keep the alpha they were painted with, so soft edges survive.
        if (area.alpha < 255)
            ApplyAlpha(area.rect, area.alpha);
        rects.push_back(area.rect);
    }
    renderer->DrawColourPixels(this, rects.data(), unsigned(rects.size()), back ? GL_BACK : GL_FRONT);
}
