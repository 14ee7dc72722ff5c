#pragma once
// What the two fake remeshers share: a "remeshing" that lays a grid of about the asked number of
// quads over the middle 70 % of the input's extent in x and y and drops every grid node onto the
// input vertex nearest to it in x and y (a height-field scan such as a dome gets a quad cage lying
// on it), the failure modes the tests ask for through the environment, and the log of what the
// program was given.
//
// ZYLDOR_FAKE_REMESHER_MODE: empty to remesh; "hang" never ends, nor does the helper process it
// starts; "crash" dies of SIGSEGV; "fail" exits with 3 writing
// nothing; "noresult" exits with 0 writing nothing; "triangles" writes triangles only; "nochunk"
// (.exm) leaves out the face starts; "oversize" (.exm) gives the vertex chunk more bytes than its
// count; "slow" reports progress 0.8 and waits a second before writing; "nan" gives the first
// node a NaN height; "pillow" writes only the first quad and the same quad turned over (a closed
// surface of two faces whose every vertex has two edges).
// ZYLDOR_FAKE_REMESHER_LOG: a file to which the program appends its arguments, one a line.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fake
{
struct stGrid
{
    std::vector<float> positions;     // 3 per node
    std::vector<std::uint32_t> quads; // 4 per quad, counter-clockwise seen from +z
};

inline std::string Mode()
{
    const char* mode = std::getenv("ZYLDOR_FAKE_REMESHER_MODE");
    return mode ? mode : "";
}

inline void LogArguments(int argc, char** argv)
{
    const char* log = std::getenv("ZYLDOR_FAKE_REMESHER_LOG");
    if (!log)
        return;
    std::ofstream out(log, std::ios::app | std::ios::binary);
    for (int i = 0; i < argc; ++i)
        out << argv[i] << '\n';
}

inline stGrid MakeGrid(const std::vector<float>& input, long long quadCount)
{
    stGrid grid;
    const std::size_t n = input.size() / 3;
    if (n == 0)
        return grid;
    float lo[2] = {input[0], input[1]}, hi[2] = {input[0], input[1]};
    for (std::size_t i = 0; i < n; ++i)
        for (int a = 0; a < 2; ++a)
        {
            lo[a] = std::fmin(lo[a], input[3 * i + a]);
            hi[a] = std::fmax(hi[a], input[3 * i + a]);
        }
    // Buckets over x and y, so each node looks at a few hundred vertices rather than all.
    const int cells = std::max(1, int(std::sqrt(double(n) / 8.0)));
    const auto cellOf = [&](float v, int a) {
        const float w = hi[a] - lo[a];
        return w > 0 ? std::min(cells - 1, std::max(0, int((v - lo[a]) / w * float(cells)))) : 0;
    };
    std::vector<std::vector<std::uint32_t>> buckets(std::size_t(cells) * std::size_t(cells));
    for (std::size_t i = 0; i < n; ++i)
        buckets[std::size_t(cellOf(input[3 * i + 1], 1)) * cells + std::size_t(cellOf(input[3 * i], 0))].push_back(
            std::uint32_t(i));
    const long long side = std::max(1LL, std::llround(std::sqrt(double(std::max(1LL, quadCount)))));
    for (long long j = 0; j <= side; ++j)
        for (long long i = 0; i <= side; ++i)
        {
            const float x = lo[0] + (hi[0] - lo[0]) * (0.15f + 0.7f * float(i) / float(side));
            const float y = lo[1] + (hi[1] - lo[1]) * (0.15f + 0.7f * float(j) / float(side));
            const int cx = cellOf(x, 0), cy = cellOf(y, 1);
            double best = HUGE_VAL;
            std::uint32_t nearest = 0;
            for (int ring = 0; ring < cells && best == HUGE_VAL; ++ring)
                for (int by = std::max(0, cy - ring - 1); by <= std::min(cells - 1, cy + ring + 1); ++by)
                    for (int bx = std::max(0, cx - ring - 1); bx <= std::min(cells - 1, cx + ring + 1); ++bx)
                        for (std::uint32_t v : buckets[std::size_t(by) * cells + std::size_t(bx)])
                        {
                            const double dx = input[3 * v] - x, dy = input[3 * v + 1] - y;
                            if (dx * dx + dy * dy < best)
                            {
                                best = dx * dx + dy * dy;
                                nearest = v;
                            }
                        }
            grid.positions.insert(grid.positions.end(), {x, y, input[3 * nearest + 2]});
        }
    const auto node = [side](long long i, long long j) { return std::uint32_t(j * (side + 1) + i); };
    for (long long j = 0; j < side; ++j)
        for (long long i = 0; i < side; ++i)
            grid.quads.insert(grid.quads.end(), {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
    return grid;
}

// The grid as the shape modes ask for it.
inline void ApplyShapeMode(stGrid& grid, const std::string& mode)
{
    if (mode == "nan" && !grid.positions.empty())
        grid.positions[2] = std::nanf("");
    if (mode == "pillow" && grid.quads.size() >= 4)
    {
        const std::vector<std::uint32_t> q(grid.quads.begin(), grid.quads.begin() + 4);
        grid.quads = {q[0], q[1], q[2], q[3], q[3], q[2], q[1], q[0]};
    }
}

inline void HangIfAsked()
{
    // The default action, not a sanitizer's handler, so that the process dies by the signal.
    if (Mode() == "crash")
    {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (Mode() != "hang")
        return;
    // A remesher that started a helper of its own: a cancel has to stop both.
    fork();
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
} // namespace fake
