/*
 * Fills each slot of the table with a renderer function, so a new table can be called before
 * anything is replaced.
 */
#include "zdforsw/views/viewdrawroutines.h"

#include "render/scene/sceneobjectdraw.h"
#include "render/scene/sketchobjectdraw.h"

stViewDrawRoutines::stViewDrawRoutines()
    : drawMeshObject(DrawMeshObjectGL), drawMeshWithVertexColors(DrawMeshWithVertexColors),
      drawPointCloudObject(DrawPointCloudObjectGL), drawPointCloudLevel(DrawPointCloudLevelGL),
      drawSketchObject(DrawSketchObjectGL)
{
}
