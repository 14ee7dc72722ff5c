// OBJ import of a closed torus of 10 M triangle faces (5 M vertices): the fast reader (whole file,
// parallel face parse) and the line reader it falls back to, each with the finishing step.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tests/support/importbench.h"

namespace
{

constexpr int kRing = 5000, kTube = 1000;

std::filesystem::path TorusFile()
{
    static const std::filesystem::path path = [] {
        static const importbench::cTempFolder folder("zyldor_bench_obj");
        const std::filesystem::path p = folder.Path() / "torus10m.obj";
        importbench::WriteTorusOBJ(p, kRing, kTube);
        return p;
    }();
    return path;
}

// Also fails an import that does not give every triangle.
template <typename Read>
void RunImport(benchmark::State& state, Read read)
{
    importbench::TimeImport(state, TorusFile(), 2 * kRing * kTube, [&](cMesh& mesh, const wchar_t* path) {
        return read(mesh, path) && mesh.GetTriangleCount() == 2u * kRing * kTube;
    });
}

void BM_OBJReadFast(benchmark::State& state)
{
    RunImport(state, [](cMesh& mesh, const wchar_t* path) { return ReadOBJFast(&mesh, path, nullptr); });
}

void BM_OBJReadLines(benchmark::State& state)
{
    RunImport(state,
              [](cMesh& mesh, const wchar_t* path) { return ReadOBJLines(&mesh, path, cProcProgressNull::Default()); });
}

} // namespace

BENCHMARK(BM_OBJReadFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OBJReadLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
