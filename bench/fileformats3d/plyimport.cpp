// PLY import of a closed torus of 10 M triangles (5 M vertices), binary little-endian and ASCII:
// the whole import (read and finish with normals and topology) through tinyply and through the
// direct reader, and the finishing step alone, so that the reading part is the difference.
#include <filesystem>
#include <map>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "tests/support/importbench.h"

namespace
{

constexpr int kRing = 5000, kTube = 1000;

std::filesystem::path TorusFile(bool binary)
{
    static std::map<bool, std::filesystem::path> files;
    if (auto it = files.find(binary); it != files.end())
        return it->second;
    static const importbench::cTempFolder folder("zyldor_bench_ply");
    const std::filesystem::path path = folder.Path() / (binary ? "torus10m_le.ply" : "torus10m_ascii.ply");
    importbench::WriteTorusPLY(path, kRing, kTube, binary);
    files[binary] = path;
    return path;
}

template <typename Read>
void RunImport(benchmark::State& state, bool binary, Read read)
{
    importbench::TimeImport(state, TorusFile(binary), 2 * kRing * kTube, read);
}

void BM_PLYImportTinyply(benchmark::State& state)
{
    RunImport(state, state.range(0) != 0,
              [](cMesh& mesh, const wchar_t* path) { return cPLYFile().ImportPLYFile(&mesh, path, nullptr); });
}

void BM_PLYReadDirect(benchmark::State& state)
{
    RunImport(state, state.range(0) != 0,
              [](cMesh& mesh, const wchar_t* path) { return ReadPLYFile(&mesh, path, nullptr); });
}

// The finishing step alone (renumbering, box, normals, topology) on the mesh the file makes.
void BM_PLYFinishMeshOnly(benchmark::State& state)
{
    importbench::TimeFinishMesh(state, TorusFile(true),
                                [](cMesh& mesh, const wchar_t* path) { ReadPLYFile(&mesh, path, nullptr); });
}

} // namespace

// The argument is 1 for the binary little-endian file, 0 for the ASCII file.
BENCHMARK(BM_PLYImportTinyply)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYReadDirect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYFinishMeshOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
