// PTX import of one scan of 2000 x 2000 points (a hemisphere around the scanner with a few
// unmeasured points): read, triangulate, filter, place and finish the mesh.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"

namespace
{

// Times ReadPTXFile together with FinishMesh on a text scan computed here. The scan is written
// before the timing loop starts, once per process, replacing a file left by an earlier run. Both
// counts go into the file's header as well as the item rate, so they must match the points
// written.
constexpr int kColumns = 2000, kRows = 2000;

std::filesystem::path ScanFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "zyldor_bench_scan4m.ptx";
        std::FILE* file = std::fopen(p.c_str(), "wb");
        std::string out = std::to_string(kColumns) + "\n" + std::to_string(kRows) +
                          "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n10 20 30 1\n";
        char text[128];
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
            {
                // Half a turn by a quarter turn, each ending one step short: x = 1000 gives pi/2,
                // y = 1000 gives pi/4, and no row collapses onto the pole.
                const double azimuth = std::numbers::pi * x / kColumns, elevation = 0.5 * std::numbers::pi * y / kRows;
                // A zero radius puts the point at the origin, which PTX uses for no measurement;
                // in row 0 that is x = 0, 997 and 1994.
                const double r = (x * 7 + y * 13) % 997 == 0 ? 0.0 : 5000.0 + 10 * std::sin(x * 0.01);
                const double v[4] = {r * std::cos(elevation) * std::cos(azimuth),
                                     r * std::cos(elevation) * std::sin(azimuth), r * std::sin(elevation), 0.5};
                char* at = text;
                for (int k = 0; k < 4; ++k)
                {
                    // to_chars adds no terminator, so the end is carried in at. Four values of at
                    // most 12 characters plus separators fit easily in text.
                    at = std::to_chars(at, text + sizeof text, v[k], std::chars_format::fixed, 6).ptr;
                    *at++ = k == 3 ? '\n' : ' ';
                }
                out.append(text, at);
            }
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
        return p;
    }();
    return path;
}

void BM_PTXImport(benchmark::State& state)
{
    const std::filesystem::path path = ScanFile();
    const std::wstring wide = path.wstring();
    for (auto _ : state)
    {
        cMesh mesh;
        if (!ReadPTXFile(wide.c_str(), 1.0, 85.0, -FLT_MAX, false, 1, &mesh, nullptr))
            state.SkipWithError("import failed");
        mesh.FinishMesh(true);
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        // Emptying the mesh is kept out of the measured time.
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kColumns * kRows);
}

} // namespace

BENCHMARK(BM_PTXImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
