// E57 import of one scan of 50 M points written by the system's E57 writer into a temporary
// folder (removed when the program ends): as doubles (24 bytes of point payload a record) and as
// 32-bit scaled integers (12 bytes a record). Bytes per second count the stored point payload.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "platform/e57/e57writer.h"

namespace
{

constexpr std::uint64_t kPoints = 50'000'000;

struct stTempFolder
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zyldor_bench_e57-" + std::to_string(getpid()));
    stTempFolder() { std::filesystem::create_directories(path); }
    ~stTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A helix-like sweep so that neighbouring values differ, as in a real scan.
double Coordinate(std::size_t axis, std::uint64_t i)
{
    const double t = static_cast<double>(i) * 1e-5;
    return axis == 0 ? 50.0 * std::cos(t) : axis == 1 ? 50.0 * std::sin(t) : t;
}

std::filesystem::path ScanFile(bool scaledIntegers)
{
    static stTempFolder folder;
    const std::filesystem::path path = folder.path / (scaledIntegers ? "scan-int32.e57" : "scan-double.e57");
    if (std::filesystem::exists(path))
        return path;
    e57::E57WriterScan scan;
    scan.guid = "{bench}";
    scan.name = "bench";
    scan.recordCount = kPoints;
    for (const char* name : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        e57::E57WriterField f;
        f.name = name;
        if (scaledIntegers)
        {
            f.kind = e57::E57WriterField::Kind::ScaledInteger;
            f.minimum = -2147483647 - 1;
            f.maximum = 2147483647;
            f.scale = 1e-6;
        }
        scan.fields.push_back(f);
    }
    scan.values = [scaledIntegers](std::size_t field, std::uint64_t first, std::size_t count, double* floats,
                                   std::int64_t* integers) {
        for (std::size_t k = 0; k < count; ++k)
        {
            const double v = Coordinate(field, first + k);
            if (scaledIntegers)
                integers[k] = std::llround(v * 1e6);
            else
                floats[k] = v;
        }
    };
    e57::E57Writer writer(path.string());
    writer.addScan(scan);
    writer.close();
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
