#include "render/pick/triangleidimage.h"

#include "appkernel/core/mesh/cmesh.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/pick/pickcolour.h"
#include "render/pick/pickcolourstate.h"
#include "scene/cmeshobject.h"

void DrawTriangleIdImageGL(cMeshObject* object, bool cull)
{
    if (!object || !object->GetMesh())
        return;
    const cMesh& mesh = *object->GetMesh();
    const cGLPickColourState colours;
    const cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLShadeModelState shade(GL_FLAT);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const cGLCullFaceModeState cullFace(GL_FRONT);
    const cGLEnableState culling(GL_CULL_FACE, cull);

    std::uint64_t id = 1;
    glBegin(GL_TRIANGLES);
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i, ++id)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        SetPickColourGL(id <= kMaxTrianglePickId ? id : 0);
        for (const tVertex<float>* corner : t.corners)
            glVertex3f(corner->x, corner->y, corner->z);
    }
    glEnd();
}
