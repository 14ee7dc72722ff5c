// The Align Interactively page on two large scans as a user drives it, through the script session
// of `zyldor run` in the host stand-in: a wavy grid of 1 mm cells (10 M triangles, fewer with
// ZYLDOR_BENCH_TRIANGLES) imported twice from STL files in millimetres, the second copy lifted by
// 0.5 mm, the first drawn in a 320 x 240 front view. Timed apart (step 0 and step 1, each run on a
// session of its own): the page opened on the lifted copy ("click Align Interactively") and its
// Fine Alignment group expanded; the page is then cancelled. Beside them: the view's repaints in
// either step, the process's peak resident size and the scan file's size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "bench/gridmesh.h"
#include "bench/timedsessionstep.h"
#include "platform/host/application/csldworks.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/script/chostsession.h"
#include "platform/wgl/headlesssurface.h"
#include "tests/support/peakmemory.h"
#include "tests/support/scratchregistry.h"

extern "C" HRESULT DllRegisterServer();

namespace
{

std::uint64_t TriangleCount()
{
    const char* text = std::getenv("ZYLDOR_BENCH_TRIANGLES");
    return text ? std::strtoull(text, nullptr, 10) : 10000000;
}

// The wavy grid z = 5 sin(x / 37) cos(y / 23) + lift of about `triangles` triangles in 1 mm cells.
void WriteGrid(std::uint64_t triangles, float lift, const std::filesystem::path& path)
{
    const auto cells = unsigned(std::sqrt(double(triangles) / 2.0));
    cMesh mesh;
    BuildGridMesh(
        mesh, cells + 1,
        [lift](cMesh& m, unsigned i, unsigned j) {
            m.AddVertex(float(i), float(j), float(5.0 * std::sin(i / 37.0) * std::cos(j / 23.0)) + lift, false, -1.0f);
        },
        false);
    cSTLFile().ExportSTLFile(&mesh, path.wstring().c_str(), true, nullptr);
}

void BM_AlignToCADOpen(benchmark::State& state)
{
    if (!headless::IsAvailable())
        return state.SkipWithError("no EGL display");
    cScratchRegistry registry;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zyldor_bench_aligntocadopen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "userdata");
    ::setenv("XDG_DATA_HOME", (folder / "userdata").c_str(), 1);
    const std::uint64_t triangles = TriangleCount();
    WriteGrid(triangles, 0.0f, folder / "reference.stl");
    WriteGrid(triangles, 0.5f, folder / "moving.stl");
    if (DllRegisterServer() != S_OK)
        return state.SkipWithError("the add-in did not register");

    double open = 0, expand = 0, ignored = 0;
    unsigned openRepaints = 0, expandRepaints = 0;
    for (auto _ : state)
    {
        std::ostringstream out;
        cHostSession session(out, folder);
        for (const char* line :
             {"load-addin ZDForSW.SwAddin", "new part", "view-size 320 240", "view front", "answer-file reference.stl",
              "answer ok 1020=0 1036=0 1035=0", "click Import", "answer-file moving.stl",
              "answer ok 1020=0 1036=0 1035=0", "click Import", "view-pixel 1 1", "select moving"})
            if (!TimedSessionStep(session, line, ignored))
                return state.SkipWithError((std::string("the session failed at ") + line).c_str());
        cModelDoc* part = session.Application().ActiveDocument();
        if (!part)
            return state.SkipWithError("no part");
        const unsigned before = part->View().RepaintCount();
        if (!TimedSessionStep(session, "click \"Align Interactively\"", open))
            return state.SkipWithError("Align Interactively did not open");
        openRepaints = part->View().RepaintCount() - before;
        if (!TimedSessionStep(session, "page expand \"Fine Alignment\" on", expand))
            return state.SkipWithError("Fine Alignment did not expand");
        expandRepaints = part->View().RepaintCount() - before - openRepaints;
        if (!TimedSessionStep(session, "page cancel", ignored))
            return state.SkipWithError("the page did not close");
        state.SetIterationTime(state.range(0) == 0 ? open : expand);
    }
    state.counters["open_s"] = open;
    state.counters["expand_s"] = expand;
    state.counters["open_repaints"] = openRepaints;
    state.counters["expand_repaints"] = expandRepaints;
    state.counters["triangles"] = double(triangles);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["scan_file_MB"] = double(std::filesystem::file_size(folder / "moving.stl")) / 1e6;
    std::error_code kept;
    std::filesystem::remove_all(folder, kept);
}
// step 0 times the opening, step 1 the expanding (both run in either case).
BENCHMARK(BM_AlignToCADOpen)
    ->ArgName("step")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
