/*
 * Draws the clipping box as twelve edges and six arrows, one out of each face, in the box's own
 * frame. cGLFrameScope sets up that frame, so the coordinates are plain half extents about the
 * origin. The edges come first, with the depth test; it is then switched off, so the arrows show
 * through whatever lies in front.
 */
#include "render/pageoverlays/selectionboxoverlay.h"

#include "render/glmatrixscope.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glshapes.h"
#include "render/view/czdwtransformation.h"

namespace
{

constexpr std::int32_t kHandlePixels = 120;
constexpr GLubyte kHandleChannel = 230;
// Handles 1 to 6 point along +x, -x, +y, -y, +z, -z.
constexpr tVector3f kDirections[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

void DrawBoxEdges(double hx, double hy, double hz)
{
    // The face loop (-x, +y), (+x, +y), (+x, -y), (-x, -y).
    const double loop[4][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    glBegin(GL_LINES);
    for (const double z : {-hz, hz})
        for (int i = 0; i < 4; ++i)
        {
            glVertex3d(loop[i][0], loop[i][1], z);
            glVertex3d(loop[(i + 1) % 4][0], loop[(i + 1) % 4][1], z);
        }
    for (const auto& corner : loop)
    {
        glVertex3d(corner[0], corner[1], -hz);
        glVertex3d(corner[0], corner[1], hz);
    }
    glEnd();
}

} // namespace

void DrawMeshSelectionBoxGL(const cScene::stClippingBox& box, const cZDWTransformation& view, bool lightEdges)
{
    if (!box.active)
        return;
    const cGLEnableState lighting(GL_LIGHTING, false);
    cGLEnableState depth(GL_DEPTH_TEST, true);
    const cGLColourMaterialScope colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLubyte grey = lightEdges ? 250 : 30;
    glColor3ub(grey, grey, grey);
    const cGLLineWidthState width(2.5f);
    const cGLFrameScope frame(box.frame);
    const double hx = box.halfExtents[0], hy = box.halfExtents[1], hz = box.halfExtents[2];
    DrawBoxEdges(hx, hy, hz);

    const cGLEnableState cull(GL_CULL_FACE, false);
    const cGLShadeModelState shade(GL_SMOOTH);
    depth.Set(false);
    // Pixels turned into world units, so the arrows keep about the same size on screen when the
    // zoom changes.
    const float size = float(view.PixelsToWorldLength(kHandlePixels));
    for (std::uint32_t k = 1; k <= 6; ++k)
    {
        // Integer division pairs the handles: 1 and 2 give axis 0, 3 and 4 axis 1, 5 and 6 axis 2.
        const int axis = int(k - 1) / 2;
        const tVector3f direction = kDirections[k - 1];
        const tVector3f faceCentre = direction * float(box.halfExtents[axis]);
        // Handles count from 1, so a highlightedHandle of 0 matches none.
        if (k == box.highlightedHandle)
            glColor3ub(255, 255, 0);
        else
            glColor3ub(axis == 0 ? kHandleChannel : 0, axis == 1 ? kHandleChannel : 0, axis == 2 ? kHandleChannel : 0);
        // The base sits a tenth of the arrow inside the face: with a half extent of 50 and size
        // 20, handle 1 starts at x = 48.
        DrawArrowHandleGL(faceCentre - direction * (0.1f * size), direction, size);
    }
}
