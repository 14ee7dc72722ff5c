// The Fit Sketch Entities fits on brushed section points: AutoFit and Circle on a ring at 10
// thousand, 100 thousand and 1 million points (a section of a dense scan brushed whole), Rectangle
// on the four sides of a box at 1 and 10 thousand (its box fitter's simplex grows fast with the
// points), and the automatic fillet of a corner among 100 thousand and 1 million section points.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "pagegeometry/sketchfit/cornerfillet.h"
#include "pagegeometry/sketchfit/fittedentityends.h"
#include "pagegeometry/sketchfit/sketchentityfits.h"

namespace
{
// A slightly noisy ring of radius 12 mm.
tFloatSectionCollection Ring(int count)
{
    tFloatSectionCollection section;
    tFramePolyline<tVertex<float>> polyline;
    for (int i = 0; i < count; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / count;
        const double r = 12.0 + 0.01 * std::sin(37.0 * a);
        polyline.AddPoint3f(tVector3f(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f));
    }
    section.Add(polyline);
    return section;
}

// The outline of a 40 x 20 mm box.
tFloatSectionCollection Box(int count)
{
    tFloatSectionCollection section;
    tFramePolyline<tVertex<float>> polyline;
    const double perimeter = 120.0;
    for (int i = 0; i < count; ++i)
    {
        const double s = perimeter * i / count;
        tVector3f p;
        if (s < 40.0)
            p = tVector3f(float(-20.0 + s), -10.0f, 0.0f);
        else if (s < 60.0)
            p = tVector3f(20.0f, float(-10.0 + (s - 40.0)), 0.0f);
        else if (s < 100.0)
            p = tVector3f(float(20.0 - (s - 60.0)), 10.0f, 0.0f);
        else
            p = tVector3f(-20.0f, float(10.0 - (s - 100.0)), 0.0f);
        polyline.AddPoint3f(p);
    }
    section.Add(polyline);
    return section;
}

void Fit(benchmark::State& state, std::int32_t mode, tFloatSectionCollection (*points)(int))
{
    const tFloatSectionCollection section = points(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FitSketchEntities(mode, section, stSketchFitSettings()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AutoFitRing(benchmark::State& state) { Fit(state, SketchFitAuto, Ring); }
void BM_CircleRing(benchmark::State& state) { Fit(state, SketchFitCircle, Ring); }
void BM_RectangleBox(benchmark::State& state) { Fit(state, SketchFitRectangle, Box); }

// An L of two 30 mm lines rounded by 5 mm, among a million section points (the L and a grid).
void BM_AutoFilletCorner(benchmark::State& state)
{
    std::vector<tVector3d> points;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        const double t = double(i) / count;
        if (i % 3 == 0)
            points.emplace_back(0.005 + 0.025 * t, 0.0, 0.0);
        else if (i % 3 == 1)
            points.emplace_back(0.0, 0.005 + 0.025 * t, 0.0);
        else
        {
            const double a = -std::numbers::pi / 2 - std::numbers::pi / 2 * t;
            points.emplace_back(0.005 + 0.005 * std::cos(a), 0.005 + 0.005 * std::sin(a), 0.0);
        }
    }
    const cPrimitive a = MakeLineEntity(tVector3d(0.03, 0, 0), tVector3d(0, 0, 0));
    const cPrimitive b = MakeLineEntity(tVector3d(0, 0, 0), tVector3d(0, 0.03, 0));
    for (auto _ : state)
    {
        bool atStart1 = false, atStart2 = false;
        stFilletPoints fillet;
        benchmark::DoNotOptimize(ComputeAutoFillet(&points, a, b, -FLT_MAX, atStart1, atStart2, fillet));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_AutoFitRing)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleRing)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleBox)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoFilletCorner)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
