#pragma once
// A GDI+ bitmap of one of three pixel formats with a drawing surface on it: the CPU pixel buffer of
// the views, pages and overlays (lock, copy read-backs in or pick colours out, unlock), which can
// also be loaded from and saved to image files and drawn onto another surface. Each instance keeps
// GDI+ started for its own lifetime. An image belongs to the thread that uses it.
//
// Format indexes: 0 16-bit grey, 1 24-bit RGB, 2 32-bit ARGB; any other index is refused.

#include "platform/gdiplus/gdiplusgraphics.h"

#include <cstdint>

class cGDIPImage
{
public:
    cGDIPImage();
    virtual ~cGDIPImage();
    cGDIPImage(const cGDIPImage&) = delete;
    cGDIPImage& operator=(const cGDIPImage&) = delete;

    // Deletes the surface, unlocks and deletes the bitmap; always true.
    bool Release();
    // A bitmap of that size and format cleared to the opaque background (a COLORREF, 0x00BBGGRR).
    // An existing bitmap of the same size and format is kept (and not flipped again); any other
    // is released first. False for a format index of 3 or more or an empty size (nothing is kept).
    bool Create(std::uint32_t width, std::uint32_t height, std::uint32_t formatIndex, std::uint32_t background,
                bool flipVertically);
    // Releases first; false when the path is missing, the format index is invalid or the file
    // cannot be read. The file's own pixel format is not checked against the index.
    bool LoadFromFile(const wchar_t* path, std::uint32_t formatIndex);
    // Writes with the encoder that the file's extension names; true when written.
    bool SaveToFile(const wchar_t* path);
    bool HasGraphics() const { return m_pGraphics != nullptr; }
    Gdiplus::Graphics* GetGraphics() const { return m_pGraphics; }

    // Locks the rectangle (left, top, right, bottom; null for the whole image) read-only or
    // write-only in the image's format: the first locked scan line, or null without a bitmap or
    // on a GDI+ error. While locked the same pointer comes back without locking again.
    void* LockBits(const std::int32_t* rect, bool readOnly);
    void UnlockBits();

    // -1 without a bitmap. The stride is the lock's while locked, else the format's for the width.
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    std::int32_t GetStride() const;

    // The bytes per scan line of an unlocked bitmap of that format and width.
    static std::int32_t FormatStride(std::uint32_t formatIndex, std::int32_t width);

    // Draws the source rectangle of the bitmap into the destination rectangle of target (pixels).
    bool Draw(Gdiplus::Graphics* target, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
              int srcHeight);

private:
    bool FlipVertically();

    Gdiplus::Bitmap* m_pBitmap = nullptr;
    Gdiplus::Graphics* m_pGraphics = nullptr;
    std::uint32_t m_FormatIndex = 1;
    Gdiplus::BitmapData* m_pLocked = nullptr;
    Gdiplus::BitmapData m_LockData;
    ULONG_PTR m_Token = 0;
};
