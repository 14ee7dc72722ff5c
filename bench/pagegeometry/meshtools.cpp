// The Mesh Tools on scan-sized meshes. Reduce Noise: 10 passes over a 10-million-triangle grid scan
// (cells of 1 mm, noisy heights, in metres as the pages hold scans), timed from the scan to the
// finished preview (copy at millimetres, smoothing, normals, scale back), beside Open3D's
// filter_smooth_laplacian with 10 iterations on the same grid (Debian's /usr/bin/python3, its call
// alone). The deviation map: 5 million scan vertices coloured against a 1-million-triangle preview,
// the preview's tree build apart from the queries, the queries on one worker and on all.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/meshtools/previewdeviation.h"
#include "pagegeometry/meshtools/reducenoise.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "scene/cmeshobject.h"
#include "tests/support/benchpeers.h"

namespace
{

constexpr unsigned kNoiseSide = 2237; // 9.99 M triangles
constexpr int kPasses = 10;
constexpr double kTolerance = 5e-05;

// A side x side grid of cells of `cell` metres with heights of Gaussian noise of sigma.
void BuildNoisyGrid(cMesh& mesh, unsigned side, double cell, double sigma)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, sigma);
    BuildGridMesh(mesh, side, [&](cMesh& m, unsigned column, unsigned row) {
        m.AddVertex(column * cell, row * cell, noise(random), false, 1e-5f);
    });
}

void BM_ReduceNoise(benchmark::State& state)
{
    cMesh scan;
    BuildNoisyGrid(scan, kNoiseSide, 0.001, 0.00005);
    for (auto _ : state)
    {
        cMesh preview;
        benchmark::DoNotOptimize(ReduceNoise(scan, {kPasses, false, true}, preview, nullptr));
    }
    state.counters["triangles"] = scan.GetTriangleCount();
}
BENCHMARK(BM_ReduceNoise)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Open3DSmoothLaplacian(benchmark::State& state)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("zyldor-open3d-smooth-" + std::to_string(::getpid()) + ".txt");
    const std::string command = std::string(python) + " " + ZYLDOR_OPEN3D_SMOOTH_SCRIPT + " " +
                                std::to_string(kNoiseSide) + " " + std::to_string(kPasses);
    for (auto _ : state)
    {
        const double seconds = benchpeers::RunTimedPeer(command, log.string());
        if (seconds < 0)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(log);
    state.counters["triangles"] = 2.0 * (kNoiseSide - 1) * (kNoiseSide - 1);
}
BENCHMARK(BM_Open3DSmoothLaplacian)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

// The scan: 5 M vertices on a 0.4 mm grid; the preview: the same surface with 1 M triangles.
cMesh& Scan()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        BuildNoisyGrid(*m, 2237, 0.0004, 0.00003);
        return m;
    }();
    return *mesh;
}

cMeshObject& Preview()
{
    static cMeshObject* object = [] {
        auto* o = new cMeshObject(ProcessorCount);
        BuildNoisyGrid(*o->GetMesh(), 708, 0.0004 * 2236.0 / 707.0, 0.0);
        return o;
    }();
    return *object;
}

void BM_PreviewTreeBuild(benchmark::State& state)
{
    cMesh& preview = *Preview().GetMesh();
    std::unique_ptr<cMeshObject> object;
    for (auto _ : state)
    {
        state.PauseTiming();
        object = std::make_unique<cMeshObject>(ProcessorCount);
        delete object->SetData(new cMesh(preview));
        state.ResumeTiming();
        benchmark::DoNotOptimize(GetPreviewEvaluator(*object));
    }
    state.counters["triangles"] = preview.GetTriangleCount();
}
BENCHMARK(BM_PreviewTreeBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Argument: the workers (0 all).
void BM_PreviewDeviationMap(benchmark::State& state)
{
    cMesh& scan = Scan();
    const cPointEvaluator& evaluator = *GetPreviewEvaluator(Preview());
    const cInspectionColouring colouring;
    std::vector<DeviationChunk> chunks;
    const cParallelWorkerLimit workers(static_cast<unsigned>(state.range(0)));
    double percentage = 0;
    for (auto _ : state)
        percentage = ColourByPreviewDeviation(scan, evaluator, kTolerance, colouring, chunks).percentage;
    state.counters["vertices"] = scan.GetVertexCount();
    state.counters["in tolerance %"] = percentage;
    state.counters["vertices/s"] =
        benchmark::Counter(double(scan.GetVertexCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewDeviationMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
