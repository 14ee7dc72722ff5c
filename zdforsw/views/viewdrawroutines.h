#pragma once
// The scene-object draw routines a view's passes call, as one table so that tests can watch what
// the passes draw and in which state. A new table holds the renderer's routines.
#include <cstdint>
#include <functional>

#include "appkernel/core/math/tvector3.h"

class cHWMeshRenderer;
class cMesh;
class cMeshObject;
class cVectorPointCloudObject;
class ZD_SketchObject;

struct stViewDrawRoutines
{
    // The mesh object by its draw options (hardware buffers when asked, alpha of see-through
    // colours, an offset or none).
    std::function<void(cMeshObject&, bool, float, const tVector3f*)> drawMeshObject;
    // The mesh in its vertices' deviation colours (renderer may be null; points of the size above 0).
    std::function<void(cMesh&, cHWMeshRenderer*, float)> drawMeshWithVertexColors;
    // The whole cloud, or only its coarse point set.
    std::function<void(cVectorPointCloudObject&, bool)> drawPointCloudObject;
    // One display level of the cloud.
    std::function<void(cVectorPointCloudObject&, std::uint32_t)> drawPointCloudLevel;
    // The sketch's polylines and line entities (points only when asked).
    std::function<void(ZD_SketchObject*, bool)> drawSketchObject;

    stViewDrawRoutines();
};
