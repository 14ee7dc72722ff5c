#pragma once
// Meshes the tests and benchmarks build: welded grids, closed spheres, and a check of the
// neighbour links.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"

namespace meshtest
{
// Two triangles for each cell of a grid of (columns + 1) x (rows + 1) vertices added row after row
// from index `first`: counter-clockwise seen from +z when the rows run along +x and follow each
// other along +y.
inline void AddGridTriangles(cMesh& mesh, unsigned first, unsigned columns, unsigned rows)
{
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
        {
            const unsigned a = first + r * (columns + 1) + c;
            mesh.AddTriangle(a, a + 1, a + columns + 2);
            mesh.AddTriangle(a, a + columns + 2, a + columns + 1);
        }
}

// An n x n grid of unit squares in z = 0 from the origin, its vertices added row after row, open.
inline void BuildUnitGrid(cMesh& mesh, unsigned n)
{
    for (unsigned y = 0; y <= n; ++y)
        for (unsigned x = 0; x <= n; ++x)
            mesh.AddVertex(float(x), float(y), 0.0f, false, 1e-6f);
    AddGridTriangles(mesh, 0, n, n);
    mesh.FinishMesh(true);
}

// A flat grid of columns x rows quads in the x-y plane, `spacing` apart from `origin`, its vertices
// coloured (10, 20, 30, alpha).
inline void BuildColouredGrid(cMesh& mesh, unsigned columns, unsigned rows, const tVector3d& origin, double spacing,
                              std::uint8_t alpha)
{
    for (unsigned r = 0; r <= rows; ++r)
        for (unsigned c = 0; c <= columns; ++c)
        {
            tVertex<float>* v = mesh.AddVertex(origin.x + spacing * c, origin.y + spacing * r, origin.z, false, 1e-5f);
            v->red = 10;
            v->green = 20;
            v->blue = 30;
            v->alpha = alpha;
        }
    AddGridTriangles(mesh, 0, columns, rows);
    mesh.FinishMesh(true);
}

// An open tube about the world z axis facing outwards: `rings` rings of `sides` corners at the
// radius, each corner half a side off the x axis, the rings evenly from z0 to z1. Band b of sides
// holds triangles 2 sides b to 2 sides (b + 1) - 1.
inline void BuildOpenTube(cMesh& mesh, unsigned sides, unsigned rings, double radius, float z0, float z1)
{
    for (unsigned r = 0; r < rings; ++r)
        for (unsigned s = 0; s < sides; ++s)
        {
            const double a = 2.0 * std::numbers::pi * (s + 0.5) / sides;
            mesh.AddVertex(float(radius * std::cos(a)), float(radius * std::sin(a)), z0 + (z1 - z0) * r / (rings - 1),
                           false, 1e-6f);
        }
    for (unsigned r = 0; r + 1 < rings; ++r)
        for (unsigned s = 0; s < sides; ++s)
        {
            const unsigned a = r * sides + s, b = r * sides + (s + 1) % sides;
            mesh.AddTriangle(a, b, b + sides);
            mesh.AddTriangle(a, b + sides, a + sides);
        }
    mesh.FinishMesh(true);
}

// An n x n grid of unit squares in z = 0, two triangles each, every corner added through the
// welding append inside a welding phase, as the file readers do.
inline void BuildWeldedGrid(cMesh& mesh, unsigned n, float tolerance = 1e-5f)
{
    mesh.BeginVertexMerging();
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            const float x0 = float(i), x1 = float(i + 1), y0 = float(j), y1 = float(j + 1);
            tVertex<float>* a = mesh.AddVertex(x0, y0, 0.0f, true, tolerance);
            tVertex<float>* b = mesh.AddVertex(x1, y0, 0.0f, true, tolerance);
            tVertex<float>* c = mesh.AddVertex(x1, y1, 0.0f, true, tolerance);
            mesh.AddTriangle(a, b, c);
            a = mesh.AddVertex(x0, y0, 0.0f, true, tolerance);
            c = mesh.AddVertex(x1, y1, 0.0f, true, tolerance);
            tVertex<float>* d = mesh.AddVertex(x0, y1, 0.0f, true, tolerance);
            mesh.AddTriangle(a, c, d);
        }
    mesh.EndVertexMerging();
}

// A closed, outward oriented sphere of radius 1: rings of `segments` vertices between two poles.
// Without the top cap the fan around the north pole is left out (one boundary loop).
inline void BuildSphere(cMesh& mesh, unsigned rings, unsigned segments, bool topCap = true)
{
    const double pi = std::numbers::pi;
    mesh.Reserve(2 + (rings - 1) * segments, 2 * segments * (rings - 1));
    mesh.AddVertex(0.0, 0.0, -1.0, false, 1e-5f);
    for (unsigned r = 1; r < rings; ++r)
    {
        const double theta = pi * r / rings - pi / 2;
        for (unsigned s = 0; s < segments; ++s)
        {
            const double phi = 2 * pi * s / segments;
            mesh.AddVertex(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta), false,
                           1e-5f);
        }
    }
    const unsigned north = mesh.GetVertexCount();
    mesh.AddVertex(0.0, 0.0, 1.0, false, 1e-5f);
    const auto ring = [&](unsigned r, unsigned s) { return 1 + (r - 1) * segments + s % segments; };
    for (unsigned s = 0; s < segments; ++s)
        mesh.AddTriangle(0u, ring(1, s + 1), ring(1, s));
    for (unsigned r = 1; r + 1 < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            mesh.AddTriangle(ring(r, s), ring(r, s + 1), ring(r + 1, s + 1));
            mesh.AddTriangle(ring(r, s), ring(r + 1, s + 1), ring(r + 1, s));
        }
    if (topCap)
        for (unsigned s = 0; s < segments; ++s)
            mesh.AddTriangle(ring(rings - 1, s), ring(rings - 1, s + 1), north);
}

// A closed, outward oriented torus about the z axis: `around` rings of `tube` vertices, ring
// radius major, tube radius minor; tube vertex 0 lies on the outer equator and, for an even tube
// count, tube vertex tube / 2 on the inner one.
inline void BuildTorus(cMesh& mesh, double major, double minor, unsigned around, unsigned tube)
{
    const double pi = std::numbers::pi;
    mesh.Reserve(around * tube, 2 * around * tube);
    for (unsigned i = 0; i < around; ++i)
        for (unsigned j = 0; j < tube; ++j)
        {
            const double u = 2 * pi * i / around, v = 2 * pi * j / tube;
            const double rho = major + minor * std::cos(v);
            mesh.AddVertex(rho * std::cos(u), rho * std::sin(u), minor * std::sin(v), false, 1e-5f);
        }
    const auto at = [&](unsigned i, unsigned j) { return (i % around) * tube + j % tube; };
    for (unsigned i = 0; i < around; ++i)
        for (unsigned j = 0; j < tube; ++j)
        {
            mesh.AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

// A closed sphere of the given radius with a bumpy surface, so that faces differ in size and
// direction and no rotation maps it onto itself; normals and neighbour links are computed.
inline void BuildBumpySphere(cMesh& mesh, unsigned rings, unsigned segments, double radius = 10.0)
{
    BuildSphere(mesh, rings, segments);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        const double r = radius * (1.0 + 0.05 * std::sin(5 * v.x + 1) * std::cos(7 * v.y) + 0.03 * v.z * v.x);
        v.x = float(v.x * r);
        v.y = float(v.y * r);
        v.z = float(v.z * r);
    }
    mesh.FinishMesh(true);
}

// Positions on a sphere of the radius, ring after ring as a scanner's come, each off the
// sphere by Gaussian noise of sigma (a fixed seed, so every run sees the same scan).
inline std::vector<tVector3f> NoisySpherePoints(unsigned points, unsigned rings, double radius, double sigma)
{
    const unsigned perRing = points / rings;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<tVector3f> p;
    p.reserve(std::size_t(rings) * perRing);
    for (unsigned r = 0; r < rings; ++r)
        for (unsigned s = 0; s < perRing; ++s)
        {
            const double t = std::numbers::pi * (r + 0.5) / rings, a = 2 * std::numbers::pi * s / perRing;
            const double off = radius + noise(random);
            p.emplace_back(float(off * std::sin(t) * std::cos(a)), float(off * std::sin(t) * std::sin(a)),
                           float(off * std::cos(t)));
        }
    return p;
}

// Links that do not point back, name an edge out of range or join edges over other vertices; 0
// when all are consistent. Unless mixed orientation is allowed (after flipping a part of the mesh),
// linked edges must run in opposite directions.
inline unsigned CountInconsistentLinks(cMesh& mesh, bool mixedOrientation = false)
{
    unsigned bad = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
        {
            cMeshTriangle* n = t->neighbours[k];
            if (!n)
            {
                bad += t->neighbourEdges[k] != 0xFF;
                continue;
            }
            const int e = t->neighbourEdges[k];
            if (e > 2 || n->neighbours[e] != t || n->neighbourEdges[e] != k)
            {
                ++bad;
                continue;
            }
            tVertex<float>* a = t->corners[k];
            tVertex<float>* b = t->corners[(k + 1) % 3];
            tVertex<float>* na = n->corners[e];
            tVertex<float>* nb = n->corners[(e + 1) % 3];
            const bool opposite = na == b && nb == a;
            const bool same = na == a && nb == b;
            bad += !(opposite || (mixedOrientation && same));
        }
    }
    return bad;
}

inline unsigned CountOpenEdges(cMesh& mesh)
{
    unsigned open = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        for (cMeshTriangle* n : mesh.GetTriangle(i)->neighbours)
            open += n == nullptr;
    return open;
}
} // namespace meshtest
