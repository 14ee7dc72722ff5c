#pragma once
// The bitmap object behind the flat interface: pixels in one of three formats, in memory of its
// own or of its creator, with at most one lock open at a time.

#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplustypes.h"

namespace Gdiplus
{

class GpBitmap
{
public:
    // Side and pixel limits of every bitmap this layer makes, so that no file can ask for more
    // than 256 MiB of pixels.
    static constexpr std::uint32_t MaxSide = 1u << 16;
    static constexpr std::uint64_t MaxPixels = std::uint64_t(1) << 26;

    static bool IsSupportedFormat(PixelFormat format) { return GetPixelFormatBytes(format) != 0; }
    static bool IsAcceptableSize(std::int64_t width, std::int64_t height)
    {
        return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
               std::uint64_t(width) * std::uint64_t(height) <= MaxPixels;
    }

    // Own memory, cleared (black, alpha 0 in the alpha format).
    GpBitmap(std::uint32_t width, std::uint32_t height, PixelFormat format);
    // The caller's memory.
    GpBitmap(std::uint32_t width, std::uint32_t height, PixelFormat format, std::uint8_t* scan0, std::int32_t stride);
    GpBitmap(const GpBitmap&) = delete;
    GpBitmap& operator=(const GpBitmap&) = delete;

    std::uint32_t GetWidth() const { return m_Width; }
    std::uint32_t GetHeight() const { return m_Height; }
    PixelFormat GetFormat() const { return m_Format; }
    std::int32_t GetStride() const { return m_Stride; }
    std::uint8_t* GetRow(std::uint32_t y) const { return m_Scan0 + std::intptr_t(y) * m_Stride; }

    Status Lock(const Rect* rect, UINT flags, PixelFormat format, BitmapData& data);
    Status Unlock(const BitmapData& data);
    bool IsLocked() const { return m_Locked; }

private:
    std::uint32_t m_Width;
    std::uint32_t m_Height;
    PixelFormat m_Format;
    std::int32_t m_Stride;
    std::uint8_t* m_Scan0;
    std::vector<std::uint8_t> m_Own;

    bool m_Locked = false;
    Rect m_LockRect;
    UINT m_LockFlags = 0;
    PixelFormat m_LockFormat = 0;
    // Converted pixels of a lock in another format (or into a caller's buffer).
    std::vector<std::uint8_t> m_LockBuffer;
};

// Copies one row of n pixels between the three formats; a format without alpha reads as opaque.
void ConvertPixelRow(const std::uint8_t* from, PixelFormat fromFormat, std::uint8_t* to, PixelFormat toFormat,
                     std::uint32_t n);

} // namespace Gdiplus
