#pragma once
// Small line glyphs in window pixels that the alignment pages put beside axes and picked points:
// the letters X, Y and Z and the digits 1 to 9. They are drawn between BeginWindowOverlayGL and
// EndWindowOverlayGL, which the caller brackets with a push of the transform attributes
// (cGLTransformAttribState), because EndWindowOverlayGL leaves the projection matrix selected.
// Each glyph switches depth test, lighting and 2D texturing off and colour material on, and puts
// those and the line width back when it returns.
//
// The window-overlay state (the viewport height and whether a bracket is open) is a module
// variable for the UI thread only.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "appservices/gditypes.h"
#include "render/windowpoint.h"

// Pushes the window-pixel projection and model-view and remembers the viewport height.
void BeginWindowOverlayGL();
// Pops both matrices (the projection stays selected) and closes the bracket.
void EndWindowOverlayGL();
bool IsWindowOverlayActive();

void DrawGlyphXGL(POINT at, double size, COLORREF colour, float lineWidth);
void DrawGlyphYGL(POINT at, double size, COLORREF colour, float lineWidth);
void DrawGlyphZGL(POINT at, double size, COLORREF colour, float lineWidth);
// The digit 1 to 9, half as high as size; any other value draws nothing.
void DrawDigitGlyphGL(std::int32_t digit, POINT at, double size, COLORREF colour, float lineWidth);

// A whole number as a row of digits (0 included) from left to right, the first centred at the
// point, each digit as DrawDigitGlyphGL draws it.
void DrawNumberGlyphsGL(std::uint32_t number, POINT at, double size, COLORREF colour, float lineWidth);

// The stroke table of the digits: each stroke is a line strip through some of the six anchor
// points of a seven-segment cell.
enum class eGlyphAnchor : std::uint8_t
{
    TopLeft,
    TopRight,
    MiddleLeft,
    MiddleRight,
    BottomLeft,
    BottomRight,
};
struct stGlyphStroke
{
    std::uint8_t count;
    eGlyphAnchor points[6];
};
// Empty for anything but 1 to 9.
std::span<const stGlyphStroke> GetDigitStrokes(std::int32_t digit);

// A point of a glyph in window coordinates (y downwards), before the flip to OpenGL's.
struct stGlyphPoint
{
    double x;
    double y;
    friend bool operator==(const stGlyphPoint&, const stGlyphPoint&) = default;
};
// The straight segments that DrawDigitGlyphGL draws for the digit at the point.
std::vector<std::pair<stGlyphPoint, stGlyphPoint>> DigitGlyphSegments(std::int32_t digit, POINT at, double size);
// The straight segments that DrawNumberGlyphsGL draws; digits are 0.8 size apart.
std::vector<std::pair<stGlyphPoint, stGlyphPoint>> NumberGlyphSegments(std::uint32_t number, POINT at, double size);
