/*
 * Draws one sphere per box face, its centre set out along the box's own axes by the half extents
 * and then carried through the box's frame.
 */
#include "render/pick/selectionboxpick.h"

#include "render/pick/pickcolour.h"
#include "render/pick/pickcolourstate.h"
#include "render/scene/glshapes.h"
#include "render/view/czdwtransformation.h"

namespace
{
constexpr std::int32_t kHandlePickPixels = 22;
} // namespace

void DrawSelectionBoxHandlePickGL(const cScene::stClippingBox& box, const cZDWTransformation& view)
{
    if (!box.active)
        return;
    const cGLPickColourState colours;
    // With no depth test the draw order decides: where two spheres overlap on screen, the one with
    // the higher k is picked.
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const double radius = view.PixelsToWorldLength(kHandlePickPixels);
    const double* h = box.halfExtents;
    const tVector3d centres[6] = {{h[0], 0, 0},  {-h[0], 0, 0}, {0, h[1], 0},
                                  {0, -h[1], 0}, {0, 0, h[2]},  {0, 0, -h[2]}};
    for (std::uint32_t k = 1; k <= 6; ++k)
    {
        SetPickColourGL(box.basePickId + k);
        DrawUnitSphereAtGL(box.frame.TransformPoint(centres[k - 1]), radius);
    }
}
