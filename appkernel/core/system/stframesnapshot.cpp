/*
 * Sizes, copies and frees the pixel blocks of a frame snapshot. Assign first resizes the target to
 * the source's rectangle, which reuses the block or replaces it through Reallocate, and then
 * copies the pixels. A buffer's rectangle is updated even when its allocation fails, so null data
 * beside a non-empty rectangle marks a lost block.
 */
#include "appkernel/core/system/stframesnapshot.h"

#include <cstring>
#include <new>

namespace
{
// Far beyond any window; a larger block is refused rather than attempted.
constexpr std::uint64_t kMaxPixelCount = std::uint64_t(1) << 30;

std::int64_t SignedPixelProduct(const RECT& r)
{
    // Widened before subtracting, so extreme edges cannot overflow LONG. The sign survives: -4 by
    // 3 gives -12, which does not match 4 by 3.
    return (std::int64_t(r.right) - r.left) * (std::int64_t(r.bottom) - r.top);
}

template <typename tElement>
bool Reallocate(tElement*& data, const RECT& rect)
{
    // The old block goes first, so both never exist at once; its pixels are lost even if the new
    // allocation fails.
    delete[] data;
    data = nullptr;
    const std::uint64_t count = GetPixelCount(rect);
    if (count == 0)
        return true;
    if (count > kMaxPixelCount)
        return false;
    data = new (std::nothrow) tElement[count];
    return data != nullptr;
}
} // namespace

std::uint64_t GetPixelCount(const RECT& rect)
{
    const std::int64_t product = SignedPixelProduct(rect);
    return static_cast<std::uint64_t>(product < 0 ? -product : product);
}

// Going from 640x480 to 320x960 keeps the block, as both hold 307200 pixels; a depth buffer would
// be reallocated.
bool ResizePixelBuffer(stColourBuffer& buffer, const RECT& rect)
{
    // A block lost to a failed allocation is never taken as kept.
    const bool keep = SignedPixelProduct(rect) == SignedPixelProduct(buffer.rect) &&
                      (buffer.data != nullptr || GetPixelCount(rect) == 0);
    buffer.rect = rect;
    return keep || Reallocate(buffer.data, rect);
}

bool ResizeDepthBuffer(stDepthBuffer& buffer, const RECT& rect)
{
    // A reference to the stored rectangle, so keep must be worked out before buffer.rect is
    // overwritten.
    const RECT& old = buffer.rect;
    const bool keep = std::int64_t(rect.right) - rect.left == std::int64_t(old.right) - old.left &&
                      std::int64_t(rect.bottom) - rect.top == std::int64_t(old.bottom) - old.top &&
                      (buffer.data != nullptr || GetPixelCount(rect) == 0);
    buffer.rect = rect;
    return keep || Reallocate(buffer.data, rect);
}

bool stColourBuffer::Assign(const stColourBuffer& source)
{
    if (&source == this)
        return true;
    // On failure the format and raster position keep their former values, while the rectangle is
    // already the source's.
    if (!ResizePixelBuffer(*this, source.rect))
        return false;
    format = source.format;
    rasterX = source.rasterX;
    rasterY = source.rasterY;
    rasterZ = source.rasterZ;
    const std::uint64_t count = GetPixelCount(rect);
    if (count != 0 && source.data)
        std::memcpy(data, source.data, count * sizeof(*data));
    return true;
}

bool stDepthBuffer::Assign(const stDepthBuffer& source)
{
    if (&source == this)
        return true;
    if (!ResizeDepthBuffer(*this, source.rect))
        return false;
    rasterX = source.rasterX;
    rasterY = source.rasterY;
    rasterZ = source.rasterZ;
    const std::uint64_t count = GetPixelCount(rect);
    if (count != 0 && source.data)
        std::memcpy(data, source.data, count * sizeof(*data));
    return true;
}

void stColourBuffer::Release()
{
    delete[] data;
    data = nullptr;
    rect = {0, 0, 0, 0};
}

void stDepthBuffer::Release()
{
    delete[] data;
    data = nullptr;
    rect = {0, 0, 0, 0};
}

bool stFrameSnapshot::Resize(const RECT& rect)
{
    // Both calls run before the results are combined; a short-circuiting && would leave depth at
    // its former rectangle after a colour failure.
    const bool colourDone = ResizePixelBuffer(colour, rect);
    const bool depthDone = ResizeDepthBuffer(depth, rect);
    return colourDone && depthDone;
}

bool stFrameSnapshot::Assign(const stFrameSnapshot& source)
{
    const bool colourDone = colour.Assign(source.colour);
    if (!depth.Assign(source.depth))
        return false;
    return colourDone;
}

void stFrameSnapshot::Release()
{
    colour.Release();
    depth.Release();
}
