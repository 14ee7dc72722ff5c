// Extract Primitives' fits on a brushed region of half a million scan vertices (a 708 x 708 grid,
// every triangle selected), in metres as the scene holds them, with 0.004 mm of noise (a twentieth
// of the vertices' spacing, as a scan of 0.5 mm spacing has 0.025 mm): a third of the rows on the
// shape the brush was meant for and two thirds on the face beside it, the case the consensus is for
// (points gathered, the dominant shape found, fitted and refined). A region on which no shape of
// the kind is dominant, two planes meeting at an edge, is refused, and gives the plane of its
// larger face. The "fitted" counter tells whether the last fit made a shape.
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
constexpr unsigned kGrid = 708;
constexpr double kPi = std::numbers::pi;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

// shape(s, t) on the first third of the rows and beside(s, t) on the rest, s and t in [0, 1]
// across each; millimetres in, metres out.
template <typename Shape, typename Beside>
void BuildRegion(cMesh& mesh, Shape shape, Beside beside)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.004);
    constexpr unsigned shapeRows = kGrid / 3;
    BuildGridMesh(mesh, kGrid, [&](cMesh& m, unsigned i, unsigned j) {
        const double s = double(i) / (kGrid - 1);
        const tVector3d p = j < shapeRows ? shape(s, double(j) / (shapeRows - 1))
                                          : beside(s, double(j - shapeRows) / (kGrid - shapeRows - 1));
        m.AddVertex(0.001 * (p.x + noise(random)), 0.001 * (p.y + noise(random)), 0.001 * (p.z + noise(random)), false,
                    0.0f);
    });
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Select();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->Select();
}

// Runs the fit on the region for the timing; "fitted" says whether its last run made a shape.
template <typename Fit>
void TimeFit(benchmark::State& state, cMesh& mesh, Fit fit)
{
    bool fitted = false;
    for (auto _ : state)
        fitted = fit(mesh);
    state.counters["fitted"] = fitted ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * mesh.GetVertexCount());
}

void BM_FitBrushedCylinder(benchmark::State& state)
{
    // Three quarters of a boss 12 mm round and 15 mm high, and the plane at its foot out to 10 mm.
    cMesh mesh;
    BuildRegion(
        mesh,
        [](double s, double t) {
            const double a = 1.5 * kPi * s;
            return tVector3d(12 * std::cos(a), 12 * std::sin(a), 15 * t);
        },
        [](double s, double t) {
            const double a = 1.5 * kPi * s, r = 12 + 10 * t;
            return tVector3d(r * std::cos(a), r * std::sin(a), 0);
        });
    TimeFit(state, mesh, [](cMesh& m) { return FitCylinderToSelection(m, kUnset, kUnset, 1.1) != nullptr; });
}
BENCHMARK(BM_FitBrushedCylinder)->Unit(benchmark::kMillisecond);

void BM_FitBrushedSphere(benchmark::State& state)
{
    // Half a dome of 20 mm radius, 37 degrees about its pole, above three quarters of the boss
    // 12 mm round that it caps.
    cMesh mesh;
    BuildRegion(
        mesh,
        [](double s, double t) {
            const double a = kPi * s, polar = std::asin(0.6) * t;
            return tVector3d(20 * std::sin(polar) * std::cos(a), 20 * std::sin(polar) * std::sin(a),
                             20 * std::cos(polar));
        },
        [](double s, double t) {
            const double a = 1.5 * kPi * s;
            return tVector3d(12 * std::cos(a), 12 * std::sin(a), 16 - 15 * t);
        });
    TimeFit(state, mesh, [](cMesh& m) { return FitSphereToSelection(m, kUnset) != nullptr; });
}
BENCHMARK(BM_FitBrushedSphere)->Unit(benchmark::kMillisecond);

void BM_FitBrushedCone(benchmark::State& state)
{
    // A 45-degree countersink from radius 5 mm to 9 mm above the hole's wall 20 mm deep.
    cMesh mesh;
    BuildRegion(
        mesh,
        [](double s, double t) {
            const double a = 2 * kPi * s, r = 5 + 4 * t;
            return tVector3d(r * std::cos(a), r * std::sin(a), r);
        },
        [](double s, double t) {
            const double a = 2 * kPi * s;
            return tVector3d(5 * std::cos(a), 5 * std::sin(a), 5 - 20 * t);
        });
    TimeFit(state, mesh, [](cMesh& m) { return FitConeToSelection(m, kUnset, kUnset, 1.0) != nullptr; });
}
BENCHMARK(BM_FitBrushedCone)->Unit(benchmark::kMillisecond);

void BM_RefuseCylinderOnAnEdge(benchmark::State& state)
{
    // Two planes 40 mm square meeting at a right angle: no cylinder holds enough of them.
    cMesh mesh;
    BuildRegion(
        mesh, [](double s, double t) { return tVector3d(40 * s, 0, 40 * t); },
        [](double s, double t) { return tVector3d(40 * s, 40 * t, 0); });
    TimeFit(state, mesh, [](cMesh& m) { return FitCylinderToSelection(m, kUnset, kUnset, 1.1) != nullptr; });
}
BENCHMARK(BM_RefuseCylinderOnAnEdge)->Unit(benchmark::kMillisecond);

void BM_FitPlaneOverAnEdge(benchmark::State& state)
{
    // The face brushed (a third of the rows) and the one below its edge, 40 mm wide.
    cMesh mesh;
    BuildRegion(
        mesh, [](double s, double t) { return tVector3d(40 * s, 0, 20 * t); },
        [](double s, double t) { return tVector3d(40 * s, 10 * t, 0); });
    TimeFit(state, mesh, [](cMesh& m) { return FitPlaneToSelection(m, kUnset, tVector3d(0, 0, 0), 1.1) != nullptr; });
}
BENCHMARK(BM_FitPlaneOverAnEdge)->Unit(benchmark::kMillisecond);

} // namespace
