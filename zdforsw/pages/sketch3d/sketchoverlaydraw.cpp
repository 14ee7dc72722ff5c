/*
 * Draws sketch entries, single splines and markers as an overlay, and separately renders splines
 * in identifier colours for picking. The overlay functions open a cSketchDrawState for their own
 * scope, set a colour and draw spheres through it, so colour carries over from one sphere to the
 * next until it is changed. With depth testing off, what is drawn later covers what came before,
 * which makes entry order visible on screen.
 */
#include "zdforsw/pages/sketch3d/sketchoverlaydraw.h"

#include <GL/gl.h>

#include "render/glstateguards.h"
#include "render/pick/pickcolour.h"
#include "render/scene/cglquadric.h"

namespace
{
constexpr float kCurveWidth = 3.5f;
constexpr float kPickCurveWidth = 20.0f;
constexpr double kPointEntityScale = 1.5;
constexpr double kSplinePointShade = 0.8;
constexpr GLint kSphereDivisions = 10;

// A COLORREF keeps red in its lowest byte: 0x00E6E6 gives red 230, green 230 and blue 0.
void Colour(COLORREF c) { glColor3ub(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

template <typename Vertex>
void VertexColour(const Vertex& v, double shade)
{
    // The cast drops the fraction: a channel of 101 at shade 0.8 is 80.8 and becomes 80.
    glColor3ub(static_cast<GLubyte>(v.red * shade), static_cast<GLubyte>(v.green * shade),
               static_cast<GLubyte>(v.blue * shade));
}

// The state of the sketch's spheres and curves for the scope, with the one quadric they share.
class cSketchDrawState
{
public:
    cSketchDrawState()
        : m_Cull(GL_CULL_FACE, true), m_ColourMaterial(GL_COLOR_MATERIAL, true), m_Depth(GL_DEPTH_TEST, false),
          m_Lighting(GL_LIGHTING, false), m_Material(GL_FRONT, GL_AMBIENT_AND_DIFFUSE),
          m_Polygons(GL_FRONT_AND_BACK, GL_FILL), m_MatrixMode(GL_MODELVIEW)
    {
    }
    void Sphere(const tVector3d& centre, double radius) const
    {
        // Without a quadric nothing is drawn, and the matrix stack stays untouched.
        if (!m_Quadric.Get())
            return;
        glPushMatrix();
        glTranslated(centre.x, centre.y, centre.z);
        glScaled(radius, radius, radius);
        gluSphere(m_Quadric.Get(), 1.0, kSphereDivisions, kSphereDivisions);
        glPopMatrix();
    }

private:
    // The guards are built in the order declared here and undone in reverse when the scope ends.
    // The matrix mode has to be modelview before Sphere pushes and scales its matrix.
    cGLEnableState m_Cull;
    cGLEnableState m_ColourMaterial;
    cGLEnableState m_Depth;
    cGLEnableState m_Lighting;
    cGLColorMaterialState m_Material;
    cGLPolygonModeState m_Polygons;
    cGLTransformAttribState m_Transform;
    cGLMatrixModeState m_MatrixMode;
    cGLQuadric m_Quadric;
};

void DrawSpline(const cSketchDrawState& state, const cPrimitive& spline, const stSketchDrawStyle& style,
                COLORREF colour)
{
    {
        // Line width may not change between glBegin and glEnd, so the guard encloses the pair. Its
        // block closes before the spheres are drawn.
        const cGLLineWidthState width(kCurveWidth);
        glBegin(GL_LINE_STRIP);
        Colour(colour);
        for (const tVertex<double>& v : spline.polyline.vertices)
        {
            // Inside the strip each vertex takes the colour current at that moment, so this
            // replaces the uniform colour set above.
            if (style.deviationColours)
                VertexColour(v, 1.0);
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
    }
    for (const tVertex<double>& p : spline.points)
    {
        // Selection wins over deviation colours, so a selected point stays recognisable in either
        // mode.
        if (p.IsSelected())
            Colour(style.selection);
        else if (style.deviationColours)
            VertexColour(p, kSplinePointShade);
        else
            Colour(colour);
        state.Sphere(tVector3d(p.x, p.y, p.z), style.small);
    }
}
} // namespace

void DrawSketchEntries(const std::vector<cPrimitive>& sketch, const stSketchDrawStyle& style)
{
    const cSketchDrawState state;
    for (const cPrimitive& entry : sketch)
    {
        if (entry.type == cPrimitive::TypeSpline)
        {
            DrawSpline(state, entry, style, style.normal);
            continue;
        }
        if (entry.type != cPrimitive::TypePoint)
            continue;
        const tVertex<double>& v = entry.vertex[0];
        // A point entity keeps its selection in flag[0], while a spline's points are asked one by
        // one. With small at 5 pixels and large at 7, the radii come to 7.5 and 10.5 pixels.
        const bool selected = entry.flag[0] != 0;
        if (selected)
            Colour(style.selection);
        else if (style.deviationColours)
            VertexColour(v, 1.0);
        else
            Colour(style.normal);
        state.Sphere(style.frame.TransformPoint(tVector3d(v.x, v.y, v.z)),
                     kPointEntityScale * (selected ? style.large : style.small));
    }
}

void DrawSketchSpline(const cPrimitive& spline, const stSketchDrawStyle& style, COLORREF colour)
{
    const cSketchDrawState state;
    DrawSpline(state, spline, style, colour);
}

void DrawSketchMarker(const tVector3d& centre, double radius, COLORREF colour)
{
    const cSketchDrawState state;
    Colour(colour);
    state.Sphere(centre, radius);
}

void DrawSketchMarkers(const std::vector<stSketchMarker>& markers, COLORREF colour)
{
    const cSketchDrawState state;
    Colour(colour);
    for (const stSketchMarker& marker : markers)
        state.Sphere(marker.centre, marker.radius);
}

void DrawSplinePickImage(const std::vector<cPrimitive>& sketch, std::uint32_t firstId)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Lighting is off and shading flat so that the colours reach the image as the identifiers they
    // encode, without being blended or shaded.
    const cGLEnableState lighting(GL_LIGHTING, false);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLColorMaterialState material(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState polygons(GL_FRONT_AND_BACK, GL_FILL);
    const cGLShadeModelState shading(GL_FLAT);
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLLineWidthState width(kPickCurveWidth);
    std::uint32_t id = firstId;
    for (const cPrimitive& entry : sketch)
    {
        if (entry.type != cPrimitive::TypeSpline)
            continue;
        glBegin(GL_LINE_STRIP);
        // The identifier advances only for splines: for a point, a spline and another spline with
        // firstId 1, the splines get 1 and 2. Whoever reads the image must count the same way. A
        // spline with an empty curve draws nothing but still uses up its number.
        SetPickColourGL(id++);
        for (const tVertex<double>& v : entry.polyline.vertices)
            glVertex3d(v.x, v.y, v.z);
        glEnd();
    }
}
