/*
 * Draws the window-pixel overlays in immediate mode. Each drawing call holds a cScreenOverlayFrame
 * for its scope: the constructor pushes the pixel matrices and sets the line state, and the
 * destructor and the guard members undo it. Vertices pass through the frame's FlipY, since window
 * y runs down and OpenGL y runs up. Circle and arc share CircleStrip and the module's cached
 * outline, so they belong on the UI thread.
 */
#include "render/overlay/screenoverlays.h"

#include <algorithm>

#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/overlay/cscreencircle.h"
#include "render/overlay/windowpixelmatrices.h"

namespace
{

// The window-pixel frame and line state of one overlay, for the scope.
class cScreenOverlayFrame
{
public:
    cScreenOverlayFrame(COLORREF colour, float lineWidth, std::uint16_t stipple, bool alwaysStipple)
        : m_Height(PushWindowPixelMatrices()), m_Stipple(alwaysStipple || stipple != 0, stipple), m_Width(lineWidth)
    {
        SetColourGL(colour);
        glNormal3f(0.0f, 0.0f, 1.0f);
    }
    ~cScreenOverlayFrame() { PopWindowPixelMatrices(); }
    cScreenOverlayFrame(const cScreenOverlayFrame&) = delete;
    cScreenOverlayFrame& operator=(const cScreenOverlayFrame&) = delete;

    // OpenGL y of a window y.
    double FlipY(double y) const { return double(m_Height) - y; }

private:
    // The matrix mode comes back with it.
    cGLTransformAttribState m_Transform;
    // Must stay declared after m_Transform: members are built in this order, so the attributes are
    // saved before the push changes the matrix mode. On the way out the destructor body pops the
    // matrices first and m_Transform goes last, putting the mode back.
    GLint m_Height;
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLShadeModelState m_Shade{GL_SMOOTH};
    cGLColourMaterialScope m_ColourMaterial{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
    cGLLineStippleState m_Stipple;
    cGLEnableState m_Depth{GL_DEPTH_TEST, false};
    cGLLineWidthState m_Width;
    cGLEnableState m_Smooth{GL_LINE_SMOOTH, true};
};

void CircleStrip(POINT centre, double radius, COLORREF colour, float lineWidth, std::uint16_t stipple, bool upperArc)
{
    cScreenCircle& circle = ModuleScreenCircle();
    circle.Update(radius);
    const std::vector<double>& xs = circle.GetXOffsets();
    const std::vector<double>& ys = circle.GetYOffsets();
    // The full outline has 38 points, so the arc takes 38 / 2 + 2 = 21, indices 0 to 20, which end
    // at 200 degrees. For the empty outline of a non-finite radius the min keeps the count at 0
    // instead of 2.
    const std::size_t count = upperArc ? std::min(xs.size(), xs.size() / 2 + 2) : xs.size();
    const cScreenOverlayFrame frame(colour, lineWidth, stipple, false);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < count; ++i)
        glVertex3d(centre.x + xs[i], frame.FlipY(centre.y + ys[i]), 0.0);
    glEnd();
}

} // namespace

void DrawScreenRectangle(POINT a, POINT b, COLORREF colour, float lineWidth, std::uint16_t stipple)
{
    const cScreenOverlayFrame frame(colour, lineWidth, stipple, false);
    const double ax = a.x, ay = frame.FlipY(a.y), bx = b.x, by = frame.FlipY(b.y);
    // Separate lines restart the stipple pattern on each edge; a strip would carry it round the
    // corners.
    glBegin(GL_LINES);
    glVertex3d(ax, ay, 0.0);
    glVertex3d(bx, ay, 0.0);
    glVertex3d(bx, ay, 0.0);
    glVertex3d(bx, by, 0.0);
    glVertex3d(bx, by, 0.0);
    glVertex3d(ax, by, 0.0);
    glVertex3d(ax, by, 0.0);
    glVertex3d(ax, ay, 0.0);
    glEnd();
}

void DrawScreenLineGL(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour,
                      float lineWidth, std::uint16_t stipple)
{
    const cScreenOverlayFrame frame(colour, lineWidth, stipple, false);
    glBegin(GL_LINES);
    glVertex3d(x1, frame.FlipY(y1), 0.0);
    glVertex3d(x2, frame.FlipY(y2), 0.0);
    glEnd();
}

void DrawScreenCircle(POINT centre, double radius, COLORREF colour, float lineWidth, std::uint16_t stipple)
{
    CircleStrip(centre, radius, colour, lineWidth, stipple, false);
}

void DrawScreenArcGL(POINT centre, double radius, COLORREF colour, float lineWidth, std::uint16_t stipple)
{
    CircleStrip(centre, radius, colour, lineWidth, stipple, true);
}

void DrawScreenPolylineGL(const std::vector<POINT>& points, COLORREF colour, float lineWidth, std::uint16_t stipple)
{
    if (points.size() < 2)
        return;
    const cScreenOverlayFrame frame(colour, lineWidth, stipple, true);
    glBegin(GL_LINE_STRIP);
    for (const POINT& p : points)
        glVertex3d(p.x, frame.FlipY(p.y), 0.0);
    // The first point again closes the outline; with two points the line runs there and back.
    glVertex3d(points.front().x, frame.FlipY(points.front().y), 0.0);
    glEnd();
}
