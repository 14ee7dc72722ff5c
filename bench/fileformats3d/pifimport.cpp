// PIF grid-scan import of a 2048 x 2048 scan (4.2 M samples, a tenth of them without data): the
// big-endian read and the grid refresh that triangulates it to flag and shade the surface.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/fileformatslib/3d/pointfileentries.h"

namespace
{

// Times ImportPIF on a computed wavy surface that ExportPIF saves on first use. The static path is
// set up before the timing loop starts, so writing the file is not measured. The process id in the
// name keeps runs side by side from sharing a file, and the benchmark deletes it after its loop.
const std::wstring& ScanFile()
{
    static const std::wstring path = [] {
        const std::string name =
            (std::filesystem::temp_directory_path() / ("bench_pif_" + std::to_string(getpid()) + ".pif")).string();
        cVertexGrid grid;
        const std::uint32_t n = 2048;
        grid.SetSize(n, n, true);
        for (std::uint32_t r = 0; r < n; ++r)
            for (std::uint32_t c = 0; c < n; ++c)
            {
                tVertex<float>& v = *grid.GetGridVertex(c, r);
                // Hits one column in ten of each row, as 7 and 10 share no factor: columns 0, 10,
                // 20 in row 0 and 1, 11, 21 in row 1.
                if ((c * 7 + r * 13) % 10 == 0)
                    continue;
                v.x = float(c) * 0.01f;
                v.y = float(r) * 0.01f;
                v.z = 2.0f + 0.1f * std::sin(float(c) * 0.05f) * std::cos(float(r) * 0.03f);
            }
        const std::wstring wide(name.begin(), name.end());
        ExportPIF(&grid, wide.c_str());
        return wide;
    }();
    return path;
}

void BM_ImportPIF(benchmark::State& state)
{
    const std::wstring& path = ScanFile();
    for (auto _ : state)
    {
        // Made inside the timed body, so its release counts too.
        cVertexGrid grid;
        if (!ImportPIF(&grid, path.c_str(), nullptr))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(grid.GetVertexCount());
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
    std::remove(std::string(path.begin(), path.end()).c_str());
}
BENCHMARK(BM_ImportPIF)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
