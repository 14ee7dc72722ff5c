/*
 * Draws a mesh in one colour with immediate-mode calls. Both entry points run DrawShaded, which
 * sets up lighting and state guards and then sends the visible triangles with their vertex
 * normals. The see-through one may add DrawOpenEdges, which runs after those guards have ended and
 * sets its own state.
 */
#include "render/scene/previewmeshdraw.h"

#include "appkernel/core/mesh/cmesh.h"
#include "render/cglfloatstate.h"
#include "render/glcolour.h"
#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"
#include "render/scene/stipplepatterns.h"

namespace
{

constexpr float kSeeThroughPercentage = 40.0f;
constexpr COLORREF kBoundaryColour = 0x1E1E1E;
constexpr float kBoundaryWidth = 3.0f;

void SendSmoothTriangles(cMesh& mesh)
{
    glBegin(GL_TRIANGLES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        for (const tVertex<float>* v : t.corners)
        {
            glNormal3f(v->nx, v->ny, v->nz);
            glVertex3f(v->x, v->y, v->z);
        }
    }
    glEnd();
}

void DrawShaded(cMesh& mesh, std::uint32_t colour, bool seeThrough)
{
    const cGLStandardLighting lighting(kMeshLightDirection);
    // Without culling, a surface seen from behind still shows; the two-sided lighting of the
    // standard set-up shades that side with the reversed normal.
    const cGLEnableState cull(GL_CULL_FACE, false);
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLColorMaterialState materialMode(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const cGLShadeModelState shade(GL_SMOOTH);
    const cGLEnableState stipple(GL_POLYGON_STIPPLE, seeThrough);
    if (seeThrough)
        glPolygonStipple(TransparencyStipplePatterns()[StippleLevelForPercentage(kSeeThroughPercentage)].data());
    SetColourGL(colour);
    SendSmoothTriangles(mesh);
}

void DrawOpenEdges(cMesh& mesh)
{
    const cGLEnableState lit(GL_LIGHTING, false);
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    cGLFloatState width(GL_LINE_WIDTH, glLineWidth);
    width.Set(kBoundaryWidth);
    SetColourGL(kBoundaryColour);
    glBegin(GL_LINES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        for (int k = 0; k < 3; ++k)
            if (!t.neighbours[k])
            {
                const tVertex<float>* a = t.corners[k];
                const tVertex<float>* b = t.corners[(k + 1) % 3];
                glVertex3f(a->x, a->y, a->z);
                glVertex3f(b->x, b->y, b->z);
            }
    }
    glEnd();
}

} // namespace

void DrawFitSurfacePreviewGL(cMesh& mesh, std::uint32_t colour) { DrawShaded(mesh, colour, false); }

void DrawMeshTransparentGL(cMesh& mesh, std::uint32_t colour, bool boundary)
{
    DrawShaded(mesh, colour, true);
    if (boundary)
        DrawOpenEdges(mesh);
}
