// Dense B-spline interpolation at the sizes surface fitting meets: a cubic surface through a square
// grid of rows sampled on a wavy sheet (R + C dense solves of R or C unknowns), and the curve
// model's interpolation through one row.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "polylines/bsplinecurveinterpolation.h"
#include "polylines/bsplineinterpolation.h"

namespace
{
tVector3d Sheet(int i, int j, int n)
{
    const double u = double(i) / (n - 1), v = double(j) / (n - 1);
    return tVector3d(u * 100.0, v * 100.0, 5.0 * std::sin(6.0 * u) * std::cos(4.0 * v));
}

void SurfaceThroughRows(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    tDoublePolylineCollection rows;
    for (int j = 0; j < n; ++j)
    {
        tDoublePolyline& row = rows.Add(tDoublePolyline());
        for (int i = 0; i < n; ++i)
        {
            const tVector3d p = Sheet(i, j, n);
            row.AddVertex(tVertex<double>(p.x, p.y, p.z));
        }
    }
    for (auto _ : state)
    {
        tDoublePolylineCollection net;
        std::vector<double> ku, kv, pu, pv;
        bool ok = InterpolateSurfaceThroughRows(rows, 3, ParameterCentripetal, net, ku, kv, pu, pv);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["points"] = double(n) * n;
}
BENCHMARK(SurfaceThroughRows)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void CurveThroughPoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    BSplineInterpolation request;
    for (int i = 0; i < n; ++i)
        request.points.push_back(Sheet(i, n / 3, n));
    for (auto _ : state)
    {
        BSplineInterpolation r = request;
        bool ok = InterpolateBSplineCurve(r);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(CurveThroughPoints)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
} // namespace
