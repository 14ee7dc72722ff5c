// Cylinder and cone fits of one million noisy points, the size of a large selection on a scan:
// the whole fits as the primitive tools run them, and one objective pass for scale; and the
// refinement by normals of a narrow strip of half a million.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>

#include "fitting/cnewconefit.h"
#include "fitting/cnewcylinderfit.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/refinecylinderbynormals.h"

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
// Five degrees of a cylinder 25 round, 80 high: the positions leave the radius to the normals
// (turned by 0.04 radians of noise), and the refinement runs on its even choice of the points.
void BM_RefineCylinderStripByNormals(benchmark::State& state)
{
    constexpr int count = 500000;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> height(0.0, 80.0), angle(-M_PI / 72, M_PI / 72);
    std::normal_distribution<double> noise(0.0, 0.02), turn(0.0, 0.04);
    cFitContainer points;
    for (int i = 0; i < count; ++i)
    {
        const double a = angle(random);
        const tVector3d radial(std::cos(a), std::sin(a), 0.0);
        const tVector3d p = radial * 25.0 + tVector3d(noise(random), noise(random), height(random) + noise(random));
        const tVector3d n = radial + tVector3d(turn(random), turn(random), turn(random));
        points.AddPoint(p.x, p.y, p.z, n.x, n.y, n.z);
    }
    tCylinder<double> fitted;
    double fittedRms = 0.0;
    FitCylinderToPoints(points, fitted, fittedRms, 0.1);
    bool refined = false;
    double radius = 0.0;
    for (auto _ : state)
    {
        tCylinder<double> cylinder = fitted;
        double rms = fittedRms;
        refined = RefineCylinderByNormals(points, cylinder, rms, 0.1);
        radius = cylinder.radius;
    }
    state.counters["refined"] = refined ? 1 : 0;
    state.counters["fitted radius"] = fitted.radius;
    state.counters["refined radius"] = radius;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RefineCylinderStripByNormals)->Unit(benchmark::kMillisecond);
} // namespace
