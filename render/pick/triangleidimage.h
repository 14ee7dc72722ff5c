#pragma once
// The triangle pick image of a mesh: every triangle drawn flat in the pick colour of its index
// + 1 (see pickcolour.h), so that the page reads the triangle under the cursor back from the
// colour buffer, which it clears to black with depth first. Hidden triangles use up their ids
// without drawing. Triangle ids end at kMaxTrianglePickId (the ids above are the widget's);
// triangles past that are drawn black, so they still hide what lies behind them but read back as
// nothing rather than as another triangle or a handle.
class cMeshObject;

#include <cstdint>

// Window pixel columns x0 to x1 and rows y0 to y1, inclusive, as glScissor counts them (in a
// view's off-screen image, whose rows come top-down, the view's own pixels).
struct stPickBox
{
    std::int32_t x0, y0, x1, y1;
};

// Nothing for a null object. With cull, front faces (as the current front-face winding sees
// them) are culled. With a box only its pixels are drawn, and triangles that lie wholly outside
// it are not sent at all, so that an image read only inside a small box of a large mesh is quick
// to make (the rest of the image keeps what it held). The GL state is left as it was found, but
// for the client arrays' pointers and the array buffer binding, which end unbound.
void DrawTriangleIdImageGL(cMeshObject* object, bool cull, const stPickBox* box = nullptr);
