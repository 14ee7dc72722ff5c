#pragma once
// A dome scan for the automatic freeform tests: the upper half of a sphere of the given radius
// about the origin, as a latitude-longitude triangle mesh with a fan at the pole and an open
// border at the equator, topology built. rings x segments x 2 - segments triangles.

#include <cmath>
#include <numbers>

#include "appkernel/core/mesh/cmesh.h"

inline void BuildHemisphereScan(cMesh& mesh, unsigned rings, unsigned segments, double radius)
{
    mesh.AddVertex(0.0, 0.0, radius, false, 0.0f);
    for (unsigned r = 1; r <= rings; ++r)
    {
        const double polar = 0.5 * std::numbers::pi * double(r) / double(rings);
        for (unsigned s = 0; s < segments; ++s)
        {
            const double azimuth = 2.0 * std::numbers::pi * double(s) / double(segments);
            mesh.AddVertex(radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
                           radius * std::cos(polar), false, 0.0f);
        }
    }
    const auto at = [segments](unsigned r, unsigned s) { return r == 0 ? 0u : 1 + (r - 1) * segments + s % segments; };
    for (unsigned s = 0; s < segments; ++s)
        mesh.AddTriangle(at(0, 0), at(1, s), at(1, s + 1));
    for (unsigned r = 1; r < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            mesh.AddTriangle(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            mesh.AddTriangle(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    mesh.FinishMesh(true);
}
