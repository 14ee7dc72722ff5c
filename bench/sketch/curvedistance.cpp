// Distances of section points from the curves they were fitted to: the deviation display asks
// for one per point, on sections of up to millions of points.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tellipse.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/curves/st_tpartialellipse.h"
#include "sketch/kernel/cswkernel.h"

namespace
{
// Points scattered around the curve's box, in the curve's world frame.
std::vector<tVector3f> ScatteredPoints(std::size_t count)
{
    // The fixed seed gives each curve kind the same points, so their times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
    std::vector<tVector3f> points(count);
    // Scaling z by 0.01 keeps it within 0.06 of the plane z = 0, in which the points that define
    // the curves lie, while x and y spread over -6 to 6.
    for (tVector3f& p : points)
        p = tVector3f(coordinate(random), coordinate(random), coordinate(random) * 0.01f);
    return points;
}

std::unique_ptr<ST_ICurve> MakeCurve(int kind)
{
    switch (kind)
    {
    case 0: {
        auto line = std::make_unique<ST_TLineCurve>();
        line->Set({-4, -1, 0}, {5, 2, 0}, tMatrix34d(), 0.0f);
        return line;
    }
    case 1: {
        auto arc = std::make_unique<ST_TArcCurve>();
        // The three points lie on a circle of radius 4 around the origin.
        arc->SetThreePoints({4, 0, 0}, {0, 4, 0}, {-4, 0, 0}, tMatrix34d(), false);
        return arc;
    }
    case 2: {
        auto ellipse = std::make_unique<ST_TEllipse>();
        ellipse->SetFromThreePoints(tMatrix34d(), {-5, -1, 0}, {5, 1, 0}, {0, 2, 0});
        return ellipse;
    }
    // Kind 3 lands here, as would any other number outside 0 to 2.
    default: {
        auto arc = std::make_unique<ST_TPartialEllipse>();
        arc->SetFromThreePoints(tMatrix34d(), {-5, -1, 0}, {5, 1, 0}, {0, 2, 0});
        // The ellipse has to be set first, because the three arc points are read from it with
        // PointAtAngle and so lie on the curve itself.
        arc->SetArcFromPoints(tMatrix34d(), arc->PointAtAngle(0.0), arc->PointAtAngle(1.0), arc->PointAtAngle(2.5));
        return arc;
    }
    }
}

void BM_CurveDistance(benchmark::State& state)
{
    // SetCADKernel is given the address of this object; being static, it stays valid after the
    // function returns and is reused by the next run. It is set before MakeCurve builds a curve.
    static cSWKernel kernel;
    SetCADKernel(&kernel);
    const std::unique_ptr<ST_ICurve> curve = MakeCurve(static_cast<int>(state.range(0)));
    const std::vector<tVector3f> points = ScatteredPoints(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
    {
        // Summing the distances and handing the sum to DoNotOptimize keeps the compiler from
        // dropping the calls as unused.
        double sum = 0.0;
        for (const tVector3f& p : points)
            sum += curve->DistanceToPoint(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    // These names repeat the cases of MakeCurve, so a new kind needs a change in both places and
    // in the argument list below.
    state.SetLabel(state.range(0) == 0   ? "line"
                   : state.range(0) == 1 ? "arc"
                   : state.range(0) == 2 ? "ellipse"
                                         : "elliptical arc");
}
BENCHMARK(BM_CurveDistance)->ArgsProduct({{0, 1, 2, 3}, {1000000}})->Unit(benchmark::kMillisecond);
} // namespace
