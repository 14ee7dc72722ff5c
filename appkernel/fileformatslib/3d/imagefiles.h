#pragma once
// Image files through GDI+: 24-bit image buffers loaded from and saved to files whose extension
// picks the encoder, encoder look-up by MIME type, and conversion between formats. GDI+ must be
// started (StartGdiplus, or a cGdiPlusGuard) before any of these run; without it they fail.
//
// Extensions (the text after the last '.', any case): bmp, jpg and jpeg, gif, png, tif. Any other
// extension, and a path without '.', is refused. An extension whose encoder is not installed
// (gif and tif on this system) fails as well.

#include <set>
#include <string>

#include "appkernel/core/system/cimagebuffer.h"
#include "platform/gdiplus/gdiplusbitmap.h"

// The class identifier of the first installed encoder of exactly this MIME type.
bool GetEncoderClsid(const wchar_t* mimeType, CLSID* out);
// The MIME type of the path's extension, or null when the extension is refused.
const wchar_t* GetMimeTypeForPath(const wchar_t* path);

// Replaces the image by the file's pixels: 3 bytes a pixel (blue, green, red), rows from the top,
// stride 3 x width rounded up to 4. False leaves the image without pixels and with size 0.
bool LoadImageFile(cImageBuffer& image, const wchar_t* path);
// False for an image without pixels (no file is created), a refused extension or a missing
// encoder, or a failed write (the target is then left as it was).
bool SaveImageFile(const cImageBuffer& image, const wchar_t* path);
// The bitmap with the encoder of the path's extension; a failed save is recorded as the bitmap's
// last status.
bool SaveBitmapByExtension(Gdiplus::Bitmap* bitmap, const wchar_t* path);
bool SaveHBITMAPToFile(HBITMAP bitmap, HPALETTE palette, const wchar_t* path);
// Equal extensions (any case): a byte copy, replacing the target. Otherwise decoded and saved.
bool ConvertImageFile(const wchar_t* from, const wchar_t* to);
// A new bitmap of the file, for the caller to delete; false (and null) when the file cannot be
// read as an image.
bool LoadBitmapFile(const wchar_t* path, Gdiplus::Bitmap** out);
// The file patterns of every installed encoder ("*.BMP", "*.PNG", ...), in the ANSI code page.
void GetImageEncoderExtensions(std::set<std::string>& out);
// Starts GDI+ once for the process (later calls answer Ok without starting it again).
Gdiplus::Status StartGdiplus();

// Exchanges row i with row height - 1 - i for every i below height / 2.
void FlipImageRows(cImageBuffer& image);
