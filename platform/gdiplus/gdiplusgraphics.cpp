/*
 * Turns drawing calls into path functions or plain values for the native graphics object. The path
 * helpers return functions that run on a cairo context, so outlines and fills share the same
 * geometry. Shape and text methods test the handle and arguments first: a missing handle answers
 * constructionStatus, a bad argument InvalidParameter. Results of native drawing go through
 * SetStatus, while changes to transform, clip or quality made directly on the native object simply
 * answer Ok.
 */
#include "platform/gdiplus/gdiplusgraphics.h"

#include <cmath>
#include <numbers>

#include "platform/gdiplus/gpgraphics.h"
#include "platform/gdiplus/imagecodecs.h"

namespace Gdiplus
{

namespace
{

// Pixels in one unit at a fixed 96 per inch: 12 points become 12 * 96 / 72 = 16 pixels. Pixels and
// units not listed are taken one to one.
REAL PixelsPerUnit(Unit unit)
{
    switch (unit)
    {
    case UnitPoint:
        return 96.0f / 72.0f;
    case UnitInch:
        return 96.0f;
    case UnitDocument:
        return 96.0f / 300.0f;
    case UnitMillimeter:
        return 96.0f / 25.4f;
    default:
        return 1.0f;
    }
}

// Moves through the points, closing the figure when asked.
GpGraphics::tPathBuilder Polyline(const PointF* points, INT count, bool close)
{
    // Captures the pointer, not the points, so the caller's array must stay alive until the
    // function has run.
    return [points, count, close](cairo_t* cr) {
        // The first point moves without drawing and the others add lines. Three points give two
        // lines, and closing adds the third back to the start.
        for (INT i = 0; i < count; ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i].X, points[i].Y);
        if (close)
            cairo_close_path(cr);
    };
}

GpGraphics::tPathBuilder Rectangle(REAL x, REAL y, REAL width, REAL height)
{
    return [=](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); };
}

// Builds the ellipse from a unit circle moved and scaled into the box: x 10, y 20, width 40,
// height 20 gives the centre 30, 30 and radii 20 and 10.
GpGraphics::tPathBuilder Ellipse(REAL x, REAL y, REAL width, REAL height)
{
    return [=](cairo_t* cr) {
        // cairo keeps the path across save and restore but drops the scaling. Without the restore,
        // a later stroke would have its line width stretched along with the circle.
        cairo_save(cr);
        cairo_translate(cr, x + width / 2.0, y + height / 2.0);
        cairo_scale(cr, width / 2.0, height / 2.0);
        // Keeps cairo from joining an earlier current point to the start of the arc with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
}

} // namespace

// The size is converted to pixels once, here, so drawing needs no unit. The length of -1 stands
// for text read up to its terminator.
Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit)
    : m_Family(Utf8FromWideText(familyName, std::size_t(-1))), m_PixelSize(emSize * PixelsPerUnit(unit)), m_Style(style)
{
}

Graphics::Graphics(Image* image)
{
    // The status is kept twice: GetLastStatus clears lastResult, while constructionStatus remains
    // to answer later calls on an object without a handle.
    constructionStatus =
        image ? GdipGetImageGraphicsContext(image->GetNativeImage(), &nativeGraphics) : InvalidParameter;
    lastResult = constructionStatus;
}

Graphics::~Graphics()
{
    if (nativeGraphics)
        GdipDeleteGraphics(nativeGraphics);
}

Status Graphics::GetLastStatus() const
{
    const Status status = lastResult;
    lastResult = Ok;
    return status;
}

Status Graphics::Clear(const Color& colour) { return SetStatus(GdipGraphicsClear(nativeGraphics, colour.GetValue())); }

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    const PointF points[2] = {{x1, y1}, {x2, y2}};
    // The local array outlives the call, which the path function needs because it holds only a
    // pointer.
    return DrawLines(pen, points, 2);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    // A missing native object is reported ahead of a bad argument. One point alone makes no line,
    // hence the minimum of two.
    if (!nativeGraphics || !pen || !points || count < 2)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Stroke(pen->GetArgb(), pen->GetWidth(), Polyline(points, count, false)));
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!nativeGraphics || !pen)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Stroke(pen->GetArgb(), pen->GetWidth(), Rectangle(x, y, width, height)));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!nativeGraphics || !brush)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Fill(brush->GetArgb(), Rectangle(x, y, width, height)));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!nativeGraphics || !pen)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Stroke(pen->GetArgb(), pen->GetWidth(), Ellipse(x, y, width, height)));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!nativeGraphics || !brush)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Fill(brush->GetArgb(), Ellipse(x, y, width, height)));
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    if (!nativeGraphics || !pen || !points || count < 2)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Stroke(pen->GetArgb(), pen->GetWidth(), Polyline(points, count, true)));
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count)
{
    // A fill needs three points to enclose an area, whereas DrawPolygon accepts two.
    if (!nativeGraphics || !brush || !points || count < 3)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    return SetStatus(nativeGraphics->Fill(brush->GetArgb(), Polyline(points, count, true)));
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush)
{
    if (!nativeGraphics || !text || !font || !brush)
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    // A negative length takes the whole text; otherwise it counts WCHAR units, not UTF-8 bytes.
    const std::string utf8 = Utf8FromWideText(text, length < 0 ? std::size_t(-1) : std::size_t(length));
    const INT style = font->GetStyle();
    return SetStatus(nativeGraphics->DrawText(utf8, font->GetFamily(), font->GetPixelSize(),
                                              (style & FontStyleBold) != 0, (style & FontStyleItalic) != 0, origin.X,
                                              origin.Y, brush->GetArgb()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    // The image must be checked here because its size is read next; a missing graphics object is
    // caught by the overload called below.
    if (!image || !image->GetNativeImage())
        return SetStatus(InvalidParameter);
    // Source and destination get the same size, so the image is drawn unscaled before the current
    // transform.
    const REAL w = REAL(image->GetWidth()), h = REAL(image->GetHeight());
    return DrawImage(image, RectF(x, y, w, h), 0, 0, w, h, UnitPixel);
}

Status Graphics::DrawImage(Image* image, const RectF& destination, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit)
{
    if (!nativeGraphics || !image || !image->GetNativeImage())
        return SetStatus(nativeGraphics ? InvalidParameter : constructionStatus);
    // Source coordinates are passed on as pixels without conversion, so other units are refused
    // instead of being drawn from the wrong area.
    if (srcUnit != UnitPixel)
        return SetStatus(NotImplemented);
    return SetStatus(nativeGraphics->DrawImage(*image->GetNativeImage(), destination.X, destination.Y,
                                               destination.Width, destination.Height, srcX, srcY, srcWidth, srcHeight));
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    // The flag selects the side on which the move joins the current transform. In GDI+ terms,
    // after a scale of 2 a prepended move of 10 shifts by 20 pixels, an appended one by 10.
    nativeGraphics->Translate(dx, dy, order == MatrixOrderAppend);
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    nativeGraphics->Scale(sx, sy, order == MatrixOrderAppend);
    return Ok;
}

Status Graphics::RotateTransform(REAL degrees, MatrixOrder order)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    nativeGraphics->Rotate(degrees, order == MatrixOrderAppend);
    return Ok;
}

// No handle check is needed, since the flat call answers InvalidParameter for null.
Status Graphics::ResetTransform() { return SetStatus(GdipResetWorldTransform(nativeGraphics)); }

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    // Refused before the native object is touched, so the current clip stays as it was.
    if (mode != CombineModeReplace && mode != CombineModeIntersect)
        return SetStatus(NotImplemented);
    nativeGraphics->SetClipRect(rect.X, rect.Y, rect.Width, rect.Height, mode == CombineModeIntersect);
    return Ok;
}

Status Graphics::ResetClip() { return SetStatus(GdipResetClip(nativeGraphics)); }

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    if (mode == SmoothingModeInvalid)
        return SetStatus(InvalidParameter);
    // Only these two modes turn antialiasing on; the other accepted modes turn it off.
    nativeGraphics->SetAntialias(mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality);
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (!nativeGraphics)
        return SetStatus(constructionStatus);
    // Native drawing knows only smooth or not, so every mode but nearest neighbour gives the same
    // smoothing.
    nativeGraphics->SetSmoothImages(mode != InterpolationModeNearestNeighbor);
    return Ok;
}

} // namespace Gdiplus
