#pragma once
// The vertex record of mesh boundary loops: a copy of the mesh vertex (its index word replaced by
// the tag of the edge that leaves it), the vertex's index in its point set and the triangle that
// owns that edge.

#include <cstdint>

#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/records/tvertex.h"

struct cBoundaryVertex
{
    using tPoint = tVector3f;

    tVertex<float> vertex;
    std::uint32_t vertexIndex = 0;
    cMeshTriangle* triangle = nullptr;

    // Positions of polylines of these records are those of the mesh vertices.
    const tPoint& GetPosition() const { return vertex.GetPosition(); }
};
