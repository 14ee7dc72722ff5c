#pragma once
// The image codecs behind the flat interface: the installed encoders, and decoding and encoding
// of PNG (libpng), JPEG (libjpeg) and BMP (by hand) files. Decoders trust nothing in the file:
// sizes beyond GpBitmap's limits, or pixel data the file cannot hold, fail before any pixel memory
// is taken.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/gdiplus/gdiplustypes.h"

namespace Gdiplus
{

class GpBitmap;

enum class eImageCodec
{
    Bmp,
    Jpeg,
    Png
};

struct stImageEncoder
{
    eImageCodec codec;
    CLSID clsid;
    GUID formatId;
    const WCHAR* codecName;
    const WCHAR* formatDescription;
    const WCHAR* filenameExtension;
    const WCHAR* mimeType;
};

// The installed encoders, in the order they are listed.
const stImageEncoder* GetInstalledEncoders(unsigned& count);
const stImageEncoder* FindEncoder(const CLSID& clsid);

// Wide text (at most length characters, up to a terminating 0; UTF-16 surrogate pairs joined) as
// UTF-8.
std::string Utf8FromWideText(const WCHAR* text, std::size_t length);
// A wide path as this system's file name: UTF-8, with '\\' as '/'.
std::string ImageFilePath(const WCHAR* path);

// Each decoder reads a whole file from its current position; Ok with a new bitmap, or
// InvalidParameter (damaged or truncated data), UnknownImageFormat (a variant it cannot read),
// OutOfMemory (a size beyond the limits). fileSize bounds what the data may claim.
Status DecodePng(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out);
Status DecodeJpeg(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out);
Status DecodeBmp(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out);
// By the file's first bytes.
Status DecodeImageFile(const std::string& path, std::unique_ptr<GpBitmap>& out);

// Each encoder writes the whole bitmap to the stream; false on any failure. PNG and BMP keep the
// alpha of a 32bppARGB bitmap; JPEG writes colour only.
bool EncodePng(std::FILE* file, GpBitmap& bitmap);
bool EncodeJpeg(std::FILE* file, GpBitmap& bitmap);
bool EncodeBmp(std::FILE* file, GpBitmap& bitmap);
// Through a temporary file beside the target, renamed over it once complete.
Status EncodeImageFile(const std::string& path, eImageCodec codec, GpBitmap& bitmap);

} // namespace Gdiplus
