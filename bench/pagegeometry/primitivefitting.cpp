// Extract Primitives' fits on a selection of one million scan vertices (a 1000 x 1000 grid, all
// triangles selected), in metres as the scene holds them: the points gathered, scaled and fitted.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "bench/gridmesh.h"
#include "pagegeometry/primitives/primitivefitting.h"

namespace
{
constexpr unsigned kGrid = 1000;

// surface(s, t) over [0, 1]^2 with 0.02 mm of Gaussian noise along z, every triangle selected.
template <typename Surface>
void BuildSelection(cMesh& mesh, Surface surface)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.00002);
    BuildGridMesh(mesh, kGrid, [&](cMesh& m, unsigned i, unsigned j) {
        const tVector3d p = surface(double(i) / (kGrid - 1), double(j) / (kGrid - 1));
        m.AddVertex(p.x, p.y, p.z + noise(random), false, 0.0f);
    });
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Select();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->Select();
}

const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

void BM_FitPlaneToSelection(benchmark::State& state)
{
    cMesh mesh;
    BuildSelection(mesh, [](double s, double t) { return tVector3d(0.1 * s, 0.1 * t * 0.8, 0.1 * t * 0.6); });
    const bool constrained = state.range(0) != 0;
    const tVector3d reference = constrained ? tVector3d(0, 0, 1) : kUnset;
    for (auto _ : state)
        benchmark::DoNotOptimize(FitPlaneToSelection(mesh, reference, tVector3d(0, 0, 0), 1.1));
    state.SetItemsProcessed(state.iterations() * mesh.GetVertexCount());
}
BENCHMARK(BM_FitPlaneToSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FitCylinderToSelection(benchmark::State& state)
{
    cMesh mesh;
    BuildSelection(mesh, [](double s, double t) {
        const double a = 1.5 * std::numbers::pi * s;
        return tVector3d(0.012 * std::cos(a), 0.012 * std::sin(a), 0.05 * t);
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(FitCylinderToSelection(mesh, kUnset, kUnset, 1.1));
    state.SetItemsProcessed(state.iterations() * mesh.GetVertexCount());
}
BENCHMARK(BM_FitCylinderToSelection)->Unit(benchmark::kMillisecond);
} // namespace
