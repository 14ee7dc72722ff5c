/*
 * Removes the vertices that cannot be placed and judges what is left against the triangle count
 * taken before the removal.
 */
#include "appkernel/fileformatslib/3d/finitevertices.h"

#include "appkernel/core/mesh/cmesh.h"

bool KeepFiniteVertices(cMesh& mesh)
{
    const unsigned triangles = mesh.GetTriangleCount();
    if (mesh.RemoveNonFiniteVertices() == 0)
        return true;
    // A file of points alone, with no triangles to lose, passes on its remaining vertices.
    return mesh.GetVertexCount() > 0 && (triangles == 0 || mesh.GetTriangleCount() > 0);
}

const char* NothingFiniteReason(const cMesh& mesh)
{
    return mesh.GetVertexCount() == 0 ? kNothingFinite : kNoFiniteFace;
}
