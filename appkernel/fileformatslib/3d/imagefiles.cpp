/*
 * Moves pixels between image files and 24-bit buffers through GDI+, locking a bitmap's bits and
 * copying its rows. A save finds its encoder in two steps, from the path's extension to a MIME
 * type and from that to the class identifier of an installed encoder, and is refused if either
 * step finds nothing. Conversion reuses the bitmap load and save, except that equal extensions
 * become a plain file copy. The one state kept between calls is the token of the GDI+ start.
 */
#include "appkernel/fileformatslib/3d/imagefiles.h"

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/ansitext.h"

using namespace Gdiplus;

namespace
{

// Zero means StartGdiplus has not started GDI+ yet; any other value makes it answer Ok at once.
ULONG_PTR g_ProcessToken = 0;

// The text after the last '.', lower case; empty without a '.'.
std::wstring LowerExtension(const wchar_t* path)
{
    if (!path)
        return {};
    const wchar_t* dot = std::wcsrchr(path, L'.');
    if (!dot)
        return {};
    std::wstring extension(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return extension;
}

// The encoder descriptions in a block of their own; empty when there are none.
std::vector<std::uint8_t> GetEncoderBlock(UINT& count)
{
    UINT size = 0;
    count = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0 || count == 0)
        return {};
    // The block is larger than count descriptions, because the strings they point to lie in it as
    // well. It must outlive each use of a MimeType or FilenameExtension taken from it.
    std::vector<std::uint8_t> block(size);
    // On this failure count keeps its non-zero value, so callers test the block for emptiness
    // before they walk it.
    if (GdipGetImageEncoders(count, size, reinterpret_cast<ImageCodecInfo*>(block.data())) != Ok)
        return {};
    return block;
}

bool GetEncoderForPath(const wchar_t* path, CLSID& clsid)
{
    const wchar_t* mime = GetMimeTypeForPath(path);
    return mime && GetEncoderClsid(mime, &clsid);
}

} // namespace

bool GetEncoderClsid(const wchar_t* mimeType, CLSID* out)
{
    if (!mimeType || !out)
        return false;
    UINT count = 0;
    std::vector<std::uint8_t> block = GetEncoderBlock(count);
    const auto* encoders = reinterpret_cast<const ImageCodecInfo*>(block.data());
    for (UINT i = 0; i < count && !block.empty(); ++i)
    {
        if (encoders[i].MimeType && std::wcscmp(encoders[i].MimeType, mimeType) == 0)
        {
            *out = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

const wchar_t* GetMimeTypeForPath(const wchar_t* path)
{
    const std::wstring extension = LowerExtension(path);
    if (extension == L"bmp")
        return L"image/bmp";
    if (extension == L"jpg" || extension == L"jpeg")
        return L"image/jpeg";
    if (extension == L"gif")
        return L"image/gif";
    if (extension == L"png")
        return L"image/png";
    if (extension == L"tif")
        return L"image/tiff";
    return nullptr;
}

bool LoadImageFile(cImageBuffer& image, const wchar_t* path)
{
    image.Release();
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromFile(path, &bitmap) != Ok || !bitmap)
        return false;
    UINT width = 0, height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    bool loaded = false;
    if (image.Allocate(width, height, 4) && image.HasPixels())
    {
        const Rect rect(0, 0, INT(width), INT(height));
        BitmapData data;
        // The lock converts to 24 bits whatever the file's own format is, so the copy below knows
        // only one layout.
        if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat24bppRGB, &data) == Ok)
        {
            // One copy of the whole block is right only when both sides pad their rows alike: a
            // width of 5 has 15 bytes of pixels and a stride of 16. A bottom-up bitmap, with its
            // negative stride, fails this test too.
            if (data.Scan0 && data.Stride == INT(image.GetStride()))
            {
                std::memcpy(image.GetPixels(), data.Scan0, image.GetByteSize());
                loaded = true;
            }
            GdipBitmapUnlockBits(bitmap, &data);
        }
    }
    GdipDisposeImage(bitmap);
    if (!loaded)
        image.Release();
    return loaded;
}

bool SaveImageFile(const cImageBuffer& image, const wchar_t* path)
{
    if (!image.HasPixels() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return false;
    CLSID clsid;
    if (!GetEncoderForPath(path, clsid))
        return false;
    GpBitmap* bitmap = nullptr;
    // With a null pixel pointer GDI+ allocates the pixels itself, so their address and stride are
    // taken from the lock below.
    if (GdipCreateBitmapFromScan0(INT(image.GetWidth()), INT(image.GetHeight()), 0, PixelFormat24bppRGB, nullptr,
                                  &bitmap) != Ok ||
        !bitmap)
        return false;
    bool saved = false;
    const Rect rect(0, 0, INT(image.GetWidth()), INT(image.GetHeight()));
    BitmapData data;
    if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeWrite, PixelFormat24bppRGB, &data) == Ok)
    {
        // The rows may be aligned differently: copy the pixels of each.
        const bool copied = data.Scan0 != nullptr;
        // The offset is computed in a signed type, which keeps a negative stride negative.
        for (std::uint32_t y = 0; copied && y < image.GetHeight(); ++y)
            std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + std::intptr_t(y) * data.Stride, image.GetRow(y),
                        std::size_t(image.GetWidth()) * 3);
        // The unlock hands the written rows back to the bitmap, so it has to come before the save.
        GdipBitmapUnlockBits(bitmap, &data);
        saved = copied && GdipSaveImageToFile(bitmap, path, &clsid, nullptr) == Ok;
    }
    GdipDisposeImage(bitmap);
    return saved;
}

bool SaveBitmapByExtension(Bitmap* bitmap, const wchar_t* path)
{
    if (!bitmap || !path)
        return false;
    CLSID clsid;
    if (!GetEncoderForPath(path, clsid))
        return false;
    return bitmap->Save(path, &clsid, nullptr) == Ok;
}

bool SaveHBITMAPToFile(HBITMAP handle, HPALETTE palette, const wchar_t* path)
{
    Bitmap bitmap(handle, palette);
    return bitmap.GetNativeBitmap() && SaveBitmapByExtension(&bitmap, path);
}

bool ConvertImageFile(const wchar_t* from, const wchar_t* to)
{
    // Two paths without a '.' both have an empty extension; without this test they would compare
    // as equal and be copied.
    if (!from || !to || !std::wcschr(from, L'.') || !std::wcschr(to, L'.'))
        return false;
    if (LowerExtension(from) == LowerExtension(to))
    {
        // With an error code a failed copy gives false instead of throwing.
        std::error_code error;
        return std::filesystem::copy_file(NativePath(from), NativePath(to),
                                          std::filesystem::copy_options::overwrite_existing, error);
    }
    Bitmap* bitmap = nullptr;
    if (!LoadBitmapFile(from, &bitmap))
        return false;
    const bool saved = SaveBitmapByExtension(bitmap, to);
    delete bitmap;
    return saved;
}

bool LoadBitmapFile(const wchar_t* path, Bitmap** out)
{
    if (!path || !out)
        return false;
    *out = nullptr;
    auto bitmap = std::make_unique<Bitmap>(path);
    // A bitmap that could not be read is no answer: the caller would get an image of size 0.
    if (!bitmap->GetNativeBitmap())
        return false;
    *out = bitmap.release();
    return true;
}

void GetImageEncoderExtensions(std::set<std::string>& out)
{
    out.clear();
    UINT count = 0;
    std::vector<std::uint8_t> block = GetEncoderBlock(count);
    if (block.empty())
        return;
    const auto* encoders = reinterpret_cast<const ImageCodecInfo*>(block.data());
    for (UINT i = 0; i < count; ++i)
    {
        if (!encoders[i].FilenameExtension)
            continue;
        const std::size_t length = std::wcslen(encoders[i].FilenameExtension);
        // Room for two bytes for each wide character and a terminator, then cut to the count
        // WideToAnsi returns.
        std::string text(length * 2 + 1, '\0');
        text.resize(WideToAnsi(encoders[i].FilenameExtension, text.data(), text.size()));
        std::size_t start = 0;
        bool any = false;
        // Splits at ';'. For "*.JPG;*.JPEG", 12 characters long, end is 5 and then 12; start
        // becomes 13, past the size, and the loop stops.
        while (start <= text.size())
        {
            const std::size_t end = std::min(text.find(';', start), text.size());
            if (end > start)
            {
                out.insert(text.substr(start, end - start));
                any = true;
            }
            start = end + 1;
        }
        // An empty text, or one of separators alone, is entered as it stands.
        if (!any)
            out.insert(text);
    }
}

Status StartGdiplus()
{
    if (g_ProcessToken != 0)
        return Ok;
    GdiplusStartupInput input;
    return GdiplusStartup(&g_ProcessToken, &input, nullptr);
}

void FlipImageRows(cImageBuffer& image)
{
    // A height of 0 would make height - 1 below wrap to the largest unsigned value.
    if (!image.HasPixels() || image.GetHeight() < 2)
        return;
    std::vector<std::uint8_t> row(image.GetStride());
    // The indices meet in the middle, and an odd height leaves its middle row alone: of 5 rows, 0
    // and 4 change places, then 1 and 3.
    for (std::uint32_t i = 0, j = image.GetHeight() - 1; i < j; ++i, --j)
    {
        std::memcpy(row.data(), image.GetRow(i), row.size());
        std::memcpy(image.GetRow(i), image.GetRow(j), row.size());
        std::memcpy(image.GetRow(j), row.data(), row.size());
    }
}
