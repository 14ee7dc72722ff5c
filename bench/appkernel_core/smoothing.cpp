// One smoothing pass over a noisy grid of 1001 x 1001 vertices (about 1 M vertices, 2 M triangles),
// every vertex selected, for each filter of cMeshSmoother.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>

#include "appkernel/core/mesh/cmeshsmoother.h"

namespace
{
// Times single smoothing passes of several filters on one shared noisy grid. The first benchmark
// to run builds the grid, and the later ones reuse it without a reset, so whatever a pass changes
// carries over into the next iteration and the next benchmark.
constexpr unsigned kSide = 1001;

cMesh& NoisyGrid()
{
    // Built once, on the first call; the benchmarks call this before their timing loops, so
    // construction is not timed.
    static cMesh* mesh = [] {
        auto* m = new cMesh();
        m->Reserve(kSide * kSide, 2 * (kSide - 1) * (kSide - 1));
        // The fixed seed gives the same noise in every run.
        std::mt19937 random(1);
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        for (unsigned j = 0; j < kSide; ++j)
            for (unsigned i = 0; i < kSide; ++i)
                m->AddVertex(float(i), float(j), noise(random), false, 0.0f);
        for (unsigned j = 0; j + 1 < kSide; ++j)
            for (unsigned i = 0; i + 1 < kSide; ++i)
            {
                // Relies on the vertices having been appended row by row without welding, so that
                // index = j * kSide + i. The first cell has a = 0, b = 1, c = 1002, d = 1001, and
                // both triangles share the diagonal a-c.
                const unsigned a = j * kSide + i, b = a + 1, c = a + kSide + 1, d = a + kSide;
                m->AddTriangle(a, b, c);
                m->AddTriangle(a, c, d);
            }
        m->FinishMesh(true);
        m->SelectAllVertices();
        return m;
    }();
    return *mesh;
}

void SetCounters(benchmark::State& state, const cMesh& mesh)
{
    // The rate multiplies the vertex count by the iterations before dividing by time: 10 passes in
    // 2 s give about 5 M vertices/s.
    state.counters["vertices"] = mesh.GetVertexCount();
    state.counters["vertices/s"] =
        benchmark::Counter(double(mesh.GetVertexCount()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LaplacianPass(benchmark::State& state)
{
    cMesh& mesh = NoisyGrid();
    cMeshSmoother smoother;
    const bool normals = state.range(0) != 0;
    for (auto _ : state)
        smoother.SmoothSelected(mesh, FLT_MAX, true, 1, normals, nullptr, nullptr);
    // Brings the shared mesh's normals up to date for the next benchmark, after the loop so that
    // the cost stays out of the timing.
    if (!normals)
        mesh.ComputeVertexNormals(true);
    SetCounters(state, mesh);
}
BENCHMARK(BM_LaplacianPass)->ArgName("recomputeNormals")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BilateralPass(benchmark::State& state)
{
    cMesh& mesh = NoisyGrid();
    cMeshSmoother smoother;
    for (auto _ : state)
        smoother.BilateralSmooth(mesh, FLT_MAX, 1, nullptr, nullptr);
    SetCounters(state, mesh);
}
BENCHMARK(BM_BilateralPass)->Unit(benchmark::kMillisecond);

void BM_TriangleCentroidPass(benchmark::State& state)
{
    cMesh& mesh = NoisyGrid();
    cMeshSmoother smoother;
    for (auto _ : state)
        smoother.TriangleCentroidSmooth(mesh, FLT_MAX, 1);
    SetCounters(state, mesh);
}
BENCHMARK(BM_TriangleCentroidPass)->Unit(benchmark::kMillisecond);

void BM_TwoStagePass(benchmark::State& state)
{
    cMesh& mesh = NoisyGrid();
    cMeshSmoother smoother;
    for (auto _ : state)
        smoother.TwoStageLaplacianSmooth(mesh, true, 1, false, false);
    SetCounters(state, mesh);
}
BENCHMARK(BM_TwoStagePass)->Unit(benchmark::kMillisecond);
} // namespace
