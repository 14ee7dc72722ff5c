// Finishing a scan-sized mesh: vertex normals, neighbour links and the whole FinishMesh on a
// closed sphere of about 10 M triangles, and the welding import path on a 2 M triangle grid; beside
// them the machine's memory bandwidth (a parallel copy of the sphere's triangle records' size), the
// bound of passes that stream the records.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "tests/support/meshbuilders.h"

namespace
{
// A closed sphere of 2 * 2237 * (2237 - 1) triangles.
cMesh& Sphere()
{
    static std::unique_ptr<cMesh> mesh = [] {
        auto m = std::make_unique<cMesh>();
        meshtest::BuildSphere(*m, 2237, 2237);
        m->FinishMesh(false);
        return m;
    }();
    return *mesh;
}

// The build trusts links already present, so every run starts from an unlinked mesh.
void Unlink(cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
        {
            t->neighbours[k] = nullptr;
            t->neighbourEdges[k] = 0xFF;
        }
    }
    mesh.InvalidateTopology();
}

// Bytes per second count what is read plus what is written.
void BM_MemoryBandwidth(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(10'000'000) * sizeof(cMeshTriangle);
    const std::uint32_t blocks = static_cast<std::uint32_t>(bytes >> 20);
    std::vector<char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state)
    {
        ParallelForRanges(blocks, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            std::memcpy(to.data() + (std::size_t(begin) << 20), from.data() + (std::size_t(begin) << 20),
                        std::size_t(end - begin) << 20);
        });
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(std::size_t(blocks) << 20));
}
BENCHMARK(BM_MemoryBandwidth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VertexNormals(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
        mesh.ComputeVertexNormals(true);
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_VertexNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildTopology(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
    {
        state.PauseTiming();
        Unlink(mesh);
        state.ResumeTiming();
        mesh.BuildTopology();
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_BuildTopology)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FinishMesh(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
    {
        state.PauseTiming();
        Unlink(mesh);
        state.ResumeTiming();
        mesh.FinishMesh(true);
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_FinishMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1000 x 1000 grid, 2 M triangles, 6 M welding appends inside a welding phase.
void BM_WeldedGridImport(benchmark::State& state)
{
    constexpr unsigned n = 1000;
    for (auto _ : state)
    {
        cMesh mesh;
        mesh.BeginVertexMerging();
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                const float x0 = float(i), x1 = float(i + 1), y0 = float(j), y1 = float(j + 1);
                tVertex<float>* a = mesh.AddVertex(x0, y0, 0.0f, true, 1e-5f);
                tVertex<float>* b = mesh.AddVertex(x1, y0, 0.0f, true, 1e-5f);
                tVertex<float>* c = mesh.AddVertex(x1, y1, 0.0f, true, 1e-5f);
                tVertex<float>* d = mesh.AddVertex(x0, y1, 0.0f, true, 1e-5f);
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, d);
            }
        mesh.EndVertexMerging();
        mesh.FinishMesh(true);
        benchmark::DoNotOptimize(mesh.GetVertexCount());
    }
}
BENCHMARK(BM_WeldedGridImport)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
