#pragma once
// Fixed-pipeline drawing of the scan scene objects into a view: meshes (shaded with front, back
// and selection colours, see-through in two passes, as points, or in their vertex colours) and
// point clouds (from vertex buffers: the whole cloud, or the search tree's overview and chunks).
// Each routine runs with the view's context current and its model-view already holding the
// object's place in the scene, and leaves the OpenGL state as it found it.
//
// A point cloud's chunk buffers stand for its display levels: level i is chunk i, so drawing
// the levels one after another over successive frames fills the cloud in.
#include <cstdint>

#include "appkernel/core/math/tvector3.h"

class cMesh;
class cMeshObject;
class cHWMeshRenderer;
class cVectorPointCloudObject;

// By the object's draw options. With useHardware the object's vertex-buffer renderer draws when
// it can; offset (may be null) moves every vertex, and in points mode forces immediate drawing.
// alpha replaces the colours' alpha of a transparent object.
void DrawMeshObjectGL(cMeshObject& object, bool useHardware, float alpha, const tVector3f* offset);
// In the vertices' own colours: as points of pointSize when it is above FLT_EPSILON, else as
// triangles. renderer may be null (immediate mode).
void DrawMeshWithVertexColors(cMesh& mesh, cHWMeshRenderer* renderer, float pointSize);

// The whole cloud from its own buffers; where those cannot be made, the tree's overview
// (coarseOnly) or every chunk, once the tree is built and not being rebuilt.
void DrawPointCloudObjectGL(cVectorPointCloudObject& object, bool coarseOnly);
// One display level (chunk) of the tree; nothing for a level at or beyond the count.
void DrawPointCloudLevelGL(cVectorPointCloudObject& object, std::uint32_t level);
// The tree's overview and its chunks, each under the cloud's placement and the caller's state.
void DrawPointCloudCoarseBufferGL(cVectorPointCloudObject& object);
void DrawPointCloudLevelBuffersGL(cVectorPointCloudObject& object);
