#pragma once
// Small generated meshes for the renderer tests.
#include <cmath>
#include <memory>
#include <numbers>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/meshbuilders.h"

// A closed UV sphere about centre: segments around, rings from pole to pole, outward normals.
inline std::unique_ptr<cMesh> MakeSphere(unsigned segments, unsigned rings, float radius = 1.0f, float cx = 0.0f,
                                         float cy = 0.0f, float cz = 0.0f)
{
    auto mesh = std::make_unique<cMesh>();
    mesh->AddVertex(cx, cy, cz + radius, false, -1.0f);
    for (unsigned r = 1; r < rings; ++r)
    {
        const double theta = std::numbers::pi * r / rings;
        for (unsigned s = 0; s < segments; ++s)
        {
            const double phi = 2.0 * std::numbers::pi * s / segments;
            mesh->AddVertex(cx + float(radius * std::sin(theta) * std::cos(phi)),
                            cy + float(radius * std::sin(theta) * std::sin(phi)), cz + float(radius * std::cos(theta)),
                            false, -1.0f);
        }
    }
    const unsigned south = mesh->GetVertexCount();
    mesh->AddVertex(cx, cy, cz - radius, false, -1.0f);
    auto ring = [segments](unsigned r, unsigned s) { return 1 + (r - 1) * segments + s % segments; };
    for (unsigned s = 0; s < segments; ++s)
        mesh->AddTriangle(0u, ring(1, s), ring(1, s + 1));
    for (unsigned r = 1; r + 1 < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            mesh->AddTriangle(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
            mesh->AddTriangle(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1));
        }
    for (unsigned s = 0; s < segments; ++s)
        mesh->AddTriangle(south, ring(rings - 1, s + 1), ring(rings - 1, s));
    mesh->FinishMesh(true);
    return mesh;
}

// An open square grid of n x n cells in the plane z = 0 from (0, 0) to (size, size), normals +z.
inline std::unique_ptr<cMesh> MakeGrid(unsigned n, float size = 1.0f)
{
    auto mesh = std::make_unique<cMesh>();
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
            mesh->AddVertex(size * i / n, size * j / n, 0.0f, false, -1.0f);
    meshtest::AddGridTriangles(*mesh, 0, n, n);
    mesh->FinishMesh(true);
    return mesh;
}
