#pragma once
// The GDI+ object interface over the flat calls: an image that remembers the status of its last
// call, and the bitmap with its constructors, locking and saving. An object whose construction
// failed holds no native image; every call on it answers the construction's status.

#include "platform/gdiplus/gdiplusflat.h"

namespace Gdiplus
{

class Image
{
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // 0 for an image that failed to load.
    UINT GetWidth();
    UINT GetHeight();
    PixelFormat GetPixelFormat();
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* parameters = nullptr);

    // The status of the last failed call (Ok when none failed since the last question); asking
    // resets it.
    Status GetLastStatus() const;

    GpImage* GetNativeImage() const { return nativeImage; }

protected:
    Image(GpImage* image, Status status) : nativeImage(image), lastResult(status) {}
    Status SetStatus(Status status) const
    {
        if (status != Ok)
            lastResult = status;
        return status;
    }

    GpImage* nativeImage;
    mutable Status lastResult;
};

class Bitmap : public Image
{
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    Bitmap(HBITMAP hbm, HPALETTE hpal);

    // Never null; check GetLastStatus for a file that could not be read.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);

    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

    GpBitmap* GetNativeBitmap() const { return nativeImage; }
};

} // namespace Gdiplus
