#pragma once
// Small meshes for the polyline tests: built vertex by vertex, finished with topology.

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"

inline std::unique_ptr<cMesh> MakeMesh(const std::vector<tVector3f>& points,
                                       const std::vector<std::array<unsigned, 3>>& triangles)
{
    auto mesh = std::make_unique<cMesh>();
    for (const tVector3f& p : points)
        mesh->AddVertex(p.x, p.y, p.z, false, 1e-5f);
    for (const auto& t : triangles)
        mesh->AddTriangle(t[0], t[1], t[2]);
    mesh->FinishMesh(true);
    return mesh;
}

// The cube [lo, lo + size]^3 with outward-facing triangles.
inline std::unique_ptr<cMesh> MakeCube(tVector3f lo = {0, 0, 0}, float size = 1.0f)
{
    std::vector<tVector3f> p;
    for (int i = 0; i < 8; ++i)
        p.emplace_back(lo.x + ((i & 1) ? size : 0), lo.y + ((i & 2) ? size : 0), lo.z + ((i & 4) ? size : 0));
    // Quads as (a, b, c, d) counter-clockwise seen from outside.
    const unsigned quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<std::array<unsigned, 3>> t;
    for (const auto& q : quads)
    {
        t.push_back({q[0], q[1], q[2]});
        t.push_back({q[0], q[2], q[3]});
    }
    return MakeMesh(p, t);
}

// A flat grid of n x n unit quads in z = 0 from the origin, two triangles each, counter-clockwise
// from +z; the quads listed in holes are left out.
inline std::unique_ptr<cMesh> MakeGrid(unsigned n, const std::set<std::pair<unsigned, unsigned>>& holes = {})
{
    std::vector<tVector3f> p;
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
            p.emplace_back(float(i), float(j), 0.0f);
    std::vector<std::array<unsigned, 3>> t;
    const auto at = [n](unsigned i, unsigned j) { return j * (n + 1) + i; };
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            if (holes.count({i, j}))
                continue;
            t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return MakeMesh(p, t);
}

// A closed unit sphere of rings x segments with outward triangles.
inline std::unique_ptr<cMesh> MakeSphere(unsigned rings, unsigned segments, double radius = 1.0)
{
    const double pi = std::numbers::pi;
    std::vector<tVector3f> p;
    p.emplace_back(0.0, 0.0, -radius);
    for (unsigned r = 1; r < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            const double theta = pi * r / rings - pi / 2, phi = 2 * pi * s / segments;
            p.emplace_back(radius * std::cos(theta) * std::cos(phi), radius * std::cos(theta) * std::sin(phi),
                           radius * std::sin(theta));
        }
    const unsigned north = static_cast<unsigned>(p.size());
    p.emplace_back(0.0, 0.0, radius);
    const auto at = [&](unsigned r, unsigned s) { return 1 + (r - 1) * segments + s % segments; };
    std::vector<std::array<unsigned, 3>> t;
    for (unsigned s = 0; s < segments; ++s)
        t.push_back({0u, at(1, s + 1), at(1, s)});
    for (unsigned r = 1; r + 1 < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            t.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            t.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    for (unsigned s = 0; s < segments; ++s)
        t.push_back({at(rings - 1, s), at(rings - 1, s + 1), north});
    return MakeMesh(p, t);
}
