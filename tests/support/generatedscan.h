#pragma once
// A generated scan for the decimation tests and benchmarks: a noisy, open height field in
// millimetres over a square of 100 mm with smooth waves, a sharp 3 mm step and a round hole, so
// that it has curvature, a crease, an outer and an inner boundary. An n x n grid of cells gives
// about 2 n^2 triangles (the hole takes a few out).

#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"

namespace meshtest
{
constexpr double kScanSize = 100.0;
constexpr double kScanHoleX = 30.0, kScanHoleY = 65.0, kScanHoleRadius = 8.0;

inline double ScanHeight(double x, double y)
{
    const double waves = 4.0 * std::sin(x / 14.0) * std::cos(y / 19.0);
    const double step = x > 60.0 ? 3.0 : 0.0;
    return waves + step;
}

inline bool InScanHole(double x, double y) { return std::hypot(x - kScanHoleX, y - kScanHoleY) < kScanHoleRadius; }

// noiseSigma: the Gaussian noise of every height, seeded, in millimetres.
inline void BuildGeneratedScan(cMesh& mesh, unsigned n, double noiseSigma = 0.02, unsigned seed = 7)
{
    const double h = kScanSize / n;
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, noiseSigma);
    mesh.Reserve((n + 1) * (n + 1), 2 * n * n);
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
        {
            const double x = i * h, y = j * h;
            mesh.AddVertex(x, y, ScanHeight(x, y) + noise(random), false, 1e-5f);
        }
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            if (InScanHole((i + 0.5) * h, (j + 0.5) * h))
                continue;
            const unsigned a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            mesh.AddTriangle(a, b, c);
            mesh.AddTriangle(a, c, d);
        }
    mesh.RemoveUnusedVertices();
    mesh.FinishMesh(true);
}
} // namespace meshtest
