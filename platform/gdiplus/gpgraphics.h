#pragma once
// The drawing object behind the flat graphics calls: draws into a bitmap of this layer with Cairo.
//
// GDI+ bitmaps hold straight (not premultiplied) alpha and may run bottom-up through a negative
// stride; Cairo draws premultiplied and top-down. Every drawing call therefore works on the
// device-space box it can touch: that box is copied premultiplied into a top-down scratch surface,
// drawn there, and only the pixels the drawing changed go back to the bitmap, straight again, so
// untouched pixels keep their exact bytes. Without alpha (24 and 32 bits RGB) pixels count as opaque.
//
// Coordinates are pixels with y downwards; pixel (x, y) covers [x, x + 1) x [y, y + 1). Shapes are
// drawn aliased unless antialiasing is switched on. The transform and the clip follow GDI+:
// transform calls act before the current transform, a clip is set in world coordinates and stays
// where it is on the device when the transform changes afterwards.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/gdiplus/gdiplustypes.h"

namespace Gdiplus
{

class GpBitmap;

class GpGraphics
{
public:
    // Packed 0xAARRGGBB, straight alpha.
    using tARGB = std::uint32_t;
    using tPathBuilder = std::function<void(cairo_t*)>;

    // Check IsValid: the scratch surface may not be available.
    explicit GpGraphics(GpBitmap& target);
    ~GpGraphics();
    GpGraphics(const GpGraphics&) = delete;
    GpGraphics& operator=(const GpGraphics&) = delete;

    bool IsValid() const { return m_Context != nullptr; }
    GpBitmap& GetTarget() const { return m_Target; }

    // Every pixel inside the clip becomes colour (replaced, not blended).
    Status Clear(tARGB colour);
    // The path the builder makes (in world coordinates), filled (non-zero winding) or stroked.
    Status Fill(tARGB colour, const tPathBuilder& path);
    Status Stroke(tARGB colour, float width, const tPathBuilder& path);
    // UTF-8 text with its top left at (x, y); size is the em height in pixels.
    Status DrawText(const std::string& text, const std::string& family, float size, bool bold, bool italic, float x,
                    float y, tARGB colour);
    // The source rectangle of image stretched over the destination rectangle.
    Status DrawImage(GpBitmap& image, float dx, float dy, float dw, float dh, float sx, float sy, float sw, float sh);

    void Translate(float dx, float dy, bool append);
    void Scale(float sx, float sy, bool append);
    void Rotate(float degrees, bool append);
    void ResetTransform();
    // The six elements m11, m12, m21, m22, dx, dy of the world transform.
    void GetTransform(float elements[6]) const;
    void SetClipRect(float x, float y, float width, float height, bool intersect);
    void ResetClip();

    void SetAntialias(bool on) { m_Antialias = on; }
    bool GetAntialias() const { return m_Antialias; }
    void SetSmoothImages(bool on) { m_SmoothImages = on; }

private:
    // Runs draw on the scratch surface over the device box the current path can touch (padded
    // by pad pixels), then writes the changed pixels back.
    Status Modify(double pad, const std::function<void()>& draw);
    void Load(int x0, int y0, int x1, int y1);
    void Store(int x0, int y0, int x1, int y1);
    void ApplyMatrix(const cairo_matrix_t& m, bool append);

    GpBitmap& m_Target;
    cairo_surface_t* m_Scratch = nullptr;
    cairo_t* m_Context = nullptr;
    bool m_Antialias = false;
    bool m_SmoothImages = true;
    // The premultiplied pixels of the box as loaded, to find what a drawing changed.
    std::vector<std::uint32_t> m_Loaded;
};

// Straight 0xAARRGGBB to Cairo's premultiplied pixel and back (rounded to nearest).
std::uint32_t PremultiplyPixel(std::uint32_t argb);
std::uint32_t UnpremultiplyPixel(std::uint32_t premultiplied);

} // namespace Gdiplus
