// Plane and sphere fits of one million noisy points, the size of a large selection on a scan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>

#include "fitting/cplanefit.h"
#include "fitting/cspherefit.h"

namespace
{
// Sets both the number of points generated and the item count reported, so points per second
// follow from the same figure.
constexpr int kPointCount = 1000000;

// The points are built on the first call and then shared. BM_PlaneFit makes that call before its
// loop, so generation stays out of the timing.
const std::deque<tFitPoint>& PlanePoints()
{
    static const std::deque<tFitPoint> points = [] {
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-500.0, 500.0);
        std::normal_distribution<double> noise(0.0, 0.05);
        // n, u and v are unit length and mutually perpendicular, so noise along n is the true
        // distance from the plane. The plane holds n·p = 0.6 * 200 + 0.8 * 300 = 360.
        const tVector3d n(0.0, 0.6, 0.8), u(1.0, 0.0, 0.0), v(0.0, 0.8, -0.6), origin(100.0, 200.0, 300.0);
        std::deque<tFitPoint> result;
        for (int i = 0; i < kPointCount; ++i)
            result.push_back({origin + u * spread(random) + v * spread(random) + n * noise(random), n, true, 0.0});
        return result;
    }();
    return points;
}

const std::deque<tFitPoint>& SpherePoints()
{
    static const std::deque<tFitPoint> points = [] {
        std::mt19937 random(2);
        std::uniform_real_distribution<double> z(-1.0, 1.0), phi(0.0, 2.0 * M_PI);
        std::normal_distribution<double> noise(0.0, 0.05);
        const tVector3d centre(10.0, -20.0, 30.0);
        std::deque<tFitPoint> result;
        for (int i = 0; i < kPointCount; ++i)
        {
            // Height and angle both uniform spread the points evenly over the sphere's area, with
            // no crowding at the poles. s keeps dir at unit length: h = 0.6 gives s = 0.8.
            const double h = z(random), a = phi(random), s = std::sqrt(1.0 - h * h);
            const tVector3d dir(s * std::cos(a), s * std::sin(a), h);
            // The noise changes only the radius, so dir remains the exact normal direction at the
            // point.
            result.push_back({centre + dir * (40.0 + noise(random)), dir, true, 0.0});
        }
        return result;
    }();
    return points;
}

void BM_PlaneFit(benchmark::State& state)
{
    cPlaneFit fit(PlanePoints());
    for (auto _ : state)
    {
        // Fresh outputs on every pass, so no iteration is handed the previous one's result.
        tVector3d n;
        double d = 0.0;
        benchmark::DoNotOptimize(fit.FitPlane(n, d));
        benchmark::DoNotOptimize(fit.GetRMS(n, d));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_PlaneFit)->Unit(benchmark::kMillisecond);

void BM_SphereFit(benchmark::State& state)
{
    cSphereFit fit(SpherePoints());
    for (auto _ : state)
    {
        tVector3d centre;
        double radius = 0.0;
        benchmark::DoNotOptimize(fit.Fit(centre, radius, true, cSphereFit::ModeLeastSquares));
        benchmark::DoNotOptimize(fit.GetRMS(centre, radius));
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_SphereFit)->Unit(benchmark::kMillisecond);
} // namespace
