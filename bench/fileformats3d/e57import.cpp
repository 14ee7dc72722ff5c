// E57 import of one scan of 50 M points written by the system's E57 writer into a temporary
// folder (removed when the program ends): as doubles (24 bytes of point payload a record) and as
// 32-bit scaled integers (12 bytes a record). Bytes per second count the stored point payload.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "tests/support/helixscan.h"
#include "tests/support/importbench.h"

namespace
{

constexpr std::uint64_t kPoints = 50'000'000;

std::filesystem::path ScanFile(bool scaledIntegers)
{
    static const importbench::cTempFolder folder("zyldor_bench_e57");
    const std::filesystem::path path = folder.Path() / (scaledIntegers ? "scan-int32.e57" : "scan-double.e57");
    if (!std::filesystem::exists(path))
        importbench::WriteHelixScanE57(path, kPoints, scaledIntegers);
    return path;
}

void BM_E57Import(benchmark::State& state)
{
    const bool scaledIntegers = state.range(0) != 0;
    const std::wstring path = ScanFile(scaledIntegers).wstring();
    for (auto _ : state)
    {
        // A new cloud each time, as for a new object: its memory is part of the import, its release
        // is not.
        auto cloud = std::make_unique<cVectorPointCloud>();
        tVector3f reference;
        std::string error;
        if (!ReadE57File(path.c_str(), 1.0, cloud.get(), reference, nullptr, &error) || cloud->GetCount() != kPoints)
            state.SkipWithError(("import failed: " + error).c_str());
        benchmark::DoNotOptimize(cloud->m_Points.data());
        state.PauseTiming();
        cloud.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPoints * (scaledIntegers ? 12 : 24)));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
}

} // namespace

BENCHMARK(BM_E57Import)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("scaledInt32")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
