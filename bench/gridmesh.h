#pragma once
// The benchmarks' scan-like meshes: a side x side grid of vertices in row order, each added by the
// caller's addVertex(mesh, column, row), cut into two triangles per cell and finished.
#include "appkernel/core/mesh/cmesh.h"

template <typename AddVertex>
void BuildGridMesh(cMesh& mesh, unsigned side, AddVertex&& addVertex, bool withNormals = true)
{
    mesh.Reserve(side * side, 2 * (side - 1) * (side - 1));
    for (unsigned row = 0; row < side; ++row)
        for (unsigned column = 0; column < side; ++column)
            addVertex(mesh, column, row);
    for (unsigned row = 0; row + 1 < side; ++row)
        for (unsigned column = 0; column + 1 < side; ++column)
        {
            const unsigned a = row * side + column;
            mesh.AddTriangle(a, a + 1, a + side + 1);
            mesh.AddTriangle(a, a + side + 1, a + side);
        }
    mesh.FinishMesh(withNormals);
}
