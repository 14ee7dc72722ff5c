#include "zdforsw/views/viewdrawroutines.h"

#include "render/scene/sceneobjectdraw.h"

stViewDrawRoutines::stViewDrawRoutines()
    : drawMeshObject(DrawMeshObjectGL), drawMeshWithVertexColors(DrawMeshWithVertexColors),
      drawPointCloudObject(DrawPointCloudObjectGL), drawPointCloudLevel(DrawPointCloudLevelGL)
{
}
