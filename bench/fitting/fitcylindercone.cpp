// Cylinder and cone fits of one million noisy points, the size of a large selection on a scan:
// the whole fits as the primitive tools run them, and one objective pass for scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>

#include "fitting/cnewconefit.h"
#include "fitting/cnewcylinderfit.h"

namespace
{
constexpr int kPointCount = 1000000;
const tVector3d kAxis(0.36, 0.48, 0.8);

// Points about kAxis at distance radius(h) for heights h in [h0, h1], noise 0.02 on every axis.
template <typename Radius>
std::deque<tFitPoint> Surface(unsigned seed, const tVector3d& base, double h0, double h1, Radius radius)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> height(h0, h1), angle(0.0, 2.0 * M_PI);
    std::normal_distribution<double> noise(0.0, 0.02);
    const tVector3d u(0.8, -0.6, 0.0), v = CrossProduct(kAxis, u);
    std::deque<tFitPoint> points;
    for (int i = 0; i < kPointCount; ++i)
    {
        const double h = height(random), a = angle(random);
        const tVector3d radial = u * std::cos(a) + v * std::sin(a);
        const tVector3d jitter(noise(random), noise(random), noise(random));
        const tVector3d p = base + kAxis * h + radial * radius(h) + jitter;
        points.push_back({p, radial, true, 0.0});
    }
    return points;
}

const std::deque<tFitPoint>& CylinderPoints()
{
    static const std::deque<tFitPoint> points =
        Surface(1, {120.0, -40.0, 300.0}, 0.0, 80.0, [](double) { return 25.0; });
    return points;
}

const std::deque<tFitPoint>& ConePoints()
{
    static const std::deque<tFitPoint> points =
        Surface(2, {120.0, -40.0, 300.0}, 20.0, 60.0, [](double h) { return h * std::tan(0.5); });
    return points;
}

void BM_CylinderFit(benchmark::State& state)
{
    for (auto _ : state)
    {
        cNewCylinderFit fit(CylinderPoints());
        tVector3d point, axis;
        double radius = 0.0;
        benchmark::DoNotOptimize(fit.Fit(point, axis, radius));
        benchmark::DoNotOptimize(fit.PlaceAtExtent(point, axis, 0.1));
        benchmark::DoNotOptimize(fit.GetRMS(point, axis, radius));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_CylinderFit)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CylinderFitRadiusHeld(benchmark::State& state)
{
    for (auto _ : state)
    {
        cNewCylinderFit fit(CylinderPoints());
        tVector3d point, axis;
        double radius = 25.0;
        benchmark::DoNotOptimize(fit.FitConstrained({false, false, true}, point, axis, radius));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_CylinderFitRadiusHeld)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ConeFit(benchmark::State& state)
{
    for (auto _ : state)
    {
        cNewConeFit fit(ConePoints());
        tVector3d apex, axis;
        double angle = 0.0;
        benchmark::DoNotOptimize(fit.Fit(apex, axis, angle));
        benchmark::DoNotOptimize(fit.GetLength(apex, axis, 0.1));
        benchmark::DoNotOptimize(fit.GetRMS(apex, axis, angle));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_ConeFit)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ConeFitAngleHeld(benchmark::State& state)
{
    for (auto _ : state)
    {
        cNewConeFit fit(ConePoints());
        tVector3d apex, axis;
        double angle = 0.5;
        benchmark::DoNotOptimize(fit.FitConstrained({false, false, true}, apex, axis, angle));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_ConeFitAngleHeld)->Unit(benchmark::kMillisecond)->Iterations(2);

// One pass of each objective over the million points: the unit of every refinement's cost.
void BM_ObjectivePasses(benchmark::State& state)
{
    const cNewCylinderFit cylinder(CylinderPoints());
    const cNewConeFit cone(ConePoints());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cylinder.GetSquaredResidualSum({120.0, -40.0, 300.0}, kAxis, 25.0, nullptr));
        benchmark::DoNotOptimize(cone.GetSquaredResidualSum({120.0, -40.0, 300.0}, kAxis, 0.5, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPointCount);
}
BENCHMARK(BM_ObjectivePasses)->Unit(benchmark::kMillisecond);
} // namespace
