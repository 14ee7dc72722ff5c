// Repainting a part of many edged bodies as a user's view does, through the script session of
// `zyldor run`: a 20 x 20 grid of cylinders (800 circular edges of about 63 segments each) in an
// 800 x 600 isometric view, each repaint ("view-pixel") timed on its own. Beside it: the count of
// edges.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench/timedsessionstep.h"
#include "platform/host/script/chostsession.h"
#include "platform/wgl/headlesssurface.h"

namespace
{

void BM_BodyEdgeFrame(benchmark::State& state)
{
    if (!headless::IsAvailable())
        return state.SkipWithError("no EGL display");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zyldor_bench_bodyedgeframes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ostringstream out;
    cHostSession session(out, folder);
    double seconds = 0;
    const auto run = [&](const std::string& line) { return TimedSessionStep(session, line, seconds); };
    bool made = run("new part") && run("view-size 800 600");
    constexpr int kSide = 20;
    for (int i = 0; i < kSide && made; ++i)
        for (int j = 0; j < kSide && made; ++j)
        {
            char line[96];
            std::snprintf(line, sizeof line, "cylinder 0.002 0.005 %.3f %.3f 0", 0.005 * i, 0.005 * j);
            made = run(line);
        }
    // The first repaint also meshes the bodies.
    if (!made || !run("view isometric") || !run("view zoom-to-fit") || !run("view-pixel 1 1"))
        return state.SkipWithError("the session failed");
    for (auto _ : state)
    {
        if (!run("view-pixel 1 1"))
            return state.SkipWithError("the repaint failed");
        state.SetIterationTime(seconds);
    }
    state.counters["edges"] = 2 * kSide * kSide;
    std::error_code kept;
    std::filesystem::remove_all(folder, kept);
}
BENCHMARK(BM_BodyEdgeFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
