// Binary STL import of a closed torus of 1 M and 10 M facets: the whole import (read, weld, finish
// with normals and topology) through the parallel reader and through the sequential reader, and the
// parallel import split into its reading-and-welding and its finishing halves.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "tests/support/importbench.h"

namespace
{

// nu * nv * 2 facets; every vertex computed once, so shared corners are bit-identical.
std::filesystem::path TorusFile(int nu, int nv)
{
    static std::map<int64_t, std::filesystem::path> files;
    const int64_t key = int64_t(nu) * 100000 + nv;
    if (auto it = files.find(key); it != files.end())
        return it->second;
    static const importbench::cTempFolder folder("zyldor_bench_stl");
    const std::filesystem::path path = folder.Path() / ("torus_" + std::to_string(2 * nu * nv) + ".stl");
    importbench::WriteTorusSTL(path, nu, nv);
    files[key] = path;
    return path;
}

std::filesystem::path FileFor(const benchmark::State& state)
{
    return state.range(0) == 1 ? TorusFile(1000, 500) : TorusFile(5000, 1000);
}

void Import(benchmark::State& state, bool parallel)
{
    const std::wstring path = FileFor(state).wstring();
    for (auto _ : state)
    {
        cMesh mesh;
        cSTLFile stl;
        stl.SetUseParallelReader(parallel);
        if (!stl.ImportSTLFile(&mesh, path.c_str(), nullptr))
            state.SkipWithError(stl.GetError().c_str());
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        state.PauseTiming(); // freeing the mesh is not part of the import
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 1000000);
}

void BM_ImportParallel(benchmark::State& state) { Import(state, true); }
void BM_ImportSequential(benchmark::State& state) { Import(state, false); }

// The parallel reader alone (load, weld, vertices and triangles), without the finishing step.
void BM_ParallelReaderOnly(benchmark::State& state)
{
    const std::wstring path = FileFor(state).wstring();
    for (auto _ : state)
    {
        cMesh mesh;
        cSTLFile stl;
        stl.ReadBinarySTLParallel(&mesh, path.c_str(), nullptr);
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
}

// The finishing step alone on the mesh the parallel reader built: renumbering, box, normals,
// topology.
void BM_FinishMeshOnly(benchmark::State& state)
{
    importbench::TimeFinishMesh(state, FileFor(state), [](cMesh& mesh, const wchar_t* path) {
        cSTLFile().ReadBinarySTLParallel(&mesh, path, nullptr);
    });
}

} // namespace

// The argument is the facet count in millions.
BENCHMARK(BM_ImportParallel)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParallelReaderOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinishMeshOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportSequential)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
