/*
 * Draws scan points and meshes for the fitting pages in immediate mode, reading the cloud or mesh
 * without changing it. The points go through a mirror matrix put on the model-view stack, so the
 * coordinates sent are the original ones. Both mesh functions hold a cSingleColourMeshState and
 * send through SendShownTriangles; the see-through one adds a stipple and, if asked, the lines of
 * SendOpenBoundary.
 */
#include "render/pageoverlays/meshoverlays.h"

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/mesh/cmesh.h"
#include "polylines/geometryutilities.h"
#include "render/cglfloatstate.h"
#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"
#include "render/scene/stipplepatterns.h"

namespace
{

constexpr float kSeeThroughPercentage = 40.0f;
constexpr float kBoundaryWidth = 3.0f;
constexpr GLubyte kBoundaryGrey = 30;

// The reflection across the plane: F S F^-1, F the plane's frame (z = its normal) and S the
// mirror z -> -z.
tMatrix34d MirrorAcross(const cPlane& plane)
{
    tMatrix34d frame;
    BuildLocalFrame(frame, tVector3d(plane.GetOrigin()), tVector3d(plane.GetNormal()), plane.GetYDirection());
    tMatrix34d mirror;
    // Only the z scale is set, so this counts on a default-made matrix being the identity.
    mirror.At(2, 2) = -1.0;
    tMatrix34d inverse = frame;
    inverse.Invert();
    // Read from the right: into the plane's frame, z negated, back out. For a plane at z = 5 with
    // its normal along z, a point at z = 8 has local z 3, then -3, and ends at 2.
    return frame * mirror * inverse;
}

// The shaded single-colour mesh state, for the scope: standard lighting along the mesh
// direction, depth test, colour material tracking both faces, polygons filled, no culling,
// smooth shading.
class cSingleColourMeshState
{
public:
    explicit cSingleColourMeshState(COLORREF colour)
    {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        SetColourGL(colour);
    }

private:
    cGLStandardLighting m_Lighting{kMeshLightDirection};
    cGLEnableState m_Depth{GL_DEPTH_TEST, true};
    cGLEnableState m_ColourMaterial{GL_COLOR_MATERIAL, true};
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLEnableState m_Cull{GL_CULL_FACE, false};
    cGLShadeModelState m_Shade{GL_SMOOTH};
};

void SendShownTriangles(const cMesh& mesh)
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

void SendOpenBoundary(const cMesh& mesh)
{
    glBegin(GL_LINES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const cMeshTriangle* across = t.neighbours[k];
            // An edge between two shown triangles is skipped from both sides. One next to a hidden
            // triangle is sent once, since the hidden side was passed over above.
            if (across && !across->IsHidden())
                continue;
            // Neighbour k lies across the edge from corner k to the next one; for k = 2 the edge
            // runs from corner 2 back to corner 0.
            const tVertex<float>& a = *t.corners[k];
            const tVertex<float>& b = *t.corners[(k + 1) % 3];
            glVertex3f(a.x, a.y, a.z);
            glVertex3f(b.x, b.y, b.z);
        }
    }
    glEnd();
}

} // namespace

void DrawMirroredScanPointsGL(const cPointCloud& points, const cPlane& plane, COLORREF colour, float pointSize)
{
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLEnableState lighting(GL_LIGHTING, false);
    const cGLColourMaterialScope colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    cGLFloatState size(GL_POINT_SIZE, glPointSize);
    size.Set(pointSize);

    const cGLTransformAttribState transform;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    double m[16];
    MirrorAcross(plane).ToGLMatrix(m);
    // Multiplied onto the right of the current matrix, so points are mirrored first and then take
    // the view.
    glMultMatrixd(m);
    SetColourGL(colour);
    glBegin(GL_POINTS);
    for (unsigned i = 0, n = points.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *points.GetVertexConst(i);
        if (v.IsVisible())
            glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawMeshSingleColourGL(const cMesh& mesh, bool, COLORREF colour)
{
    const cSingleColourMeshState state(colour);
    SendShownTriangles(mesh);
}

void DrawSeeThroughMeshGL(const cMesh& mesh, COLORREF colour, bool boundary)
{
    const cSingleColourMeshState state(colour);
    {
        // Stippling leaves out whole fragments instead of blending, so the triangles need no
        // sorting by depth.
        const cGLPolygonStippleState stipple(
            TransparencyStipplePatterns()[StippleLevelForPercentage(kSeeThroughPercentage)].data());
        SendShownTriangles(mesh);
    }
    if (!boundary)
        return;
    glColor3ub(kBoundaryGrey, kBoundaryGrey, kBoundaryGrey);
    // SendOpenBoundary sends no normals; lit, the lines would be shaded with whichever normal came
    // last.
    const cGLEnableState lighting(GL_LIGHTING, false);
    const cGLLineWidthState width(kBoundaryWidth);
    SendOpenBoundary(mesh);
}
