/*
 * Checks arguments, counts starts and turns the flat calls into work on bitmaps, graphics objects
 * and the image codecs. A creating call clears its out pointer before it can fail for another
 * reason, and on success hands over a raw pointer that the caller returns through GdipDisposeImage
 * or GdipDeleteGraphics. Creating, locking and saving catch bad_alloc and answer OutOfMemory, so
 * that exception does not cross the flat interface.
 */
#include "platform/gdiplus/gdiplusflat.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/gdiplus/gpbitmap.h"
#include "platform/gdiplus/gpgraphics.h"
#include "platform/gdiplus/imagecodecs.h"

namespace Gdiplus
{

namespace
{

// Starts not yet matched by a shutdown; GDI+ counts as started while this is above 0. It is atomic
// because starts and shutdowns may come from different threads.
std::atomic<unsigned> g_StartCount{0};
// Begins at 1 because GdiplusShutdown ignores token 0.
std::atomic<ULONG_PTR> g_NextToken{1};

// Counts the terminator too: a text of 3 characters takes 4 * sizeof(WCHAR) bytes. The text must
// not be null.
std::size_t TextBytes(const WCHAR* text) { return (std::wcslen(text) + 1) * sizeof(WCHAR); }

// Must add up the same four texts that GdipGetImageEncoders places, or the reported size would not
// match what is written.
std::size_t EncoderTextBytes(const stImageEncoder& e)
{
    return TextBytes(e.codecName) + TextBytes(e.formatDescription) + TextBytes(e.filenameExtension) +
           TextBytes(e.mimeType);
}

// Copies a text into the block behind the descriptions and answers where it now lies.
const WCHAR* PlaceText(const WCHAR* text, std::uint8_t*& cursor)
{
    const std::size_t n = TextBytes(text);
    std::memcpy(cursor, text, n);
    const WCHAR* placed = reinterpret_cast<const WCHAR*>(cursor);
    // The cursor is a reference, so the next text lands directly behind this one's terminator.
    cursor += n;
    return placed;
}

} // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    // There is no background thread to hand over: its hooks are only set when asked for.
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output)
        *output = GdiplusStartupOutput();
    *token = g_NextToken.fetch_add(1);
    g_StartCount.fetch_add(1);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token == 0)
        return;
    unsigned count = g_StartCount.load();
    // The exchange lowers the count only while it is above 0. A surplus shutdown therefore leaves
    // it at 0, where a plain subtraction would wrap the unsigned value and make GDI+ look started.
    // A failed exchange reloads count, so the test sees the current value.
    while (count > 0 && !g_StartCount.compare_exchange_weak(count, count - 1))
    {
    }
}

bool IsGdiplusStarted() { return g_StartCount.load() > 0; }

GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size)
{
    if (!count || !size)
        return InvalidParameter;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    unsigned n = 0;
    const stImageEncoder* encoders = GetInstalledEncoders(n);
    // The block holds n descriptors followed by all their texts, and both parts are counted.
    std::size_t bytes = n * sizeof(ImageCodecInfo);
    for (unsigned i = 0; i < n; ++i)
        bytes += EncoderTextBytes(encoders[i]);
    *count = n;
    *size = static_cast<UINT>(bytes);
    return Ok;
}

GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders)
{
    if (!encoders)
        return InvalidParameter;
    UINT needCount = 0, needSize = 0;
    const Status status = GdipGetImageEncodersSize(&needCount, &needSize);
    if (status != Ok)
        return status;
    // The count must match exactly, since it fixes where the texts begin; a block larger than
    // needed is accepted.
    if (count != needCount || size < needSize)
        return InsufficientBuffer;
    unsigned n = 0;
    const stImageEncoder* installed = GetInstalledEncoders(n);
    // Texts start behind the last descriptor. The pointers stored below lead into this same block,
    // so they are valid only as long as it is, and a bytewise copy of it would still point into
    // the original.
    auto* cursor = reinterpret_cast<std::uint8_t*>(encoders + n);
    for (unsigned i = 0; i < n; ++i)
    {
        const stImageEncoder& e = installed[i];
        ImageCodecInfo& info = encoders[i];
        info.Clsid = e.clsid;
        info.FormatID = e.formatId;
        info.CodecName = PlaceText(e.codecName, cursor);
        info.DllName = nullptr;
        info.FormatDescription = PlaceText(e.formatDescription, cursor);
        info.FilenameExtension = PlaceText(e.filenameExtension, cursor);
        info.MimeType = PlaceText(e.mimeType, cursor);
        info.Flags = 0x00010007; // encoder, decoder, supports bitmap, built in
        info.Version = 1;
        info.SigCount = 0;
        info.SigSize = 0;
        info.SigPattern = nullptr;
        info.SigMask = nullptr;
    }
    return Ok;
}

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    if (!filename)
        return InvalidParameter;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    // Holds the bitmap while decoding, so it is freed if decoding throws or fails; only an Ok
    // result passes it to the caller.
    std::unique_ptr<GpBitmap> decoded;
    Status status;
    try
    {
        status = DecodeImageFile(ImageFilePath(filename), decoded);
    }
    catch (const std::bad_alloc&)
    {
        status = OutOfMemory;
    }
    if (status == Ok)
        *bitmap = decoded.release();
    return status;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    if (!GpBitmap::IsSupportedFormat(format) || width <= 0 || height <= 0)
        return InvalidParameter;
    // Sizes of 0 or less were refused above as InvalidParameter; a positive size that is too large
    // counts as a lack of memory.
    if (!GpBitmap::IsAcceptableSize(width, height))
        return OutOfMemory;
    try
    {
        if (scan0)
        {
            // The absolute value admits a negative stride, used for rows stored bottom-up, and the
            // 64-bit product keeps a wide row from overflowing. At 3 bytes a pixel, 10 pixels need
            // 30 bytes: a stride of 28 is refused, -32 is accepted.
            if (std::int64_t(std::abs(stride)) < std::int64_t(width) * GetPixelFormatBytes(format))
                return InvalidParameter;
            *bitmap = new GpBitmap(UINT(width), UINT(height), format, scan0, stride);
        }
        else
        {
            if (stride != 0)
                return InvalidParameter;
            *bitmap = new GpBitmap(UINT(width), UINT(height), format);
        }
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory;
    }
    return Ok;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    if (!hbm || !hbm->bits || (hbm->bitsPerPixel != 24 && hbm->bitsPerPixel != 32))
        return InvalidParameter;
    // A 32-bit source is taken as 32bppRGB, so its fourth byte is not treated as alpha.
    const PixelFormat source = hbm->bitsPerPixel == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
    GpBitmap* created = nullptr;
    // Null scan0 gives the copy its own memory, independent of the source bitmap's lifetime. This
    // call also refuses a width or height of 0 or less, so the loop below runs over a valid size.
    const Status status = GdipCreateBitmapFromScan0(hbm->width, hbm->height, 0, source, nullptr, &created);
    if (status != Ok)
        return status;
    if (std::int64_t(std::abs(hbm->stride)) < std::int64_t(hbm->width) * GetPixelFormatBytes(source))
    {
        // The new bitmap has not been handed out yet, so it must be freed here.
        delete created;
        return InvalidParameter;
    }
    // The offset is computed at pointer width so that a large image does not overflow INT. A
    // negative stride walks backwards from bits: with -32, row 2 starts 64 bytes before it.
    for (INT y = 0; y < hbm->height; ++y)
        ConvertPixelRow(hbm->bits + std::intptr_t(y) * hbm->stride, source, created->GetRow(UINT(y)), source,
                        UINT(hbm->width));
    *bitmap = created;
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image)
{
    if (!image)
        return InvalidParameter;
    // The start count is not checked, so a bitmap can still be freed after the last shutdown.
    delete image;
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width)
{
    if (!image || !width)
        return InvalidParameter;
    *width = image->GetWidth();
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (!image || !height)
        return InvalidParameter;
    *height = image->GetHeight();
    return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format)
{
    if (!image || !format)
        return InvalidParameter;
    *format = image->GetFormat();
    return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedData)
{
    if (!bitmap || !lockedData)
        return InvalidParameter;
    try
    {
        return bitmap->Lock(rect, flags, format, *lockedData);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory;
    }
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedData)
{
    if (!bitmap || !lockedData)
        return InvalidParameter;
    return bitmap->Unlock(*lockedData);
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder, const EncoderParameters*)
{
    if (!image || !filename || !encoder)
        return InvalidParameter;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    // The encoder is looked up before the lock state, so an unknown identifier answers
    // FileNotFound even for a locked image.
    const stImageEncoder* found = FindEncoder(*encoder);
    if (!found)
        return FileNotFound;
    // Pixels written through an open lock reach the bitmap only on release; saving now could write
    // the old ones.
    if (image->IsLocked())
        return ObjectBusy;
    try
    {
        return EncodeImageFile(ImageFilePath(filename), found->codec, *image);
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory;
    }
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    if (!image)
        return InvalidParameter;
    if (!IsGdiplusStarted())
        return GdiplusNotInitialized;
    try
    {
        // A constructor cannot return a status, so the object is built first and then asked
        // whether it is usable. The unique_ptr frees an unusable one, and *graphics stays null.
        auto created = std::make_unique<GpGraphics>(*image);
        if (!created->IsValid())
            return OutOfMemory;
        *graphics = created.release();
    }
    catch (const std::bad_alloc&)
    {
        return OutOfMemory;
    }
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    delete graphics;
    return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, std::uint32_t argb)
{
    // Graphics::Clear passes its handle unchecked and relies on this null test.
    return graphics ? graphics->Clear(argb) : InvalidParameter;
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    graphics->ResetTransform();
    return Ok;
}

GpStatus GdipResetClip(GpGraphics* graphics)
{
    if (!graphics)
        return InvalidParameter;
    graphics->ResetClip();
    return Ok;
}

// malloc may answer null for 0 bytes, which would look like a failure, so at least 1 byte is
// requested. Release the block with GdipFree.
void* GdipAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

void GdipFree(void* pointer) { std::free(pointer); }

} // namespace Gdiplus
