/*
 * Draws the preview of a face being created: a lit, translucent-free blue fill, a dark-blue
 * outline and a sphere at each corner. One entry point takes up to four points that may still be
 * undefined, the other a screen rectangle converted to world space. Fill and outline run without
 * depth test, so the order of drawing decides what covers what, and each sets its OpenGL state
 * through a scope object that must end before the next begins.
 */
#include "render/freeform/newfaceoverlays.h"

#include <initializer_list>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"
#include "render/scene/glshapes.h"
#include "render/view/czdwtransformation.h"

namespace
{

constexpr float kFillScale = 0.7f;
constexpr float kOutlineWidth = 3.0f;
// (0, 0, 0.85) as bytes.
constexpr COLORREF kOutlineColour = RGB(0, 0, 216);

// The lit fill of a new face, for the scope.
class cNewFaceFillState
{
public:
    // The members are constructed before this body runs, so the material is captured before it is
    // changed and colour tracking is already off when glMaterialfv is called.
    cNewFaceFillState()
    {
        // Scaled by 0.7, the fill comes to about (0.18, 0.31, 0.62).
        const float fill[4] = {64.0f / 255.0f * kFillScale, 113.0f / 255.0f * kFillScale, 227.0f / 255.0f * kFillScale,
                               1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, fill);
    }

    // Runs before the member guards are undone, so the material is put back while
    // GL_COLOR_MATERIAL is still disabled.
    ~cNewFaceFillState() { m_Material.Restore(); }

private:
    cGLMaterialSnapshot m_Material;
    cGLEnableState m_Lighting{GL_LIGHTING, true};
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLEnableState m_Depth{GL_DEPTH_TEST, false};
    cGLShadeModelState m_Shade{GL_SMOOTH};
    cGLEnableState m_Cull{GL_CULL_FACE, false};
    // The material must not follow the current colour.
    cGLEnableState m_ColourMaterial{GL_COLOR_MATERIAL, false};
};

// The unlit, smoothed dark-blue outline of a new face, for the scope.
class cNewFaceOutlineState
{
public:
    cNewFaceOutlineState() { SetColourGL(kOutlineColour); }

private:
    cGLEnableState m_Lighting{GL_LIGHTING, false};
    cGLEnableState m_Depth{GL_DEPTH_TEST, false};
    cGLShadeModelState m_Shade{GL_FLAT};
    cGLColourMaterialScope m_ColourMaterial{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
    // Line smoothing delivers its edge coverage through alpha, so it shows only together with the
    // blending set up below.
    cGLEnableState m_Smooth{GL_LINE_SMOOTH, true};
    cGLLineWidthState m_Width{kOutlineWidth};
    cGLBlendFuncState m_Function{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    cGLEnableState m_Blend{GL_BLEND, true};
};

// Only x is tested; an undefined x alone marks the whole point as not set.
bool IsSet(const float p[3]) { return !IsUndefinedFloat(p[0]); }

tVector3d Point(const float p[3]) { return tVector3d(p[0], p[1], p[2]); }

void Vertex(const tVector3d& p) { glVertex3d(p.x, p.y, p.z); }

// All corners share one normal, so a flat face is lit by a single direction. The number of corners
// must suit the mode, since OpenGL drops incomplete primitives.
void Polygon(GLenum mode, const tVector3d& normal, std::initializer_list<tVector3d> corners)
{
    glBegin(mode);
    glNormal3d(normal.x, normal.y, normal.z);
    for (const tVector3d& p : corners)
        Vertex(p);
    glEnd();
}

// The outline segments in the outline state.
void DrawOutline(std::span<const std::pair<tVector3d, tVector3d>> segments)
{
    // Set up before glBegin, because state changes are not allowed between glBegin and glEnd.
    const cNewFaceOutlineState state;
    glBegin(GL_LINES);
    for (const auto& [a, b] : segments)
    {
        Vertex(a);
        Vertex(b);
    }
    glEnd();
}

void CornerSphere(const tVector3d& p, float radius) { DrawGLSphere(p, radius, kOutlineColour, false, false); }

} // namespace

// The fill goes by the count, 2 giving the triangle p0, p1, p2 and 3 the quad with p3, while
// outline and spheres test which points are set. A count of 1 therefore draws only the outline and
// the spheres, and 0 only the spheres.
void DrawNewFacePolygonGL(const stNewFacePoints* face, COLORREF, float sphereRadius)
{
    if (!face)
        return;
    const std::int32_t n = face->count;
    const tVector3d p0 = Point(face->points[0]), p1 = Point(face->points[1]), p2 = Point(face->points[2]),
                    p3 = Point(face->points[3]);
    const bool set1 = IsSet(face->points[1]), set2 = IsSet(face->points[2]), set3 = IsSet(face->points[3]);
    if (n > 1)
    {
        const cNewFaceFillState fill;
        // After the negation this is (p1 - p0) x (p2 - p0): for p0 at the origin, p1 = (1, 0, 0)
        // and p2 = (0, 1, 0) the product is (0, 0, -1) and the normal (0, 0, 1).
        tVector3d normal = CrossProduct(p2 - p0, p1 - p0);
        normal.Normalize();
        normal = -normal;
        if (n == 3)
            Polygon(GL_QUADS, normal, {p0, p3, p2, p1});
        else
            Polygon(GL_TRIANGLES, normal, {p0, p2, p1});
    }
    if (n > 0)
    {
        std::vector<std::pair<tVector3d, tVector3d>> outline;
        if (set1)
            outline.emplace_back(p0, p1);
        if (set2)
        {
            outline.emplace_back(p1, p2);
            // Closes the triangle only while there is no fourth point; with p3 set, this edge
            // would be a diagonal across the quad.
            if (!set3)
                outline.emplace_back(p2, p0);
        }
        if (set3)
        {
            outline.emplace_back(p2, p3);
            outline.emplace_back(p3, p0);
        }
        DrawOutline(outline);
    }
    for (const auto& corner : face->points)
        if (IsSet(corner))
            CornerSphere(Point(corner), sphereRadius);
}

// The corners a, b, c, d run from left-top through left-bottom and right-bottom to right-top, and
// the normal comes from the view's inverted matrix rather than from the corners.
void DrawScreenRectangleFaceGL(const RECT& rectangle, COLORREF, float sphereRadius, const cZDWTransformation& view)
{
    tVector3d a, b, c, d;
    view.ScreenToWorld(rectangle.left, rectangle.top, a);
    view.ScreenToWorld(rectangle.left, rectangle.bottom, b);
    view.ScreenToWorld(rectangle.right, rectangle.bottom, c);
    view.ScreenToWorld(rectangle.right, rectangle.top, d);

    tMatrix34d toViewer;
    view.GetMatrix(toViewer);
    toViewer.Invert();
    toViewer.RotateAroundAxisX(std::numbers::pi);
    const tVector3d normal = toViewer.GetAxisZ();
    {
        // The enclosing block ends the fill state before DrawOutline sets up its own.
        const cNewFaceFillState fill;
        // The direction about which a, d, c, b runs counter-clockwise. If it opposes the normal,
        // the corners are given in reverse: with a = (0, 1, 0), b = (0, 0, 0), d = (1, 1, 0) it is
        // (0, 0, -1), so a normal of (0, 0, 1) selects a, b, c, d.
        tVector3d winding = CrossProduct(d - a, b - a);
        winding.Normalize();
        if (normal.Dot(winding) >= 0.0)
            Polygon(GL_QUADS, normal, {a, d, c, b});
        else
            Polygon(GL_QUADS, normal, {a, b, c, d});
    }
    const std::pair<tVector3d, tVector3d> outline[] = {{a, b}, {b, c}, {c, d}, {a, d}};
    DrawOutline(outline);
    for (const tVector3d& corner : {a, b, c, d})
        CornerSphere(corner, sphereRadius);
}
