/*
 * Draws a model view afresh, reads its frame back as RGBA bytes and either saves it as PNG, hands
 * it over whole, or samples and counts its pixels. The functions that take a view go through
 * DrawnFrame, so each call repaints the view and fires its paint events again. DifferingPixels
 * works on two buffers already read, such as two ReadViewFrame results.
 */
#include "platform/host/views/cviewimage.h"

#include "platform/gdiplus/gdiplusbitmap.h"
#include "platform/gdiplus/gdiplusflat.h"
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace
{

bool PngEncoder(CLSID& clsid)
{
    // The size is in bytes and exceeds count times the struct size, because GDI+ puts the strings
    // that the entries point to in the same block.
    UINT count = 0, size = 0;
    if (Gdiplus::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::vector<std::uint8_t> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(encoders[i].MimeType, L"image/png") == 0)
        {
            // Copied by value, since the block and its entries are freed on return.
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

// The view drawn afresh (the host's background, then whatever the add-ins draw in the paint
// events) and its frame read back, top row first, four bytes a pixel.
bool DrawnFrame(cModelView& view, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error)
{
    // Window() comes first because it makes the drawable on first use, and a repaint without one
    // leaves no frame to read.
    if (!view.Window())
        return error = "no OpenGL display is available for the view", false;
    view.Repaint();
    if (!view.ReadFramePixels(rgba, width, height))
        return error = "cannot draw or read the view's frame", false;
    return true;
}

} // namespace

bool WriteViewImage(cModelView& view, const std::wstring& path, std::string& error)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!DrawnFrame(view, rgba, width, height, error))
        return false;
    // GDI+ keeps 32-bit pixels blue first.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return error = "the image writer did not start", false;
    bool written = false;
    {
        // The bitmap works directly on the bytes of rgba, which must therefore outlive it. The
        // inner scope destroys it before GdiplusShutdown, after which no GDI+ object may be used.
        Gdiplus::Bitmap bitmap(width, height, width * 4, Gdiplus::PixelFormat32bppARGB, rgba.data());
        CLSID png{};
        written = PngEncoder(png) && bitmap.Save(path.c_str(), &png) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return written ? true : (error = "cannot write the image file", false);
}

bool ReadViewPixel(cModelView& view, int x, int y, std::uint8_t rgb[3], std::string& error)
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!DrawnFrame(view, rgba, width, height, error))
        return false;
    // Tested only after drawing, as the bounds come from the frame itself; a pixel outside still
    // costs a repaint.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return error = "the pixel lies outside the view", false;
    // In a frame 800 wide, x = 2 and y = 1 give (1 * 800 + 2) * 4 = byte 3208.
    const std::uint8_t* pixel = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    for (int i = 0; i < 3; ++i)
        rgb[i] = pixel[i];
    return true;
}

bool ReadViewFrame(cModelView& view, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error)
{
    return DrawnFrame(view, rgba, width, height, error);
}

long DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance)
{
    long count = 0;
    // Stops at the end of the shorter buffer and ignores alpha. The bytes widen to int before
    // subtracting, so differences may be negative. With tolerance 5, a channel differing by 5
    // passes and one by 6 counts the pixel, once however many channels differ.
    for (std::size_t at = 0; at + 3 < a.size() && at + 3 < b.size(); at += 4)
        count += std::abs(a[at] - b[at]) > tolerance || std::abs(a[at + 1] - b[at + 1]) > tolerance ||
                 std::abs(a[at + 2] - b[at + 2]) > tolerance;
    return count;
}

bool CountViewPixels(cModelView& view, const std::uint8_t rgb[3], int tolerance, long& count, std::string& error)
{
    count = 0;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!DrawnFrame(view, rgba, width, height, error))
        return false;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
        count += std::abs(rgba[at] - rgb[0]) <= tolerance && std::abs(rgba[at + 1] - rgb[1]) <= tolerance &&
                 std::abs(rgba[at + 2] - rgb[2]) <= tolerance;
    return true;
}
