/*
 * Wraps the flat bitmap calls in objects that own one native handle and remember failures. A
 * constructor starts the base with no handle and Ok, makes one creation call, then stores the
 * handle and status it gives. Later methods pass the handle on and record failures through
 * SetStatus. The destructor disposes the handle, so one obtained from GetNativeImage must not be
 * used after its object is gone.
 */
#include "platform/gdiplus/gdiplusbitmap.h"

namespace Gdiplus
{

namespace
{

// Carries the handle and the status out of one creation call together. The handle stays null when
// the call fails.
struct stCreated
{
    GpBitmap* bitmap = nullptr;
    Status status = Ok;
};

stCreated FromFileCall(const WCHAR* filename)
{
    stCreated c;
    c.status = GdipCreateBitmapFromFile(filename, &c.bitmap);
    return c;
}

stCreated FromScan0Call(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
{
    stCreated c;
    c.status = GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &c.bitmap);
    return c;
}

stCreated FromHBITMAPCall(HBITMAP hbm, HPALETTE hpal)
{
    stCreated c;
    c.status = GdipCreateBitmapFromHBITMAP(hbm, hpal, &c.bitmap);
    return c;
}

} // namespace

Image::~Image()
{
    if (nativeImage)
        GdipDisposeImage(nativeImage);
}

UINT Image::GetWidth()
{
    UINT width = 0;
    // Without a handle the answer is 0 and lastResult is left alone, so the construction's failure
    // can still be read through GetLastStatus.
    if (!nativeImage)
        return 0;
    SetStatus(GdipGetImageWidth(nativeImage, &width));
    return width;
}

UINT Image::GetHeight()
{
    UINT height = 0;
    if (!nativeImage)
        return 0;
    SetStatus(GdipGetImageHeight(nativeImage, &height));
    return height;
}

PixelFormat Image::GetPixelFormat()
{
    PixelFormat format = 0;
    if (!nativeImage)
        return 0;
    SetStatus(GdipGetImagePixelFormat(nativeImage, &format));
    return format;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* parameters)
{
    // A failure still pending is repeated. Once GetLastStatus has cleared it, lastResult is Ok and
    // the answer becomes InvalidParameter, so a missing handle does not pass as success.
    if (!nativeImage)
        return SetStatus(lastResult != Ok ? lastResult : InvalidParameter);
    return SetStatus(GdipSaveImageToFile(nativeImage, filename, clsidEncoder, parameters));
}

Status Image::GetLastStatus() const
{
    const Status status = lastResult;
    lastResult = Ok;
    return status;
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) : Image(nullptr, Ok)
{
    const stCreated c = FromFileCall(filename);
    nativeImage = c.bitmap;
    lastResult = c.status;
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) : Image(nullptr, Ok)
{
    // Stride 0 with null scan0 asks for memory the bitmap owns; the flat call refuses any other
    // stride without scan0.
    const stCreated c = FromScan0Call(width, height, 0, format, nullptr);
    nativeImage = c.bitmap;
    lastResult = c.status;
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) : Image(nullptr, Ok)
{
    const stCreated c = FromScan0Call(width, height, stride, format, scan0);
    nativeImage = c.bitmap;
    lastResult = c.status;
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE hpal) : Image(nullptr, Ok)
{
    const stCreated c = FromHBITMAPCall(hbm, hpal);
    nativeImage = c.bitmap;
    lastResult = c.status;
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    // The caller owns the object and deletes it. A failed load still gives an object, with its
    // status waiting in lastResult.
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData)
{
    if (!nativeImage)
        return SetStatus(lastResult != Ok ? lastResult : InvalidParameter);
    // Until UnlockBits gives the lock back, Save with an installed encoder answers ObjectBusy.
    return SetStatus(GdipBitmapLockBits(nativeImage, rect, flags, format, lockedBitmapData));
}

Status Bitmap::UnlockBits(BitmapData* lockedBitmapData)
{
    if (!nativeImage)
        return SetStatus(lastResult != Ok ? lastResult : InvalidParameter);
    return SetStatus(GdipBitmapUnlockBits(nativeImage, lockedBitmapData));
}

} // namespace Gdiplus
