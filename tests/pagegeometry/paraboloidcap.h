#pragma once
// A scan of a paraboloid cap, z = (x^2 + y^2) / (2 R), over the square |x|, |y| <= half width
// (metres): side x side vertices in rows, two triangles per cell, with uniform noise along z from
// a fixed seed. The fits' ground truth: a bicubic patch holds the cap exactly.
#include <cmath>
#include <cstdint>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "bench/gridmesh.h"

struct stParaboloidCap
{
    double halfWidth = 0.03;
    double radius = 0.1;
    unsigned side = 225;
    double noise = 0.0; // the largest offset along z
    std::uint32_t seed = 7;
    double scale = 1.0; // applied to every coordinate (1000 for a file in millimetres)

    double Height(double x, double y) const { return (x * x + y * y) / (2.0 * radius); }
};

inline void BuildParaboloidCap(cMesh& mesh, const stParaboloidCap& cap)
{
    std::mt19937 random(cap.seed);
    std::uniform_real_distribution<double> offset(-cap.noise, cap.noise);
    const double step = 2.0 * cap.halfWidth / (cap.side - 1);
    BuildGridMesh(mesh, cap.side, [&](cMesh& m, unsigned column, unsigned row) {
        const double x = -cap.halfWidth + column * step, y = -cap.halfWidth + row * step;
        const double z = cap.Height(x, y) + (cap.noise > 0 ? offset(random) : 0.0);
        m.AddVertex(float(x * cap.scale), float(y * cap.scale), float(z * cap.scale), false, 0.0f);
    });
}

// Selects exactly the triangles with every corner within |x|, |y| <= half (and their corners);
// the count of selected triangles.
inline unsigned SelectCentralSquare(cMesh& mesh, double half)
{
    unsigned selected = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        bool inside = true;
        for (const tVertex<float>* v : t.corners)
            inside = inside && std::abs(v->x) <= half + 1e-7 && std::abs(v->y) <= half + 1e-7;
        inside ? t.Select() : t.Deselect();
        selected += inside ? 1 : 0;
    }
    return selected;
}
