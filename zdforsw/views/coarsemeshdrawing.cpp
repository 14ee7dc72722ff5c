/*
 * Decides whether a mesh is drawn coarsely; a triangle count equal to the limit already qualifies.
 */
#include "zdforsw/views/coarsemeshdrawing.h"

#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"

bool IsCoarse(cMeshObject& mesh, bool deferred)
{
    return deferred && !theApp.m_HardwareRendering &&
           mesh.GetVisibleTriangleCount() >= theApp.GetMaxTrianglesForShadingVBO();
}
