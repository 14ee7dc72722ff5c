/*
 * Draws shapes, text and images into a GpBitmap by way of a Cairo scratch surface. A drawing
 * method builds a path on the context and passes Modify a callback; Modify works out the device
 * box, has Load copy it in, runs the callback, and has Store write back what changed. The bitmap
 * is the only lasting copy of the pixels, since the scratch box is loaded afresh for each drawing.
 * Transform and clip live in the Cairo context and carry over from call to call, so code that
 * changes them for one drawing must put them back.
 */
#include "platform/gdiplus/gpgraphics.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/gpbitmap.h"

namespace Gdiplus
{

namespace
{

// Bytes lie in memory as blue, green, red and, in four-byte formats, a fourth byte that counts as
// alpha only in the ARGB format.
std::uint32_t ReadPixel(const std::uint8_t* p, PixelFormat format)
{
    const std::uint32_t alpha = format == PixelFormat32bppARGB ? p[3] : 0xFFu;
    return alpha << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

void WritePixel(std::uint8_t* p, PixelFormat format, std::uint32_t argb)
{
    p[0] = std::uint8_t(argb);
    p[1] = std::uint8_t(argb >> 8);
    p[2] = std::uint8_t(argb >> 16);
    // A 24-bit pixel gets no fourth byte, because that byte already belongs to its right neighbour
    // or to the row's padding.
    if (format == PixelFormat32bppARGB)
        p[3] = std::uint8_t(argb >> 24);
    else if (format == PixelFormat32bppRGB)
        p[3] = 0xFF;
}

// Cairo takes this colour with straight alpha and premultiplies it itself, so argb must not be
// premultiplied beforehand.
void SetSource(cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

// The largest length a unit vector can take under the matrix.
double MaxScale(const cairo_matrix_t& m)
{
    return std::max(std::abs(m.xx) + std::abs(m.xy), std::abs(m.yx) + std::abs(m.yy));
}

} // namespace

std::uint32_t PremultiplyPixel(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 0xFF)
        return argb;
    // Adding 127 before dividing rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) /
    // 255 = 100.
    auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 | channel(argb & 0xFF);
}

std::uint32_t UnpremultiplyPixel(std::uint32_t premultiplied)
{
    const std::uint32_t a = premultiplied >> 24;
    // Alpha 0 would divide by zero, and its colour is gone after premultiplying anyway, so the
    // result is 0.
    if (a == 0xFF || a == 0)
        return a == 0 ? 0 : premultiplied;
    // The cap at 255 keeps a channel larger than its alpha from spilling into the next channel's
    // bits. Rounding makes the way back inexact: 100 at alpha 128 returns as 199, not 200.
    auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | channel((premultiplied >> 16) & 0xFF) << 16 | channel((premultiplied >> 8) & 0xFF) << 8 |
           channel(premultiplied & 0xFF);
}

// m_Context is set only when both surface and context work, so a null context marks a failed
// object, and the methods that use it test for that first. A failed surface stays in m_Scratch for
// the destructor to release.
GpGraphics::GpGraphics(GpBitmap& target) : m_Target(target)
{
    m_Scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(target.GetWidth()), int(target.GetHeight()));
    if (cairo_surface_status(m_Scratch) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_t* cr = cairo_create(m_Scratch);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cr);
        return;
    }
    m_Context = cr;
}

GpGraphics::~GpGraphics()
{
    if (m_Context)
        cairo_destroy(m_Context);
    if (m_Scratch)
        cairo_surface_destroy(m_Scratch);
}

// Copies the box, with x1 and y1 exclusive, into the scratch surface and into m_Loaded. Cairo must
// be flushed before its memory is touched directly and told of the change afterwards, or it may
// work from stale pixels.
void GpGraphics::Load(int x0, int y0, int x1, int y1)
{
    cairo_surface_flush(m_Scratch);
    std::uint8_t* data = cairo_image_surface_get_data(m_Scratch);
    const int stride = cairo_image_surface_get_stride(m_Scratch);
    const PixelFormat format = m_Target.GetFormat();
    const std::uint32_t bytes = GetPixelFormatBytes(format);
    m_Loaded.resize(std::size_t(x1 - x0) * std::size_t(y1 - y0));
    std::uint32_t* loaded = m_Loaded.data();
    for (int y = y0; y < y1; ++y)
    {
        const std::uint8_t* source = m_Target.GetRow(std::uint32_t(y)) + std::size_t(x0) * bytes;
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::intptr_t(y) * stride);
        for (int x = x0; x < x1; ++x, source += bytes)
            *loaded++ = row[x] = PremultiplyPixel(ReadPixel(source, format));
    }
    cairo_surface_mark_dirty_rectangle(m_Scratch, x0, y0, x1 - x0, y1 - y0);
}

// Must get the same box as the Load before it, since m_Loaded holds just that box, row after row
// without padding.
void GpGraphics::Store(int x0, int y0, int x1, int y1)
{
    cairo_surface_flush(m_Scratch);
    const std::uint8_t* data = cairo_image_surface_get_data(m_Scratch);
    const int stride = cairo_image_surface_get_stride(m_Scratch);
    const PixelFormat format = m_Target.GetFormat();
    const std::uint32_t bytes = GetPixelFormatBytes(format);
    const std::uint32_t* loaded = m_Loaded.data();
    for (int y = y0; y < y1; ++y)
    {
        std::uint8_t* target = m_Target.GetRow(std::uint32_t(y)) + std::size_t(x0) * bytes;
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::intptr_t(y) * stride);
        for (int x = x0; x < x1; ++x, target += bytes, ++loaded)
            if (row[x] != *loaded)
                WritePixel(target, format, UnpremultiplyPixel(row[x]));
    }
}

Status GpGraphics::Modify(double pad, const std::function<void()>& draw)
{
    if (!m_Context)
        return OutOfMemory;
    // While a lock is open its holder may be using the rows, so nothing is drawn. The path is
    // dropped so that it cannot leak into a later drawing.
    if (m_Target.IsLocked())
    {
        cairo_new_path(m_Context);
        return ObjectBusy;
    }
    double px0, py0, px1, py1, cx0, cy0, cx1, cy1;
    cairo_save(m_Context);
    // Under the identity matrix both extents come out in device pixels. Cairo keeps the path
    // itself in device space, so switching the matrix does not move it.
    cairo_identity_matrix(m_Context);
    cairo_path_extents(m_Context, &px0, &py0, &px1, &py1);
    cairo_clip_extents(m_Context, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(m_Context);
    // The box is the padded path cut by the clip and the bitmap, rounded outwards. A path from x =
    // 2.3 to 7.1 with pad 1 gives x0 = 1 and x1 = 9, so columns 1 to 8.
    const int x0 = int(std::max({std::floor(px0 - pad), std::floor(cx0), 0.0}));
    const int y0 = int(std::max({std::floor(py0 - pad), std::floor(cy0), 0.0}));
    const int x1 = int(std::min({std::ceil(px1 + pad), std::ceil(cx1), double(m_Target.GetWidth())}));
    const int y1 = int(std::min({std::ceil(py1 + pad), std::ceil(cy1), double(m_Target.GetHeight())}));
    // A drawing wholly outside the clip or the bitmap is a success that changes nothing.
    if (x1 <= x0 || y1 <= y0)
    {
        cairo_new_path(m_Context);
        return Ok;
    }
    Load(x0, y0, x1, y1);
    draw();
    cairo_new_path(m_Context);
    Store(x0, y0, x1, y1);
    // Cairo keeps an error in the context once it occurs, so later drawings that get this far
    // answer GenericError as well.
    return cairo_status(m_Context) == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
}

Status GpGraphics::Clear(tARGB colour)
{
    if (!m_Context)
        return OutOfMemory;
    // The rectangle is laid down in device pixels, so the world transform has no effect on it.
    // cairo_restore brings the transform back but keeps the path, which is not part of the saved
    // state.
    cairo_save(m_Context);
    cairo_identity_matrix(m_Context);
    cairo_new_path(m_Context);
    cairo_rectangle(m_Context, 0, 0, m_Target.GetWidth(), m_Target.GetHeight());
    cairo_restore(m_Context);
    return Modify(0.0, [&] {
        // The saved state confines the SOURCE operator to this fill; the other drawings rely on
        // Cairo's default blending.
        cairo_save(m_Context);
        cairo_set_operator(m_Context, CAIRO_OPERATOR_SOURCE);
        cairo_set_antialias(m_Context, CAIRO_ANTIALIAS_NONE);
        SetSource(m_Context, colour);
        cairo_fill(m_Context);
        cairo_restore(m_Context);
    });
}

Status GpGraphics::Fill(tARGB colour, const tPathBuilder& path)
{
    if (!m_Context)
        return OutOfMemory;
    cairo_new_path(m_Context);
    path(m_Context);
    // The path extents are exact, so one pixel of padding is enough for the partly covered edge
    // pixels.
    return Modify(1.0, [&] {
        cairo_set_antialias(m_Context, m_Antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_Context, CAIRO_FILL_RULE_WINDING);
        SetSource(m_Context, colour);
        cairo_fill(m_Context);
    });
}

Status GpGraphics::Stroke(tARGB colour, float width, const tPathBuilder& path)
{
    if (!m_Context)
        return OutOfMemory;
    // GDI+ puts pixel centres on whole coordinates: a one-pixel line along y = 5 paints row 5.
    cairo_matrix_t world, shifted;
    cairo_get_matrix(m_Context, &world);
    shifted = world;
    // x0 and y0 are applied after scaling and rotation, so the shift is half a device pixel
    // whatever the world transform.
    shifted.x0 += 0.5;
    shifted.y0 += 0.5;
    cairo_set_matrix(m_Context, &shifted);
    cairo_new_path(m_Context);
    path(m_Context);
    // Keeps thin lines from vanishing: at a scale of 0.5 a width of 1 is raised to 2 world units,
    // which is one device pixel. The 1e-9 avoids a division by zero.
    const double lineWidth = std::max(double(width), 1.0 / std::max(MaxScale(world), 1e-9));
    const Status status = Modify(lineWidth * MaxScale(world) + 2.0, [&] {
        cairo_set_antialias(m_Context, m_Antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(m_Context, lineWidth);
        SetSource(m_Context, colour);
        cairo_stroke(m_Context);
    });
    // The shift must be undone on every outcome of Modify, or each stroke would move later
    // drawings by another half pixel.
    cairo_set_matrix(m_Context, &world);
    return status;
}

Status GpGraphics::DrawText(const std::string& text, const std::string& family, float size, bool bold, bool italic,
                            float x, float y, tARGB colour)
{
    if (!m_Context)
        return OutOfMemory;
    if (text.empty())
        return Ok;
    cairo_select_font_face(m_Context, family.empty() ? "sans-serif" : family.c_str(),
                           italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_Context, size);
    cairo_font_extents_t font;
    cairo_font_extents(m_Context, &font);
    cairo_new_path(m_Context);
    // Cairo places text by its baseline, so the ascent is added to y: with y = 10 and an ascent of
    // 12 the baseline lies at 22.
    cairo_move_to(m_Context, x, y + font.ascent);
    cairo_text_path(m_Context, text.c_str());
    return Modify(1.0, [&] {
        // Text is smoothed whatever m_Antialias says.
        cairo_set_antialias(m_Context, CAIRO_ANTIALIAS_GRAY);
        SetSource(m_Context, colour);
        cairo_fill(m_Context);
    });
}

Status GpGraphics::DrawImage(GpBitmap& image, float dx, float dy, float dw, float dh, float sx, float sy, float sw,
                             float sh)
{
    if (!m_Context)
        return OutOfMemory;
    if (image.IsLocked())
        return ObjectBusy;
    // The source rectangle, whole pixels inside the image.
    const int x0 = std::max(0, int(std::floor(sx))), y0 = std::max(0, int(std::floor(sy)));
    // Partly covered source columns count as whole: sx = 1.5 and sw = 2 give x0 = 1 and x1 = 4,
    // columns 1 to 3.
    const int x1 = std::min(int(image.GetWidth()), int(std::ceil(sx + sw)));
    const int y1 = std::min(int(image.GetHeight()), int(std::ceil(sy + sh)));
    if (x1 <= x0 || y1 <= y0 || dw == 0.0f || dh == 0.0f || sw <= 0.0f || sh <= 0.0f)
        return Ok;
    // The source pixels are copied before anything is drawn, so an image can also be drawn onto
    // itself.
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(source);
        return OutOfMemory;
    }
    std::uint8_t* data = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    const std::uint32_t bytes = GetPixelFormatBytes(image.GetFormat());
    for (int y = y0; y < y1; ++y)
    {
        const std::uint8_t* from = image.GetRow(std::uint32_t(y)) + std::size_t(x0) * bytes;
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::intptr_t(y - y0) * stride);
        for (int x = x0; x < x1; ++x, from += bytes)
            row[x - x0] = PremultiplyPixel(ReadPixel(from, image.GetFormat()));
    }
    cairo_surface_mark_dirty(source);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t toSource;
    // The pattern matrix leads from world coordinates to the cropped source, and the step added
    // last acts first. With dx = 10, dw = 20, sx = 1.5, sw = 10 and x0 = 1, world x = 20 becomes
    // 10, then 5, then 5.5.
    cairo_matrix_init_translate(&toSource, sx - x0, sy - y0);
    cairo_matrix_scale(&toSource, sw / dw, sh / dh);
    cairo_matrix_translate(&toSource, -dx, -dy);
    cairo_pattern_set_matrix(pattern, &toSource);
    cairo_pattern_set_filter(pattern, m_SmoothImages ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Repeats the edge pixels outward, so bilinear filtering does not mix transparency into the
    // image's border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(m_Context);
    cairo_rectangle(m_Context, dx, dy, dw, dh);
    const Status status = Modify(1.0, [&] {
        cairo_set_antialias(m_Context, CAIRO_ANTIALIAS_NONE);
        cairo_set_source(m_Context, pattern);
        cairo_fill(m_Context);
    });
    // Replacing the source makes the context let go of the pattern; otherwise it would keep the
    // copied pixels alive until the next colour is set.
    cairo_set_source_rgb(m_Context, 0, 0, 0);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
    return status;
}

void GpGraphics::ApplyMatrix(const cairo_matrix_t& m, bool append)
{
    if (!m_Context)
        return;
    cairo_matrix_t world, result;
    cairo_get_matrix(m_Context, &world);
    // Appended: after the world transform; prepended: before it.
    if (append)
        cairo_matrix_multiply(&result, &world, &m);
    else
        cairo_matrix_multiply(&result, &m, &world);
    cairo_set_matrix(m_Context, &result);
}

void GpGraphics::Translate(float dx, float dy, bool append)
{
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, dx, dy);
    ApplyMatrix(m, append);
}

void GpGraphics::Scale(float sx, float sy, bool append)
{
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    ApplyMatrix(m, append);
}

void GpGraphics::Rotate(float degrees, bool append)
{
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, double(degrees) * 3.14159265358979323846 / 180.0);
    ApplyMatrix(m, append);
}

void GpGraphics::ResetTransform()
{
    if (m_Context)
        cairo_identity_matrix(m_Context);
}

void GpGraphics::GetTransform(float elements[6]) const
{
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    if (m_Context)
        cairo_get_matrix(m_Context, &m);
    // Cairo's yx comes before xy here, because m12 is the share of x that goes into y.
    elements[0] = float(m.xx);
    elements[1] = float(m.yx);
    elements[2] = float(m.xy);
    elements[3] = float(m.yy);
    elements[4] = float(m.x0);
    elements[5] = float(m.y0);
}

void GpGraphics::SetClipRect(float x, float y, float width, float height, bool intersect)
{
    if (!m_Context)
        return;
    // cairo_clip can only narrow the present clip, so replacing it needs a reset first. The
    // rectangle passes through the world transform in force now.
    if (!intersect)
        cairo_reset_clip(m_Context);
    cairo_new_path(m_Context);
    cairo_rectangle(m_Context, x, y, width, height);
    cairo_clip(m_Context);
}

void GpGraphics::ResetClip()
{
    if (m_Context)
        cairo_reset_clip(m_Context);
}

} // namespace Gdiplus
