// The 3D sketch on a 5 M-triangle scan (a wavy 1 m square, facing the viewer): the latency of one
// pick under the cursor through the evaluator's tree and triangle by triangle, beside Open3D's
// RaycastingScene.cast_rays of one ray per call (Debian's /usr/bin/python3, timed inside Python;
// skipped when absent); and one mouse move while a 1 m spline is placed: its curve rebuilt by the
// host modeller and resampled every 0.2 mm, then every point recoloured by its deviation.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/sketchpointcolouring.h"
#include "pagegeometry/sketch3d/scanpick.h"
#include "pagegeometry/sketch3d/splinepreview.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/support/open3draycasting.h"
#include "zdforsw/pages/sketch3d/hostcurvetessellator.h"

namespace
{
// 1581 x 1581 cells of two triangles: 4,999,122 triangles.
constexpr unsigned kCells = 1581;
constexpr double kSide = 1.0;

double Height(double x, double y) { return 0.01 * std::sin(6.0 * x) * std::cos(5.0 * y); }

struct stScan
{
    cMesh mesh;
    cPointEvaluator evaluator{L"PointEvaluator", nullptr};
};

stScan& Scan()
{
    static stScan* scan = [] {
        auto* s = new stScan;
        const unsigned n = kCells + 1;
        s->mesh.Reserve(n * n, 2 * kCells * kCells);
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                const double x = kSide * i / kCells, y = kSide * j / kCells;
                s->mesh.AddVertex(x, y, Height(x, y), false, 1e-5f);
            }
        for (unsigned j = 0; j < kCells; ++j)
            for (unsigned i = 0; i < kCells; ++i)
            {
                const unsigned a = j * n + i;
                s->mesh.AddTriangle(a, a + 1, a + n + 1);
                s->mesh.AddTriangle(a, a + n + 1, a + n);
            }
        s->mesh.FinishMesh(true);
        s->evaluator.Evaluate(s->mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        return s;
    }();
    return *scan;
}

// A view from +z onto the scan.
tMatrix34d FrontView()
{
    tMatrix34d view;
    view.At(1, 1) = -1.0;
    view.At(2, 2) = -1.0;
    return view;
}

std::vector<tVector3d> CursorPoints()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.02, 0.98);
    std::vector<tVector3d> points(256);
    for (tVector3d& p : points)
        p = tVector3d(coordinate(random), coordinate(random), 0.5);
    return points;
}

void Pick(benchmark::State& state, bool throughTree)
{
    stScan& scan = Scan();
    const std::vector<tVector3d> cursors = CursorPoints();
    const std::vector<stScanPickMesh> targets = {{&scan.mesh, throughTree ? &scan.evaluator : nullptr}};
    std::size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        const tMatrix34d pick = BuildScanPickTransform(FrontView(), cursors[i++ % cursors.size()]);
        const tVertex<float> hit = PickOnScanMeshes(targets, pick, nullptr);
        hits += hit.x != FLT_MAX;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit share"] = double(hits) / double(state.iterations());
}

void BM_PickThroughTree(benchmark::State& state) { Pick(state, true); }
void BM_PickTriangleByTriangle(benchmark::State& state) { Pick(state, false); }

void BM_Open3DCastRays(benchmark::State& state)
{
    std::vector<std::array<float, 6>> rays;
    for (const tVector3d& p : CursorPoints())
        rays.push_back({float(p.x), float(p.y), float(p.z), 0.0f, 0.0f, -1.0f});
    double build = 0.0, cast = 0.0;
    if (!benchpeers::RunOpen3DRaycast(Scan().mesh, rays, build, cast))
    {
        state.SkipWithError("python3-open3d is not installed or its run failed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(cast);
    state.counters["scene build s"] = build;
}

// The spline being placed: five placed points across the scan and the floating point.
void BM_MouseMoveRebuildAndRecolour(benchmark::State& state)
{
    stScan& scan = Scan();
    cInspectionColouring colouring;
    const tCurveTessellator tessellate = MakeHostCurveTessellator(CComPtr<IModeler>(new cModeler));
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    for (int k = 0; k <= 5; ++k)
    {
        const double x = 0.1 + 0.16 * k, y = 0.5 + 0.1 * std::sin(k);
        spline.points.emplace_back(tVector3d(x, y, Height(x, y)));
    }
    std::size_t move = 0;
    for (auto _ : state)
    {
        const double y = 0.5 + 0.001 * double(move++ % 50);
        spline.points.back().SetPosition(tVector3d(0.9, y, Height(0.9, y)));
        RebuildSplinePreview(spline, tessellate);
        stSketchColouringJob job = MakeSketchColouringJob({&scan.evaluator}, 5e-05, colouring);
        DealPrimitivePoints(spline, job);
        ColourSketchPoints(job);
    }
    state.counters["curve vertices"] = double(spline.polyline.GetCount());
}
} // namespace

BENCHMARK(BM_PickThroughTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickTriangleByTriangle)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Open3DCastRays)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_MouseMoveRebuildAndRecolour)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
