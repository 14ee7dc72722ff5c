#pragma once
// The GDI+ start-up and flat interface over this platform's bitmaps and image codecs. Image files
// are read by their content (PNG, JPEG, BMP) and written by the encoder chosen: BMP, JPEG and PNG
// are installed, nothing else. Every call but start-up answers GdiplusNotInitialized while GDI+
// is not started.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplustypes.h"

namespace Gdiplus
{

class GpBitmap;
using GpImage = GpBitmap;
class GpGraphics;

// Reference-counted: every successful start needs its own shutdown with the token it gave.
// Version 1 only; the token is never 0.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);
bool IsGdiplusStarted();

// The installed encoders: how many and the byte size of the block that describes them.
GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size);
// Fills a block of at least the reported size (InsufficientBuffer when smaller).
GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

// Decodes an image file by its content into a new bitmap (32bppARGB when the file has alpha,
// else 24bppRGB). FileNotFound, UnknownImageFormat, InvalidParameter (damaged data) or
// OutOfMemory (the declared size is beyond what this layer holds) leave *bitmap null.
GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
// A bitmap of 24bppRGB, 32bppRGB or 32bppARGB. With scan0 the bitmap works on the caller's
// memory (rows stride bytes apart, which must outlive the bitmap); without it the bitmap holds
// its own, cleared memory and stride must be 0.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap);
// A copy of a device-independent bitmap's pixels (the palette is not used: 24 and 32 bits only).
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
GpStatus GdipDisposeImage(GpImage* image);

GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);

// One lock at a time. The rectangle (null: the whole bitmap) must lie inside the bitmap; the
// format is one of the three above and the pixels are converted to it. Written pixels reach the
// bitmap when the lock is released.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedData);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedData);

// Writes the image with the encoder of that class identifier. The file is written under a
// temporary name and renamed over the target only when complete. Encoder parameters are ignored.
GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder,
                             const EncoderParameters* parameters);

// A graphics object drawing on a bitmap of this layer (OutOfMemory when its scratch surface cannot
// be made); delete it with GdipDeleteGraphics.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipGraphicsClear(GpGraphics* graphics, std::uint32_t argb);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipResetClip(GpGraphics* graphics);

void* GdipAlloc(std::size_t size);
void GdipFree(void* pointer);

} // namespace Gdiplus
