// Feeds arbitrary bytes to the bitmap loader as a BMP file. A bitmap it accepts must describe
// pixel memory that is all there: every row of the stride is read through.
#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"
#include "platform/win32/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile file("bitmapfuzz", ".bmp");
    if (!file.Write(data, size))
        return 0;
    HANDLE image = LoadImageW(nullptr, file.Path(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!image)
        return 0;
    const HBITMAP bitmap = static_cast<HBITMAP>(image);
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) != int(sizeof(description)) || description.bmWidth <= 0 ||
        description.bmHeight <= 0 || description.bmWidthBytes < description.bmWidth * description.bmBitsPixel / 8)
        std::abort();
    const auto* bits = static_cast<const std::uint8_t*>(description.bmBits);
    unsigned sum = 0;
    for (std::size_t i = 0; i < std::size_t(description.bmWidthBytes) * std::size_t(description.bmHeight); ++i)
        sum += bits[i];
    FuzzCheck(DeleteObject(bitmap) != FALSE && sum != 0xFFFFFFFFu, "the bitmap is deleted once");
    return 0;
}
