#include "render/overlay/coffscreencanvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace
{

std::uint32_t RoundUp(std::uint32_t value, std::uint32_t step) { return (value + step - 1) / step * step; }

} // namespace

cOffscreenCanvas::cOffscreenCanvas(std::uint32_t sizeStep) : m_SizeStep(sizeStep == 0 ? 1 : sizeStep) {}

cOffscreenCanvas::~cOffscreenCanvas()
{
    DropBitmap();
    Release();
}

void cOffscreenCanvas::DropBitmap()
{
    m_pGraphics.reset();
    m_pBitmap.reset();
}

bool cOffscreenCanvas::Resize(std::uint32_t width, std::uint32_t height)
{
    // Sides beyond what a RECT holds cannot be allocated either.
    if (width > 0x7FFFFFFFu - m_SizeStep || height > 0x7FFFFFFFu - m_SizeStep)
        return false;
    width = RoundUp(width, m_SizeStep);
    height = RoundUp(height, m_SizeStep);
    // A size whose pixels could not be allocated is tried again.
    if (width == GetWidth() && height == GetHeight() && (data || width == 0 || height == 0))
        return true;
    // The bitmap and graphics never outlive the pixels they draw on.
    DropBitmap();
    m_pFirstScanLine = nullptr;
    if (!ResizePixelBuffer(*this, RECT{0, 0, LONG(width), LONG(height)}) || (width > 0 && height > 0 && !data))
        return false;
    m_Stride = std::uint64_t(width) * 4;
    if (width == 0 || height == 0)
        return true;
    m_pFirstScanLine = data + std::size_t(height - 1) * width;
    m_pBitmap =
        std::make_unique<Gdiplus::Bitmap>(INT(width), INT(height), -INT(m_Stride), Gdiplus::PixelFormat32bppARGB,
                                          reinterpret_cast<BYTE*>(m_pFirstScanLine));
    m_pGraphics = std::make_unique<Gdiplus::Graphics>(m_pBitmap.get());
    format = GL_BGRA;
    return true;
}
