// One instant compare run without the host: a million scan vertices (a noisy scan of a sphere of
// radius 50 mm, in scan order) against the 100 k triangles of the CAD sphere, at a tolerance of
// 1 mm (search radius 5 mm) and at the controller's default of 0.1 m (the search reaches the
// whole part). Timed: the evaluator's tree over the CAD triangles, the point copies and their
// colouring over the work lists; and the colouring alone. Beside it, Open3D's RaycastingScene build and
// compute_signed_distance on the same triangles and points (Debian's /usr/bin/python3; skipped
// when absent), timed inside Python.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3dsigneddistance.h"
#include "zdforsw/swdocument/instantcompare.h"

namespace
{
constexpr double kRadius = 0.05;
constexpr unsigned kScanVertices = 1000000;

// 224 rings of 224: 99,904 triangles, radius 50 mm.
cMesh& CadSphere()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildSphere(*m, 224, 224);
        m->Scale(float(kRadius));
        m->FinishMesh(true);
        return m;
    }();
    return *mesh;
}

// Ring after ring, as a scanner's vertices come, 0.3 mm of Gaussian noise off the sphere.
const std::vector<tVector3f>& ScanPoints()
{
    static const std::vector<tVector3f> points = meshtest::NoisySpherePoints(kScanVertices, 1000, kRadius, 0.0003);
    return points;
}

void BM_InstantCompareRun(benchmark::State& state)
{
    const double tolerance = double(state.range(0)) * 1e-6;
    cMesh& cad = CadSphere();
    const std::vector<tVector3f>& scan = ScanPoints();
    const cInspectionColouring scale;
    unsigned grey = 0;
    for (auto _ : state)
    {
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(cad, 0.0005f, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
        std::vector<tVertex<float>> copies(scan.begin(), scan.end());
        ColourPointsByInstantCompare(evaluator, scale, tolerance, copies, ProcessorCount);
        grey = 0;
        for (const tVertex<float>& v : copies)
            grey += v.red == 70 && v.green == 70 && v.blue == 70;
        benchmark::DoNotOptimize(copies.data());
    }
    state.counters["cad_triangles"] = cad.GetTriangleCount();
    state.counters["scan_vertices"] = double(scan.size());
    state.counters["out_of_reach"] = grey;
}
BENCHMARK(BM_InstantCompareRun)
    ->ArgName("tolerance_um")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The colouring alone, the evaluator built once.
void BM_InstantCompareColouring(benchmark::State& state)
{
    const double tolerance = double(state.range(0)) * 1e-6;
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(CadSphere(), 0.0005f, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
    const cInspectionColouring scale;
    std::vector<tVertex<float>> copies(ScanPoints().begin(), ScanPoints().end());
    for (auto _ : state)
    {
        ColourPointsByInstantCompare(evaluator, scale, tolerance, copies, ProcessorCount);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_InstantCompareColouring)
    ->ArgName("tolerance_um")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_Open3DSignedDistance(benchmark::State& state)
{
    if (!benchpeers::Open3DPython())
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    for (auto _ : state)
    {
        double build = 0, query = 0;
        if (!benchpeers::RunOpen3DSignedDistance(CadSphere(), ScanPoints(), build, query))
        {
            state.SkipWithError("the Open3D script failed");
            return;
        }
        state.SetIterationTime(build + query);
        state.counters["build_ms"] = build * 1000;
        state.counters["query_ms"] = query * 1000;
    }
}
BENCHMARK(BM_Open3DSignedDistance)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace
