/*
 * Holds a bitmap's pixels and lends rectangles of them out through Lock and Unlock. When the
 * requested format is the bitmap's own and the caller brings no buffer, Lock points straight into
 * the bitmap's rows; otherwise it works on a separate buffer, converting row by row. Unlock
 * repeats that choice from the rectangle, flags and format Lock remembered, and converts the
 * buffer back if the lock was for writing.
 */
#include "platform/gdiplus/gpbitmap.h"

#include <cstdlib>
#include <cstring>

namespace Gdiplus
{

void ConvertPixelRow(const std::uint8_t* from, PixelFormat fromFormat, std::uint8_t* to, PixelFormat toFormat,
                     std::uint32_t n)
{
    const UINT fromBytes = GetPixelFormatBytes(fromFormat), toBytes = GetPixelFormatBytes(toFormat);
    // Equal formats are copied byte for byte, so the fourth byte survives even where it is not
    // alpha.
    if (fromFormat == toFormat)
    {
        std::memmove(to, from, std::size_t(n) * fromBytes);
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i, from += fromBytes, to += toBytes)
    {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        if (toBytes == 4)
            to[3] = fromFormat == PixelFormat32bppARGB ? from[3] : 0xFF;
    }
}

GpBitmap::GpBitmap(std::uint32_t width, std::uint32_t height, PixelFormat format)
    : m_Width(width), m_Height(height), m_Format(format)
{
    const std::uint32_t rowBytes = width * GetPixelFormatBytes(format);
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, giving a stride
    // of 16.
    m_Stride = static_cast<std::int32_t>((rowBytes + 3) & ~3u);
    m_Own.assign(std::size_t(m_Stride) * height, 0);
    m_Scan0 = m_Own.data();
}

// m_Own stays empty here, so the caller's memory must outlive this object. With a negative stride
// scan0 is still the top row, and later rows lie at lower addresses.
GpBitmap::GpBitmap(std::uint32_t width, std::uint32_t height, PixelFormat format, std::uint8_t* scan0,
                   std::int32_t stride)
    : m_Width(width), m_Height(height), m_Format(format), m_Stride(stride), m_Scan0(scan0)
{
}

Status GpBitmap::Lock(const Rect* rect, UINT flags, PixelFormat format, BitmapData& data)
{
    if (m_Locked)
        return WrongState;
    if (!IsSupportedFormat(format) || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return InvalidParameter;
    const Rect r = rect ? *rect : Rect(0, 0, INT(m_Width), INT(m_Height));
    // The sums are made in 64 bits, so a large X plus Width cannot wrap round and pass the check.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || std::int64_t(r.X) + r.Width > std::int64_t(m_Width) ||
        std::int64_t(r.Y) + r.Height > std::int64_t(m_Height))
        return InvalidParameter;

    const UINT bytes = GetPixelFormatBytes(format);
    const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
    if (userBuffer && (!data.Scan0 || std::int64_t(std::abs(data.Stride)) < std::int64_t(r.Width) * bytes))
        return InvalidParameter;

    // State changes only after every check has passed, so a refused Lock leaves both the bitmap
    // and data as they were.
    m_LockRect = r;
    m_LockFlags = flags;
    m_LockFormat = format;
    data.Width = UINT(r.Width);
    data.Height = UINT(r.Height);
    data.PixelFormat = format;
    data.Reserved = 0;
    const std::uint32_t sourceBytes = GetPixelFormatBytes(m_Format);
    if (format == m_Format && !userBuffer)
    {
        // Straight into the bitmap's own rows.
        data.Stride = m_Stride;
        data.Scan0 = GetRow(std::uint32_t(r.Y)) + std::size_t(r.X) * sourceBytes;
    }
    else
    {
        std::uint8_t* target;
        std::int32_t stride;
        if (userBuffer)
        {
            target = static_cast<std::uint8_t*>(data.Scan0);
            stride = data.Stride;
        }
        else
        {
            stride = static_cast<std::int32_t>((UINT(r.Width) * bytes + 3) & ~3u);
            m_LockBuffer.assign(std::size_t(stride) * UINT(r.Height), 0);
            target = m_LockBuffer.data();
            data.Stride = stride;
            data.Scan0 = target;
        }
        // Without the read flag the buffer is not filled from the bitmap, yet a write lock still
        // copies the whole rectangle back.
        if (flags & ImageLockModeRead)
            for (INT y = 0; y < r.Height; ++y)
                ConvertPixelRow(GetRow(std::uint32_t(r.Y + y)) + std::size_t(r.X) * sourceBytes, m_Format,
                                target + std::intptr_t(y) * stride, format, UINT(r.Width));
    }
    m_Locked = true;
    return Ok;
}

Status GpBitmap::Unlock(const BitmapData& data)
{
    if (!m_Locked)
        return WrongState;
    const bool direct = m_LockFormat == m_Format && !(m_LockFlags & ImageLockModeUserInputBuf);
    // A direct lock has nothing to copy, as its edits went straight into the rows.
    if (!direct && (m_LockFlags & ImageLockModeWrite) && data.Scan0)
    {
        const std::uint32_t targetBytes = GetPixelFormatBytes(m_Format);
        const auto* source = static_cast<const std::uint8_t*>(data.Scan0);
        for (INT y = 0; y < m_LockRect.Height; ++y)
            ConvertPixelRow(source + std::intptr_t(y) * data.Stride, m_LockFormat,
                            GetRow(std::uint32_t(m_LockRect.Y + y)) + std::size_t(m_LockRect.X) * targetBytes, m_Format,
                            UINT(m_LockRect.Width));
    }
    // The buffer goes only after the copy, because data.Scan0 may point into it.
    m_LockBuffer.clear();
    m_LockBuffer.shrink_to_fit();
    m_Locked = false;
    return Ok;
}

} // namespace Gdiplus
