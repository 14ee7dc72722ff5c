#pragma once
// The GDI+ drawing interface of this platform layer: colours, solid brushes, pens, fonts and the
// Graphics object that draws on a bitmap (lines, rectangles, ellipses, polygons, text, images,
// clear, world transform, rectangular clips). Bitmaps keep GDI+'s straight alpha; drawing blends
// source over destination as GDI+ does. An object whose construction failed answers its status.

#include <string>

#include "platform/gdiplus/gdiplusbitmap.h"

namespace Gdiplus
{

using REAL = float;
using ARGB = std::uint32_t;

class GpGraphics;

enum SmoothingMode
{
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

enum InterpolationMode
{
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum MatrixOrder
{
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1
};

// Replace and Intersect only; the other modes answer NotImplemented.
enum CombineMode
{
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

enum Unit
{
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

enum FontStyle
{
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

struct PointF
{
    REAL X = 0;
    REAL Y = 0;

    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
};

struct RectF
{
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;

    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
};

class Color
{
public:
    Color() = default;
    explicit Color(ARGB argb) : m_Argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : Color(255, r, g, b) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_Argb(MakeARGB(a, r, g, b)) {}

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | ARGB(b);
    }
    ARGB GetValue() const { return m_Argb; }
    BYTE GetA() const { return BYTE(m_Argb >> 24); }
    BYTE GetR() const { return BYTE(m_Argb >> 16); }
    BYTE GetG() const { return BYTE(m_Argb >> 8); }
    BYTE GetB() const { return BYTE(m_Argb); }

private:
    ARGB m_Argb = 0xFF000000u;
};

// Only solid brushes are offered.
class Brush
{
public:
    virtual ~Brush() = default;
    ARGB GetArgb() const { return m_Argb; }

protected:
    explicit Brush(ARGB argb) : m_Argb(argb) {}
    ARGB m_Argb;
};

class SolidBrush : public Brush
{
public:
    explicit SolidBrush(const Color& colour) : Brush(colour.GetValue()) {}
    void SetColor(const Color& colour) { m_Argb = colour.GetValue(); }
};

class Pen
{
public:
    explicit Pen(const Color& colour, REAL width = 1.0f) : m_Argb(colour.GetValue()), m_Width(width) {}
    ARGB GetArgb() const { return m_Argb; }
    REAL GetWidth() const { return m_Width; }
    void SetWidth(REAL width) { m_Width = width; }

private:
    ARGB m_Argb;
    REAL m_Width;
};

// A font by family name; any installed face Cairo finds for the name (a generic one when none).
class Font
{
public:
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    const std::string& GetFamily() const { return m_Family; }
    // The em height in pixels at 96 pixels an inch.
    REAL GetPixelSize() const { return m_PixelSize; }
    INT GetStyle() const { return m_Style; }

private:
    std::string m_Family;
    REAL m_PixelSize;
    INT m_Style;
};

class Graphics
{
public:
    // Draws on image (a bitmap of this layer); check GetLastStatus.
    explicit Graphics(Image* image);
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status Clear(const Color& colour);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count);
    // length -1: up to the terminating 0. The text's top left lies at origin.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawImage(Image* image, REAL x, REAL y);
    // The source rectangle (in pixels) stretched over the destination.
    Status DrawImage(Image* image, const RectF& destination, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit);

    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    Status SetSmoothingMode(SmoothingMode mode);
    Status SetInterpolationMode(InterpolationMode mode);

    // The status of the last failed call (Ok when none failed since the last question); asking
    // resets it.
    Status GetLastStatus() const;
    GpGraphics* GetNativeGraphics() const { return nativeGraphics; }

protected:
    Status SetStatus(Status status) const
    {
        if (status != Ok)
            lastResult = status;
        return status;
    }

    GpGraphics* nativeGraphics = nullptr;
    mutable Status lastResult = Ok;
    // What every call answers when there is no native graphics.
    Status constructionStatus = Ok;
};

} // namespace Gdiplus
