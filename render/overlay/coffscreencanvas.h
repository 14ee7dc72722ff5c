#pragma once
// The 2D drawing surface of the OpenGL renderer: a block of 32-bit pixels (bytes blue, green,
// red, alpha; GL_BGRA for OpenGL) with a GDI+ bitmap and graphics over the same memory. Rows are
// stored bottom-up, as OpenGL reads pixel rectangles, while GDI+ sees the image top-down through
// a negative stride, so the pixels go to OpenGL unchanged. Width and height are always multiples
// of the size step.
#include <cstdint>
#include <memory>

#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/core/system/stframesnapshot.h"
#include "platform/gdiplus/gdiplusgraphics.h"

class cOffscreenCanvas : private stColourBuffer
{
public:
    // A step of 0 counts as 1. No pixels until the first resize.
    explicit cOffscreenCanvas(std::uint32_t sizeStep);
    virtual ~cOffscreenCanvas();
    cOffscreenCanvas(const cOffscreenCanvas&) = delete;
    cOffscreenCanvas& operator=(const cOffscreenCanvas&) = delete;

    // Rounds both sides up to the step; the pixels are reallocated only when the area changes and
    // are not cleared. False when they cannot be allocated: the canvas then has no bitmap and no
    // graphics until a later resize succeeds.
    bool Resize(std::uint32_t width, std::uint32_t height);

    std::uint32_t GetWidth() const { return std::uint32_t(rect.right - rect.left); }
    std::uint32_t GetHeight() const { return std::uint32_t(rect.bottom - rect.top); }
    std::uint64_t GetStride() const { return m_Stride; }
    std::uint32_t GetSizeStep() const { return m_SizeStep; }
    Gdiplus::Bitmap* GetBitmap() const { return m_pBitmap.get(); }
    Gdiplus::Graphics* GetGraphics() const { return m_pGraphics.get(); }
    // The pixels as the renderer draws them (GL_BGRA rows bottom-up).
    stColourBuffer* GetSurface() { return this; }
    const std::uint32_t* GetPixels() const { return data; }
    // The start of the last row of the block: the image's top row.
    const std::uint32_t* GetFirstScanLine() const { return m_pFirstScanLine; }

private:
    void DropBitmap();

    cGdiplusStartupHolder m_Gdiplus;
    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
    std::uint32_t m_SizeStep;
    std::uint64_t m_Stride = 0;
    std::uint32_t* m_pFirstScanLine = nullptr;
};
