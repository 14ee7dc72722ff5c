// PNG through libpng's simplified interface, which reports errors by result instead of longjmp.
#include <png.h>

#include <cstring>

#include "platform/gdiplus/gpbitmap.h"
#include "platform/gdiplus/imagecodecs.h"

namespace Gdiplus
{

namespace
{
// Deflate expands at most about 1032 times, so a file cannot hold more pixel bytes than this.
constexpr long long kMaxPngExpansion = 1100;
} // namespace

Status DecodePng(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks this field and refuses the image if it does not match; the other fields must
    // start as zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file))
        return InvalidParameter;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    // Widened before multiplying, since the product of two 32-bit sizes can overflow 32 bits. A
    // 100-byte file may claim 100 * 1100 + 4096 = 114096 bytes, so a 200 x 200 image without alpha
    // (120000 bytes) is refused.
    const std::uint64_t bytes = std::uint64_t(image.width) * image.height * GetPixelFormatBytes(format);
    if (!GpBitmap::IsAcceptableSize(image.width, image.height) ||
        bytes > std::uint64_t(fileSize) * kMaxPngExpansion + 4096)
    {
        png_image_free(&image);
        return OutOfMemory;
    }
    // Set between the two read calls, this asks libpng to convert whatever the file stores,
    // palette and grey included, to the byte order of the bitmap's rows.
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    auto bitmap = std::make_unique<GpBitmap>(image.width, image.height, format);
    // The pixels go straight into the new bitmap, which reaches the caller only after a complete
    // read.
    if (!png_image_finish_read(&image, nullptr, bitmap->GetRow(0), bitmap->GetStride(), nullptr))
    {
        png_image_free(&image);
        return InvalidParameter;
    }
    png_image_free(&image);
    out = std::move(bitmap);
    return Ok;
}

bool EncodePng(std::FILE* file, GpBitmap& bitmap)
{
    const bool alpha = bitmap.GetFormat() == PixelFormat32bppARGB;
    // A bitmap in a format other than 32bppARGB is locked as 24bppRGB, so its file has no alpha
    // channel.
    const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    BitmapData data;
    if (bitmap.Lock(nullptr, ImageLockModeRead, format, data) != Ok)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = bitmap.GetWidth();
    image.height = bitmap.GetHeight();
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    const bool written = png_image_write_to_stdio(&image, file, 0, data.Scan0, data.Stride, nullptr) != 0;
    png_image_free(&image);
    // Unlock must wait until the write is over, because libpng reads from data.Scan0.
    bitmap.Unlock(data);
    return written;
}

} // namespace Gdiplus
