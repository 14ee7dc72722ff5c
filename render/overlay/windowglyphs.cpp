/*
 * Builds the letters and digits from line segments in window coordinates and sends them to OpenGL
 * through Vertex, which flips y with the height kept in g_Overlay. BeginWindowOverlayGL must
 * therefore come before the drawing, and each call needs its EndWindowOverlayGL to balance the
 * matrix stacks. Digits go from the stroke tables through AnchorPoint, which scales the six
 * anchors about the centre; the two segment functions do the same without touching OpenGL.
 */
#include "render/overlay/windowglyphs.h"

#include <array>
#include <cmath>
#include <string>

#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/overlay/windowpixelmatrices.h"

namespace
{

using enum eGlyphAnchor;

// The count says how many of the six entries are used. The rest are zero-initialised, which reads
// as TopLeft, so loops must stop at the count.
constexpr stGlyphStroke kOne[] = {{2, {BottomRight, TopRight}}};
constexpr stGlyphStroke kTwo[] = {{6, {TopLeft, TopRight, MiddleRight, MiddleLeft, BottomLeft, BottomRight}}};
constexpr stGlyphStroke kThree[] = {{4, {TopLeft, TopRight, BottomRight, BottomLeft}}, {2, {MiddleLeft, MiddleRight}}};
constexpr stGlyphStroke kFour[] = {{3, {TopLeft, MiddleLeft, MiddleRight}}, {2, {BottomRight, TopRight}}};
constexpr stGlyphStroke kFive[] = {{6, {TopRight, TopLeft, MiddleLeft, MiddleRight, BottomRight, BottomLeft}}};
constexpr stGlyphStroke kSix[] = {{6, {TopRight, TopLeft, BottomLeft, BottomRight, MiddleRight, MiddleLeft}}};
constexpr stGlyphStroke kSeven[] = {{3, {TopLeft, TopRight, BottomRight}}};
constexpr stGlyphStroke kEight[] = {{5, {TopLeft, TopRight, BottomRight, BottomLeft, TopLeft}},
                                    {2, {MiddleLeft, MiddleRight}}};
constexpr stGlyphStroke kNine[] = {{5, {BottomRight, TopRight, TopLeft, MiddleLeft, MiddleRight}}};

// Only numbers of several digits use it: the single-digit table starts at 1.
constexpr stGlyphStroke kZero[] = {{5, {TopLeft, TopRight, BottomRight, BottomLeft, TopLeft}}};

constexpr std::array<std::span<const stGlyphStroke>, 9> kDigits = {kOne, kTwo,   kThree, kFour, kFive,
                                                                   kSix, kSeven, kEight, kNine};

struct stWindowOverlayState
{
    // Written by BeginWindowOverlayGL and left as it is when the bracket closes; only active tells
    // whether a bracket is open.
    GLint height = 0;
    bool active = false;
};
stWindowOverlayState g_Overlay;

// The state every glyph sets, for its scope.
class cGlyphState
{
public:
    // The colour is set in the body, after the members are built, so that colour material is
    // already on.
    cGlyphState(COLORREF colour, float lineWidth) : m_Width(lineWidth) { SetColourGL(colour); }

private:
    cGLEnableState m_Depth{GL_DEPTH_TEST, false};
    cGLEnableState m_Lighting{GL_LIGHTING, false};
    cGLEnableState m_Texture{GL_TEXTURE_2D, false};
    cGLColourMaterialScope m_ColourMaterial{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
    cGLLineWidthState m_Width;
};

void Vertex(const stGlyphPoint& p) { glVertex2d(p.x, double(g_Overlay.height) - p.y); }

void Segments(POINT at, std::initializer_list<stGlyphPoint> ends)
{
    const stGlyphPoint from{double(at.x), double(at.y)};
    glBegin(GL_LINES);
    for (const stGlyphPoint& to : ends)
    {
        Vertex(from);
        Vertex(to);
    }
    glEnd();
}

// The cell is size high and 0.6 size wide about the point. For size 20 at (100, 100), h is 10 and
// w is 6, so TopLeft is (94, 90) and MiddleRight (106, 100).
stGlyphPoint AnchorPoint(eGlyphAnchor anchor, POINT at, double size)
{
    const double h = 0.5 * size, w = 0.6 * h;
    const bool left = anchor == TopLeft || anchor == MiddleLeft || anchor == BottomLeft;
    const double y = anchor == TopLeft || anchor == TopRight         ? at.y - h
                     : anchor == BottomLeft || anchor == BottomRight ? at.y + h
                                                                     : at.y;
    return {left ? at.x - w : at.x + w, y};
}

} // namespace

void BeginWindowOverlayGL()
{
    g_Overlay.height = PushWindowPixelMatrices();
    g_Overlay.active = true;
}

void EndWindowOverlayGL()
{
    PopWindowPixelMatrices();
    g_Overlay.active = false;
}

bool IsWindowOverlayActive() { return g_Overlay.active; }

void DrawGlyphXGL(POINT at, double size, COLORREF colour, float lineWidth)
{
    const cGlyphState state(colour, lineWidth);
    const double x = at.x, y = at.y, s = size;
    // Size is half the height of a letter: at (50, 50) with size 10 the four arms end at x 43 and
    // 57, y 40 and 60.
    Segments(at, {{x - 0.7 * s, y + s}, {x - 0.7 * s, y - s}, {x + 0.7 * s, y + s}, {x + 0.7 * s, y - s}});
}

void DrawGlyphYGL(POINT at, double size, COLORREF colour, float lineWidth)
{
    const cGlyphState state(colour, lineWidth);
    const double x = at.x, y = at.y, s = size;
    Segments(at, {{x - 0.7 * s, y - s}, {x + 0.7 * s, y - s}, {x, y + s}});
}

void DrawGlyphZGL(POINT at, double size, COLORREF colour, float lineWidth)
{
    const cGlyphState state(colour, lineWidth);
    const double x = at.x, y = at.y, s = size;
    glBegin(GL_LINE_STRIP);
    for (const stGlyphPoint& p : {stGlyphPoint{x - 0.7 * s, y - s}, stGlyphPoint{x + 0.7 * s, y - s},
                                  stGlyphPoint{x - 0.7 * s, y + s}, stGlyphPoint{x + 0.7 * s, y + s}})
        Vertex(p);
    glEnd();
}

std::span<const stGlyphStroke> GetDigitStrokes(std::int32_t digit)
{
    // The test precedes the cast, as 0 or a negative digit would turn into a huge index.
    if (digit < 1 || digit > 9)
        return {};
    return kDigits[std::size_t(digit - 1)];
}

std::vector<std::pair<stGlyphPoint, stGlyphPoint>> DigitGlyphSegments(std::int32_t digit, POINT at, double size)
{
    std::vector<std::pair<stGlyphPoint, stGlyphPoint>> segments;
    // A strip of n points gives n - 1 segments, hence the start at 1: the digit 3 has strokes of 4
    // and 2 points, so 4 segments.
    for (const stGlyphStroke& stroke : GetDigitStrokes(digit))
        for (std::uint8_t i = 1; i < stroke.count; ++i)
            segments.emplace_back(AnchorPoint(stroke.points[i - 1], at, size), AnchorPoint(stroke.points[i], at, size));
    return segments;
}

std::vector<std::pair<stGlyphPoint, stGlyphPoint>> NumberGlyphSegments(std::uint32_t number, POINT at, double size)
{
    const std::string digits = std::to_string(number);
    std::vector<std::pair<stGlyphPoint, stGlyphPoint>> segments;
    for (std::size_t k = 0; k < digits.size(); ++k)
    {
        const std::int32_t digit = digits[k] - '0';
        // Each offset is rounded from the start of the row, so errors do not add up: size 11 gives
        // 0, 9, 18 and 26, where a repeated step of 9 would reach 27.
        const POINT cell{at.x + static_cast<LONG>(std::lround(0.8 * size * double(k))), at.y};
        // GetDigitStrokes answers an empty span for 0, so without kZero the number 105 would show
        // a gap.
        for (const stGlyphStroke& stroke : digit == 0 ? std::span<const stGlyphStroke>(kZero) : GetDigitStrokes(digit))
            for (std::uint8_t i = 1; i < stroke.count; ++i)
                segments.emplace_back(AnchorPoint(stroke.points[i - 1], cell, size),
                                      AnchorPoint(stroke.points[i], cell, size));
    }
    return segments;
}

void DrawNumberGlyphsGL(std::uint32_t number, POINT at, double size, COLORREF colour, float lineWidth)
{
    const cGlyphState state(colour, lineWidth);
    glBegin(GL_LINES);
    // Evaluated once inside the glBegin pair, which is allowed since it only computes points and
    // makes no GL calls.
    for (const auto& [from, to] : NumberGlyphSegments(number, at, size))
    {
        Vertex(from);
        Vertex(to);
    }
    glEnd();
}

void DrawDigitGlyphGL(std::int32_t digit, POINT at, double size, COLORREF colour, float lineWidth)
{
    const std::span<const stGlyphStroke> strokes = GetDigitStrokes(digit);
    if (strokes.empty())
        return;
    const cGlyphState state(colour, lineWidth);
    for (const stGlyphStroke& stroke : strokes)
    {
        // One strip per stroke, as a single strip would join the end of one stroke to the start of
        // the next.
        glBegin(GL_LINE_STRIP);
        for (std::uint8_t i = 0; i < stroke.count; ++i)
            Vertex(AnchorPoint(stroke.points[i], at, size));
        glEnd();
    }
}
