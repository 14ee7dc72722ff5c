/*
 * Wraps one GDI+ bitmap together with the Graphics that draws on it and at most one pixel lock.
 * Create and LoadFromFile set up the bitmap and the Graphics, LockBits and UnlockBits bracket
 * direct pixel access, and Release takes everything down. The stored format index ties these
 * together: it picks the pixel format of a lock and the stride reported while unlocked.
 */
#include "zdforsw/image/cgdipimage.h"

#include "appkernel/fileformatslib/3d/imagefiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t kFormatCount = 3;
// Indexed by format index, so the order has to match the cases of FormatStride.
constexpr Gdiplus::PixelFormat kFormats[kFormatCount] = {0x00101004, Gdiplus::PixelFormat24bppRGB,
                                                         Gdiplus::PixelFormat32bppARGB};

} // namespace

std::int32_t cGDIPImage::FormatStride(std::uint32_t formatIndex, std::int32_t width)
{
    switch (formatIndex)
    {
    case 0:
        // Rounds up to a multiple of four bytes: a width of 3 needs 6 bytes and gives 9 & ~3 = 8.
        return (2 * width + 3) & ~3;
    case 1:
        return (3 * width + 3) & ~3;
    default:
        // Four bytes per pixel need no rounding.
        return 4 * width;
    }
}

cGDIPImage::cGDIPImage()
{
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_Token, &input, nullptr);
}

cGDIPImage::~cGDIPImage()
{
    // GDI+ objects have to be deleted before GdiplusShutdown, so this cannot be left to later.
    Release();
    Gdiplus::GdiplusShutdown(m_Token);
}

bool cGDIPImage::Release()
{
    // The Graphics goes first because it draws on the bitmap, and the unlock comes before the
    // bitmap's deletion because it needs the bitmap.
    delete m_pGraphics;
    m_pGraphics = nullptr;
    UnlockBits();
    delete m_pBitmap;
    m_pBitmap = nullptr;
    return true;
}

bool cGDIPImage::Create(std::uint32_t width, std::uint32_t height, std::uint32_t formatIndex, std::uint32_t background,
                        bool flipVertically)
{
    const bool keep = m_pBitmap && formatIndex == m_FormatIndex && static_cast<std::int32_t>(width) == GetWidth() &&
                      static_cast<std::int32_t>(height) == GetHeight();
    // Happens before the arguments are checked, so a refused call also drops the previous bitmap.
    if (!keep)
        Release();
    if (formatIndex >= kFormatCount)
        return false;
    m_FormatIndex = formatIndex;
    if (width == 0 || height == 0)
        return false;
    if (!m_pBitmap)
    {
        m_pBitmap = new Gdiplus::Bitmap(static_cast<INT>(width), static_cast<INT>(height), kFormats[formatIndex]);
        if (m_pBitmap->GetLastStatus() != Gdiplus::Ok)
        {
            Release();
            return false;
        }
        if (flipVertically)
            FlipVertically();
    }
    // A kept bitmap still has its Graphics, so only the clearing below is repeated for it.
    if (!m_pGraphics)
        m_pGraphics = new Gdiplus::Graphics(m_pBitmap);
    // The low byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
    m_pGraphics->Clear(Gdiplus::Color(255, static_cast<BYTE>(background), static_cast<BYTE>(background >> 8),
                                      static_cast<BYTE>(background >> 16)));
    return true;
}

bool cGDIPImage::LoadFromFile(const wchar_t* path, std::uint32_t formatIndex)
{
    Release();
    if (formatIndex >= kFormatCount || !path)
        return false;
    auto* bitmap = Gdiplus::Bitmap::FromFile(path);
    if (bitmap->GetLastStatus() != Gdiplus::Ok)
    {
        delete bitmap;
        return false;
    }
    m_pBitmap = bitmap;
    // Later locks ask GDI+ for this format, whatever the file's own one is.
    m_FormatIndex = formatIndex;
    m_pGraphics = new Gdiplus::Graphics(m_pBitmap);
    return true;
}

bool cGDIPImage::SaveToFile(const wchar_t* path) { return m_pBitmap && path && SaveBitmapByExtension(m_pBitmap, path); }

void* cGDIPImage::LockBits(const std::int32_t* rect, bool readOnly)
{
    if (!m_pBitmap)
        return nullptr;
    // The rectangle and mode of this call are ignored while a lock is held; unlock first to change
    // them.
    if (m_pLocked)
        return m_pLocked->Scan0;
    // Rect takes a width and a height, so edges 10, 20, 50, 60 become a 40 by 40 area at (10, 20).
    const Gdiplus::Rect area = rect ? Gdiplus::Rect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1])
                                    : Gdiplus::Rect(0, 0, GetWidth(), GetHeight());
    const UINT mode = readOnly ? Gdiplus::ImageLockModeRead : Gdiplus::ImageLockModeWrite;
    if (m_pBitmap->LockBits(&area, mode, kFormats[m_FormatIndex], &m_LockData) != Gdiplus::Ok)
    {
        m_LockData = Gdiplus::BitmapData();
        return nullptr;
    }
    // Set only after success; this pointer is what marks the image as locked.
    m_pLocked = &m_LockData;
    return m_LockData.Scan0;
}

void cGDIPImage::UnlockBits()
{
    // Makes a call without a lock do nothing, which Release relies on.
    if (!m_pBitmap || !m_pLocked)
        return;
    m_pBitmap->UnlockBits(m_pLocked);
    m_pLocked = nullptr;
    m_LockData = Gdiplus::BitmapData();
}

std::int32_t cGDIPImage::GetWidth() const { return m_pBitmap ? static_cast<std::int32_t>(m_pBitmap->GetWidth()) : -1; }

std::int32_t cGDIPImage::GetHeight() const
{
    return m_pBitmap ? static_cast<std::int32_t>(m_pBitmap->GetHeight()) : -1;
}

std::int32_t cGDIPImage::GetStride() const
{
    if (!m_pBitmap)
        return -1;
    return m_pLocked ? m_pLocked->Stride : FormatStride(m_FormatIndex, GetWidth());
}

bool cGDIPImage::Draw(Gdiplus::Graphics* target, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                      int srcHeight)
{
    if (!m_pBitmap || !target)
        return false;
    const Gdiplus::RectF destination(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                     static_cast<float>(height));
    return target->DrawImage(m_pBitmap, destination, static_cast<float>(srcX), static_cast<float>(srcY),
                             static_cast<float>(srcWidth), static_cast<float>(srcHeight),
                             Gdiplus::UnitPixel) == Gdiplus::Ok;
}

// Rows swapped in place, as GDI+'s RotateNoneFlipY does.
bool cGDIPImage::FlipVertically()
{
    // A local lock record, so m_pLocked and m_LockData stay unchanged.
    Gdiplus::BitmapData data;
    const Gdiplus::Rect all(0, 0, GetWidth(), GetHeight());
    if (m_pBitmap->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, kFormats[m_FormatIndex],
                            &data) != Gdiplus::Ok)
        return false;
    // The stride is negative for bottom-up rows: the row size takes its absolute value, while the
    // addresses below keep the sign.
    const std::size_t rowBytes = static_cast<std::size_t>(std::abs(data.Stride));
    std::vector<BYTE> row(rowBytes);
    auto* first = static_cast<BYTE*>(data.Scan0);
    // Works inwards from both ends; with five rows it swaps 0 with 4 and 1 with 3, and row 2
    // stays. Create refuses a zero height, so Height - 1 does not wrap.
    for (UINT top = 0, bottom = data.Height - 1; top < bottom; ++top, --bottom)
    {
        BYTE* a = first + top * static_cast<std::ptrdiff_t>(data.Stride);
        BYTE* b = first + bottom * static_cast<std::ptrdiff_t>(data.Stride);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    m_pBitmap->UnlockBits(&data);
    return true;
}
