// The patch layout and the cage stream on cubes cut into n x n quads per side (n = 41: about
// 10 000 faces; n = 100: 60 000), the sizes of large freeform models: the greedy layout into
// blocks (with the assembly of every block's B-spline surface), the layout of one patch per face
// (the most seeds a layout can have), and writing and reading the cage stream through a file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "appkernel/core/system/cbinfile.h"
#include "tests/subd/cagebuilders.h"

namespace
{
cTestSubDSurface& RebuiltCube(int n)
{
    static std::map<int, std::unique_ptr<cTestSubDSurface>> cubes;
    std::unique_ptr<cTestSubDSurface>& cube = cubes[n];
    if (!cube)
    {
        cube = std::make_unique<cTestSubDSurface>();
        BuildRefinedCube(*cube, n);
        cube->Update(1, false, false, false);
    }
    return *cube;
}

void BM_GreedyBlocks(benchmark::State& state)
{
    cTestSubDSurface& s = RebuiltCube(int(state.range(0)));
    s.m_patchLayoutFlag = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.BuildPatchesGreedy());
    state.counters["faces"] = double(s.GetFaces().GetCount());
    state.counters["patches"] = double(s.GetPatches().GetCount());
}
BENCHMARK(BM_GreedyBlocks)->Arg(41)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GreedySingleFaces(benchmark::State& state)
{
    cTestSubDSurface& s = RebuiltCube(int(state.range(0)));
    s.m_patchLayoutFlag = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.BuildPatchesGreedy());
    s.m_patchLayoutFlag = 0;
    state.counters["patches"] = double(s.GetPatches().GetCount());
}
BENCHMARK(BM_GreedySingleFaces)->Arg(41)->Arg(100)->Unit(benchmark::kMillisecond);

std::string ScratchPath()
{
    return (std::filesystem::temp_directory_path() / ("bench_subdstream-" + std::to_string(::getpid()) + ".bin"))
        .string();
}

void BM_StreamWrite(benchmark::State& state)
{
    cTestSubDSurface& s = RebuiltCube(int(state.range(0)));
    const std::string path = ScratchPath();
    for (auto _ : state)
    {
        cBINFile file;
        file.m_pFile = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(s.Write(file));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_StreamWrite)->Arg(41)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_StreamRead(benchmark::State& state)
{
    cTestSubDSurface& s = RebuiltCube(int(state.range(0)));
    const std::string path = ScratchPath();
    {
        cBINFile file;
        file.m_pFile = std::fopen(path.c_str(), "wb");
        s.Write(file);
    }
    cTestSubDSurface copy;
    for (auto _ : state)
    {
        cBINFile file;
        file.m_pFile = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(copy.Read(file, true));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    state.counters["faces"] = double(copy.GetFaces().GetCount());
    std::remove(path.c_str());
}
BENCHMARK(BM_StreamRead)->Arg(41)->Arg(100)->Unit(benchmark::kMillisecond);
} // namespace
