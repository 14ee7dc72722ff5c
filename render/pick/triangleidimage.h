#pragma once
// The triangle pick image of a mesh: every triangle drawn flat in the pick colour of its index
// + 1 (see pickcolour.h), so that the page reads the triangle under the cursor back from the
// colour buffer, which it clears to black with depth first. Hidden triangles use up their ids
// without drawing. Triangle ids end at kMaxTrianglePickId (the ids above are the widget's);
// triangles past that are drawn black, so they still hide what lies behind them but read back as
// nothing rather than as another triangle or a handle.
class cMeshObject;

// Nothing for a null object. With cull, front faces (as the current front-face winding sees
// them) are culled. The GL state is left as it was found.
void DrawTriangleIdImageGL(cMeshObject* object, bool cull);
