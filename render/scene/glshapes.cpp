/*
 * Draws small shapes with GLU quadrics or immediate-mode vertices. Spheres, arrow handles and
 * cubes are modelled at the origin and placed by the model-view matrix, while quads, grid strips
 * and lines send the caller's coordinates as they are. State guards are locals, so they undo their
 * changes in reverse order, on early returns too. A current OpenGL context is required, and no
 * call may come between glBegin and glEnd.
 */
#include "render/scene/glshapes.h"

#include <GL/glu.h>

#include <cfloat>
#include <cmath>

#include "appkernel/core/math/tmatrix34d.h"
#include "render/glcolour.h"
#include "render/scene/cglquadric.h"
#include "render/scene/glscenelights.h"
#include "render/scene/stipplepatterns.h"
#include "scene/cdrawoptions.h"

namespace
{

constexpr float kSphereSeeThroughPercentage = 40.0f;
constexpr int kSphereSlices = 30;
constexpr int kArrowSlices = 12;
constexpr int kArrowStacks = 3;

// The pop acts on whichever matrix mode is current at that moment, so code inside the scope must
// leave GL_MODELVIEW set. The mode itself is not put back; SphereAt declares its transform guard
// first, so that guard ends after the pop.
class cModelViewScope
{
public:
    cModelViewScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~cModelViewScope() { glPopMatrix(); }
    cModelViewScope(const cModelViewScope&) = delete;
    cModelViewScope& operator=(const cModelViewScope&) = delete;
};

void SphereAt(const tVector3d& centre, double radius)
{
    const cGLTransformAttribState attributes;
    const cModelViewScope matrix;
    // Translating before scaling keeps the centre out of the scale: with centre (10, 0, 0) and
    // radius 2, the unit point (1, 0, 0) lands at x = 12, where the other order would give 22.
    glTranslated(centre.x, centre.y, centre.z);
    glScaled(radius, radius, radius);
    const cGLQuadric quadric;
    if (quadric.Get())
        gluSphere(quadric.Get(), 1.0, kSphereSlices, kSphereSlices);
}

void Vertex(const tVector3f& p) { glVertex3f(p.x, p.y, p.z); }

} // namespace

void DrawGLSphere(const tVector3d& centre, double radius, COLORREF colour, bool seeThrough, bool depthTest)
{
    const cGLStandardLighting lighting(kMeshLightDirection);
    const cGLEnableState cull(GL_CULL_FACE, true);
    const cGLEnableState depth(GL_DEPTH_TEST, depthTest);
    // This guard must follow the lighting object, whose constructor enables GL_LIGHTING; declared
    // earlier, it would be overridden and the sphere would come out shaded.
    const cGLEnableState lit(GL_LIGHTING, false);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLColorMaterialState materialMode(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    SetColourGL(colour);
    const cGLEnableState stipple(GL_POLYGON_STIPPLE, seeThrough);
    glPolygonStipple(TransparencyStipplePatterns()[StippleLevelForPercentage(kSphereSeeThroughPercentage)].data());
    const cGLShadeModelState shade(GL_SMOOTH);
    SphereAt(centre, radius);
}

void DrawUnitSphereAtGL(const tVector3d& centre, double radius) { SphereAt(centre, radius); }

void DrawArrowHandleGL(const tVector3f& base, const tVector3f& direction, float size)
{
    const cModelViewScope matrix;
    glTranslatef(base.x, base.y, base.z);
    tVector3f hint(0.0f, 0.0f, 0.0f);
    // The axis with the smallest share in direction is the one furthest from parallel to it, which
    // gives the frame a usable second vector. Direction (0.1, 0.2, 0.97) picks index 0 and the
    // hint (1, 0, 0).
    switch (direction.MinAbsComponentIndex())
    {
    case 0:
        hint.x = 1.0f;
        break;
    case 1:
        hint.y = 1.0f;
        break;
    default:
        hint.z = 1.0f;
        break;
    }
    tMatrix34d frame;
    frame.SetFrame(tVector3d(0.0, 0.0, 0.0), direction, hint);
    float m[16];
    frame.ToGLMatrixf(m);
    glMultMatrixf(m);
    glScalef(size, size, size);
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLQuadric quadric;
    if (!quadric.Get())
        return;
    // The shaft runs from 0 to 0.2 along local z. The translate then moves to its end, where the
    // cone starts with radius 0.08 and comes to a point at 0.33; the disk closes the cone's open
    // base. With size 10 the tip is 3.3 units from base.
    gluCylinder(quadric.Get(), 0.035, 0.035, 0.2, kArrowSlices, kArrowStacks);
    glTranslatef(0.0f, 0.0f, 0.2f);
    gluCylinder(quadric.Get(), 0.08, 0.0, 0.13, kArrowSlices, kArrowStacks);
    gluDisk(quadric.Get(), 0.0, 0.08, kArrowSlices, kArrowStacks);
}

void DrawQuadGL(const tVector3f& a, const tVector3f& b, const tVector3f& c, const tVector3f& d, const tVector3f& normal,
                const cDrawOptions& options)
{
    const ColorRGBA& front = *options.GetFrontColor();
    const bool translucent = std::abs(front.a - 1.0f) > FLT_EPSILON;
    {
        const cGLBlendFuncState function(translucent ? GL_SRC_ALPHA : GL_ONE,
                                         translucent ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
        const cGLEnableState blend(GL_BLEND, translucent);
        glColor4fv(&front.r);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBegin(GL_QUADS);
        glNormal3f(normal.x, normal.y, normal.z);
        Vertex(a);
        Vertex(b);
        Vertex(c);
        Vertex(d);
        glEnd();
    }
    if (options.GetLineWidth() > 0.0f)
    {
        cGLLineWidthState width(options.GetLineWidth());
        glColor4fv(&front.r);
        glBegin(GL_LINE_STRIP);
        Vertex(a);
        Vertex(b);
        Vertex(c);
        Vertex(d);
        Vertex(a);
        glEnd();
    }
}

void DrawCubeGL(const tVector3f& centre, float edge)
{
    const cModelViewScope matrix;
    glTranslatef(centre.x, centre.y, centre.z);
    glScalef(edge, edge, edge);
    // Each face: the fixed axis and its side; the two free axes in x, y, z order run through
    // (-, -), (+, -), (+, +), (-, +).
    const struct
    {
        int axis;
        float side;
    } faces[6] = {{2, -0.5f}, {2, 0.5f}, {1, -0.5f}, {0, 0.5f}, {1, 0.5f}, {0, -0.5f}};
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glBegin(GL_QUADS);
    for (const auto& face : faces)
        for (const auto& corner : corners)
        {
            float p[3];
            // free moves on only at an axis that is not fixed. Face {1, -0.5} with corner (0.5,
            // -0.5) gives x = 0.5, y = -0.5 from the side and z = -0.5.
            for (int axis = 0, free = 0; axis < 3; ++axis)
                p[axis] = axis == face.axis ? face.side : corner[free++];
            glVertex3fv(p);
        }
    glEnd();
}

void DrawGridStripsGL(std::uint32_t columns, std::uint32_t rows, const std::vector<tVertex<float>>& grid)
{
    // Dividing avoids a 32-bit overflow of columns x rows, and columns is at least 2 by then. Ten
    // vertices in 3 columns make 3 full rows, so a request for 4 rows draws nothing.
    if (columns < 2 || rows < 2 || grid.size() / columns < rows)
        return;
    auto send = [&](std::uint32_t j, std::uint32_t i) {
        const tVertex<float>& v = grid[std::size_t(j) * columns + i];
        glVertex3f(v.x, v.y, v.z);
    };
    for (std::uint32_t j = 0; j + 1 < rows; ++j)
    {
        glBegin(GL_TRIANGLE_STRIP);
        // The strip zigzags between the two rows, next row first. With 3 columns and j = 0 it
        // sends elements 3, 0, 4, 1, 5, 2, which make 4 triangles.
        send(j + 1, 0);
        send(j, 0);
        for (std::uint32_t i = 0; i + 1 < columns; ++i)
        {
            send(j + 1, i + 1);
            send(j, i + 1);
        }
        glEnd();
    }
}

void DrawLineGL(const tVector3d& a, const tVector3d& b, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                float width)
{
    // Lighting or texturing left on would change the plain colour. The width must be above 0, or
    // glLineWidth rejects it.
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLEnableState lit(GL_LIGHTING, false);
    const cGLEnableState texture(GL_TEXTURE_2D, false);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLLineWidthState lineWidth(width);
    glColor3ub(red, green, blue);
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}
