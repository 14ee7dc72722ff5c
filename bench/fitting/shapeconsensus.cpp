// The consensus that finds the dominant shape of a brushed region, on a region the size of a
// large brush stroke over a dense scan: half a million oriented points (the vertices of about a
// million triangles), in millimetres with 0.02 mm of noise. Half lie on the shape and half on
// the face beside it (a countersink and the hole's wall, a boss and its end plane), the case the
// consensus is for; its time is what the fits of Extract Primitives spend on top of their own.
// A region on which no shape of the kind is dominant costs the most.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/shapeconsensus.h"

namespace
{
constexpr int kPointsPerFace = 250000;
constexpr double kPi = std::numbers::pi;

// surface(s, t, normal) for uniform s, t in [0, 1], the normal written by it, noise added.
template <typename Surface>
void AddFace(cFitContainer& points, unsigned seed, Surface surface)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (int i = 0; i < kPointsPerFace; ++i)
    {
        tVector3d normal;
        const tVector3d p = surface(unit(random), unit(random), normal);
        points.AddPoint(p.x + noise(random), p.y + noise(random), p.z + noise(random), normal.x, normal.y, normal.z);
    }
}

void BM_FindDominantCone(benchmark::State& state)
{
    // A 45-degree countersink from radius 5 to 9 above a 5 mm hole's wall 20 mm deep.
    cFitContainer points;
    AddFace(points, 1, [](double s, double t, tVector3d& n) {
        const double a = 2 * kPi * s, r = 5.0 + 4.0 * t;
        n = tVector3d(std::cos(a), std::sin(a), -1.0) * std::sqrt(0.5);
        return tVector3d(r * std::cos(a), r * std::sin(a), r);
    });
    AddFace(points, 2, [](double s, double t, tVector3d& n) {
        const double a = 2 * kPi * s;
        n = tVector3d(std::cos(a), std::sin(a), 0.0);
        return tVector3d(5.0 * std::cos(a), 5.0 * std::sin(a), 5.0 - 20.0 * t);
    });
    const stConsensusTolerance tolerance = ConsensusToleranceOf(points);
    for (auto _ : state)
    {
        tCone<double> cone;
        cFitContainer region;
        benchmark::DoNotOptimize(FindDominantCone(points, tolerance, cone, region));
    }
    state.SetItemsProcessed(state.iterations() * points.GetSize());
}
BENCHMARK(BM_FindDominantCone)->Unit(benchmark::kMillisecond);

void BM_FindDominantCylinder(benchmark::State& state)
{
    // Three quarters of a boss 12 mm round and 15 mm high, and the plane it stands on out to 10 mm
    // beyond its side.
    cFitContainer points;
    AddFace(points, 3, [](double s, double t, tVector3d& n) {
        const double a = 1.5 * kPi * s;
        n = tVector3d(std::cos(a), std::sin(a), 0.0);
        return tVector3d(12.0 * std::cos(a), 12.0 * std::sin(a), 15.0 * t);
    });
    AddFace(points, 4, [](double s, double t, tVector3d& n) {
        const double a = 1.5 * kPi * s, r = 12.0 + 10.0 * t;
        n = tVector3d(0.0, 0.0, 1.0);
        return tVector3d(r * std::cos(a), r * std::sin(a), 0.0);
    });
    const stConsensusTolerance tolerance = ConsensusToleranceOf(points);
    for (auto _ : state)
    {
        tCylinder<double> cylinder;
        cFitContainer region;
        benchmark::DoNotOptimize(FindDominantCylinder(points, tolerance, cylinder, region));
    }
    state.SetItemsProcessed(state.iterations() * points.GetSize());
}
BENCHMARK(BM_FindDominantCylinder)->Unit(benchmark::kMillisecond);
void BM_FindNoDominantCone(benchmark::State& state)
{
    // A hemisphere of 10 mm radius, twice as many points: no cone holds most of it, and every kind
    // of face is sampled before the sphere takes the points.
    cFitContainer points;
    for (unsigned seed : {5u, 6u})
        AddFace(points, seed, [](double s, double t, tVector3d& n) {
            const double polar = std::acos(1 - t), a = 2 * kPi * s;
            n = tVector3d(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar));
            return n * 10.0;
        });
    const stConsensusTolerance tolerance = ConsensusToleranceOf(points);
    for (auto _ : state)
    {
        tCone<double> cone;
        cFitContainer region;
        benchmark::DoNotOptimize(FindDominantCone(points, tolerance, cone, region));
    }
    state.SetItemsProcessed(state.iterations() * points.GetSize());
}
BENCHMARK(BM_FindNoDominantCone)->Unit(benchmark::kMillisecond);
} // namespace
