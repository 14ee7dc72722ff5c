/*
 * Holds the table of installed encoders, turns wide text and paths into UTF-8, and reads and
 * writes whole image files. Decoding opens the file, measures it, picks a decoder from the leading
 * bytes and passes the size along as a limit on what the data may claim. Encoding fills a
 * temporary file with the codec the caller names and renames it over the target only once the
 * writes and the close have succeeded. Both directions open and close the stream themselves; a
 * codec only borrows it.
 */
#include "platform/gdiplus/imagecodecs.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/gpbitmap.h"
#include "platform/win32/temporaryfiles.h"
#include "platform/win32/textconvert.h"

namespace Gdiplus
{

namespace
{

// The class and format identifiers Windows gives its built-in codecs, so that identifiers stored
// or compared by callers mean the same on both systems.
constexpr stImageEncoder kEncoders[] = {
    {eImageCodec::Bmp,
     {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     {0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     L"Built-in BMP Codec",
     L"BMP",
     L"*.BMP;*.DIB;*.RLE",
     L"image/bmp"},
    {eImageCodec::Jpeg,
     {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     {0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     L"Built-in JPEG Codec",
     L"JPEG",
     L"*.JPG;*.JPEG;*.JPE;*.JFIF",
     L"image/jpeg"},
    {eImageCodec::Png,
     {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     L"Built-in PNG Codec",
     L"PNG",
     L"*.PNG",
     L"image/png"},
};

} // namespace

const stImageEncoder* GetInstalledEncoders(unsigned& count)
{
    count = static_cast<unsigned>(std::size(kEncoders));
    return kEncoders;
}

// The result points into the static table, so it must not be freed; null means that no entry has
// this class identifier. The format identifier is not compared.
const stImageEncoder* FindEncoder(const CLSID& clsid)
{
    for (const stImageEncoder& e : kEncoders)
        if (e.clsid == clsid)
            return &e;
    return nullptr;
}

std::string Utf8FromWideText(const WCHAR* text, std::size_t length)
{
    if (!text)
        return {};
    std::size_t count = 0;
    // The length test comes first, so text without a terminator is not read past its limit: L"ab"
    // gives 2 with length 10 and 1 with length 1.
    while (count < length && text[count])
        ++count;
    return WideToUtf8(std::wstring_view(text, count));
}

std::string ImageFilePath(const WCHAR* path)
{
    std::string out = Utf8FromWideText(path, std::size_t(-1));
    // Replacing single bytes cannot split a character, because the bytes of a multibyte UTF-8
    // character are all 0x80 or above.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

Status DecodeImageFile(const std::string& path, std::unique_ptr<GpBitmap>& out)
{
    out.reset();
    if (path.empty())
        return InvalidParameter;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return FileNotFound;
    Status status = UnknownImageFormat;
    unsigned char magic[8] = {};
    // Stays -1 when seeking or measuring fails, which leads to Win32Error below instead of a
    // format error.
    long long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
    {
        const size_t n = std::fread(magic, 1, sizeof magic, file);
        // The decoders start at the current position, so they need the signature bytes back.
        std::rewind(file);
        static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The count read is tested before the bytes, so a two-byte file can match only BMP and an
        // empty one stays UnknownImageFormat.
        if (n == 8 && std::memcmp(magic, kPng, 8) == 0)
            status = DecodePng(file, size, out);
        else if (n >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
            status = DecodeJpeg(file, size, out);
        else if (n >= 2 && magic[0] == 'B' && magic[1] == 'M')
            status = DecodeBmp(file, size, out);
    }
    else
        status = Win32Error;
    std::fclose(file);
    if (status != Ok)
        out.reset();
    return status;
}

Status EncodeImageFile(const std::string& path, eImageCodec codec, GpBitmap& bitmap)
{
    if (path.empty())
        return InvalidParameter;
    RemoveStaleTemporaries(path);
    const std::string temporary = MakeTemporaryPath(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return Win32Error;
    bool written = false;
    switch (codec)
    {
    case eImageCodec::Bmp:
        written = EncodeBmp(file, bitmap);
        break;
    case eImageCodec::Jpeg:
        written = EncodeJpeg(file, bitmap);
        break;
    case eImageCodec::Png:
        written = EncodePng(file, bitmap);
        break;
    }
    written = written && std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands on the left so that it runs even after a failed write; it can also report an
    // error from the last buffered data.
    written = std::fclose(file) == 0 && written;
    // Until the rename succeeds an existing target keeps its old content, and each failure from
    // here on removes the temporary.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return Win32Error;
    }
    return Ok;
}

} // namespace Gdiplus
