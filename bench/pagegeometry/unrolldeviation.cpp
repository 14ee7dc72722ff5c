// The deviation map of a 5-million-vertex scan (a bumpy sphere of about 10 million triangles)
// against a preview of half its triangles (the same surface sampled more coarsely, as a 50 %
// decimation leaves it): every scan vertex searched within 5 times the tolerance on the preview's
// tree, coloured and counted, as the Unroll page does after each preview. The preview's tree is
// built once, as the page keeps it on the preview; its build is timed on its own.
#include <benchmark/benchmark.h>

#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/support/meshbuilders.h"

namespace
{

constexpr double kTolerance = 1e-4;

cMesh& Scan()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildBumpySphere(*m, 2236, 2236);
        return m;
    }();
    return *mesh;
}

cMesh& Preview()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildBumpySphere(*m, 1581, 1581);
        return m;
    }();
    return *mesh;
}

cPointEvaluator& PreviewTree()
{
    static cPointEvaluator* evaluator = [] {
        auto* e = new cPointEvaluator(L"PointEvaluator", nullptr);
        e->Evaluate(Preview(), 0.0005f, false, 10);
        return e;
    }();
    return *evaluator;
}

void BM_PreviewTreeBuild(benchmark::State& state)
{
    cMesh& preview = Preview();
    for (auto _ : state)
    {
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(preview, 0.0005f, false, 10);
        benchmark::DoNotOptimize(evaluator.IsReady());
    }
    state.counters["triangles"] = preview.GetTriangleCount();
}
BENCHMARK(BM_PreviewTreeBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnrollDeviationMap(benchmark::State& state)
{
    cMesh& scan = Scan();
    const cMeshDeviationReference preview(PreviewTree());
    const cReversedDeviationReference reference(preview);
    const cInspectionColouring colouring;
    std::vector<DeviationChunk> chunks;
    double percentage = 0;
    for (auto _ : state)
        percentage = ComputeFittedDeviation(scan, reference, kTolerance, kDeviationRangeFactor,
                                            eDeviationVertices::AllCounted, colouring, chunks)
                         .percentage;
    state.counters["vertices"] = scan.GetVertexCount();
    state.counters["in tolerance %"] = percentage;
    state.counters["vertices/s"] =
        benchmark::Counter(double(scan.GetVertexCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UnrollDeviationMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
