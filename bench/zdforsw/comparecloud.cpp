// The Compare page on a point cloud as a user drives it, through the script session of `zyldor
// run` in the host stand-in: an E57 scan of 5 or 20 million points on a cylinder of radius 50 mm and
// height 100 mm (0.3 mm of Gaussian noise, ring after ring), imported in metres, against the
// designed cylinder as the part's body (its host tessellation, 2808 triangles). Either the scan lies
// on the body ("aligned"), or it is the scan before alignment: its axis along the file's Z, which
// the import turns into the part's Y, across the body's (most points 5 to 50 mm off the body).
// After the cloud's first drawing, timed apart:
// - first: Compare opens at the default tolerance of 0.05 mm (the reference mesh, its search tree
//   and the first measurement; a search radius of 0.25 mm);
// - wider: 0.07 typed into the tolerance box (a search radius of 0.35 m: every point in reach);
// - update: Update at that tolerance;
// - narrower: back to 0.05 mm, typed into the box.
// Each step ends with the view's redraw (the cloud's display buffers made again in the new colours
// and one frame of llvmpipe here); redraw_s is one more frame without any change, for comparison.
// The process's peak resident size is reported beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench/cylinderscan.h"
#include "bench/timedsessionstep.h"
#include "platform/e57/e57writer.h"
#include "platform/host/script/chostsession.h"
#include "platform/wgl/headlesssurface.h"
#include "tests/support/peakmemory.h"
#include "tests/support/scratchregistry.h"

extern "C" HRESULT DllRegisterServer();

namespace
{
void WriteCylinderScan(const std::filesystem::path& path, std::uint64_t count, bool aligned)
{
    e57::E57WriterScan scan;
    scan.guid = "{cylinder}";
    scan.name = "cylinder";
    scan.recordCount = count;
    for (const char* name : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        e57::E57WriterField field;
        field.name = name;
        field.kind = e57::E57WriterField::Kind::Float;
        scan.fields.push_back(field);
    }
    scan.values = [&](std::size_t axis, std::uint64_t first, std::size_t n, double* values, std::int64_t*) {
        for (std::size_t k = 0; k < n; ++k)
        {
            // The reader takes the file's (x, y, z) to the part's (x, z, -y).
            const tVector3d p = cylinderscan::PointOf(first + k, count, aligned);
            values[k] = axis == 0 ? p.x : axis == 1 ? -p.z : p.y;
        }
    };
    e57::E57Writer writer(path.string());
    writer.addScan(scan);
    writer.close();
}

void BM_CompareCloud(benchmark::State& state)
{
    const auto points = static_cast<std::uint64_t>(state.range(0)) * 1000000;
    const bool aligned = state.range(1) != 0;
    if (!headless::IsAvailable())
        return state.SkipWithError("no EGL display");
    cScratchRegistry registry;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zyldor_bench_comparecloud_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "userdata");
    ::setenv("XDG_DATA_HOME", (folder / "userdata").c_str(), 1);
    const std::filesystem::path scan = folder / "cylinder.e57";
    WriteCylinderScan(scan, points, aligned);
    if (DllRegisterServer() != S_OK)
        return state.SkipWithError("the add-in did not register");

    double first = 0, wider = 0, update = 0, narrower = 0, redraw = 0, ignored = 0;
    for (auto _ : state)
    {
        std::ostringstream out;
        cHostSession session(out, folder);
        for (const std::string& line :
             {std::string("load-addin ZDForSW.SwAddin"), std::string("answer ok 1020=1"), "import " + scan.string(),
              std::string("cylinder 0.05 0.1"), std::string("view-pixel 1 1")})
            if (!TimedSessionStep(session, line, ignored))
                return state.SkipWithError(("the session failed at " + line).c_str());
        if (!TimedSessionStep(session, "click Compare", first) ||
            !TimedSessionStep(session, "page set 18 0.07", wider) ||
            !TimedSessionStep(session, "page press 19", update) ||
            !TimedSessionStep(session, "page set 18 0.00005", narrower) ||
            !TimedSessionStep(session, "view-pixel 1 1", redraw) || !TimedSessionStep(session, "page ok", ignored))
            return state.SkipWithError("a Compare step failed");
        state.SetIterationTime(wider);
    }
    state.counters["first_s"] = first;
    state.counters["wider_s"] = wider;
    state.counters["update_s"] = update;
    state.counters["narrower_s"] = narrower;
    state.counters["redraw_s"] = redraw;
    state.counters["peak_MB"] = PeakResidentMegabytes();
    std::error_code kept;
    std::filesystem::remove_all(folder, kept);
}
BENCHMARK(BM_CompareCloud)
    ->ArgNames({"Mpoints", "aligned"})
    ->Args({5, 1})
    ->Args({20, 1})
    ->Args({5, 0})
    ->Args({20, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
} // namespace
