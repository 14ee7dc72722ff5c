/*
 * Multiplies the vertex positions in place once all three factors have passed the check, then
 * renews what depends on them.
 */
#include "pagegeometry/meshtools/scalemesh.h"

#include "appkernel/core/mesh/cmesh.h"

bool ScaleMeshAxes(cMesh& mesh, const stScaleFactors& factors)
{
    if (!factors.IsUsable())
        return false;
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        v.x = static_cast<float>(v.x * factors.x);
        v.y = static_cast<float>(v.y * factors.y);
        v.z = static_cast<float>(v.z * factors.z);
    }
    // Unequal factors tilt the faces, so the old normals no longer fit.
    mesh.ComputeVertexNormals(true);
    mesh.ComputeBoundingBox();
    return true;
}
