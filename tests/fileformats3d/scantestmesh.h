#pragma once
// Mesh views for the scan-reader tests: triangles as vertex-index triples and positions as triples.

#include <array>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"

using tTriple = std::array<unsigned, 3>;

// The corners of every triangle by vertex position in the container.
inline std::vector<tTriple> TrianglesOf(cMesh& mesh)
{
    mesh.IndexVertices();
    std::vector<tTriple> out;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        out.push_back({t.corners[0]->index, t.corners[1]->index, t.corners[2]->index});
    }
    return out;
}

inline std::vector<std::array<float, 3>> PositionsOf(const cMesh& mesh)
{
    std::vector<std::array<float, 3>> out;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        out.push_back({v.x, v.y, v.z});
    }
    return out;
}
