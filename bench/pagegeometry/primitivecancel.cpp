// How soon Extract Primitives acts on Cancel in a fit over a dense scan: a 45-degree countersink
// ring above its hole's wall, of 2000 x 2000 vertices (8 M triangles, every one selected), in
// metres with 0.004 mm of noise. The fit's progress cancels at its first poll after `cancel at`
// milliseconds (the argument); "latency_ms" is the time from that moment until the fit returns,
// "longest_poll_gap_ms" the longest the fit ran between two polls (the worst Cancel can wait) and
// "longest_still_ms" the longest its percentage stood still, both in a fit that runs to its end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "bench/gridmesh.h"
#include "pagegeometry/primitives/primitivefitting.h"

namespace
{
using tClock = std::chrono::steady_clock;
constexpr unsigned kGrid = 2000;
constexpr double kPi = std::numbers::pi;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

double MillisecondsBetween(tClock::time_point from, tClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Cancels at the first poll after `cancelAfter` ms (never when negative), and keeps the longest
// gaps between polls and between changes of the position.
class cTimingProgress : public cProcProgressNull
{
public:
    explicit cTimingProgress(double cancelAfter) : m_CancelAfter(cancelAfter) {}

    void SetPosition(double position) override
    {
        const tClock::time_point now = tClock::now();
        if (position != m_Position)
        {
            m_LongestStill = std::max(m_LongestStill, MillisecondsBetween(m_Moved, now));
            m_Position = position;
            m_Moved = now;
        }
    }
    int Poll() override
    {
        const tClock::time_point now = tClock::now();
        m_LongestGap = std::max(m_LongestGap, MillisecondsBetween(m_Polled, now));
        m_Polled = now;
        m_Cancelled = m_Cancelled || (m_CancelAfter >= 0 && MillisecondsBetween(m_Start, now) >= m_CancelAfter);
        return m_Cancelled ? PollCancelled : PollContinue;
    }
    bool IsCancelled() override { return m_Cancelled; }

    // Closes the gaps at the fit's end; answers the time from the moment Cancel was asked to the
    // end (0 where the fit ended before it).
    double Finish()
    {
        const tClock::time_point now = tClock::now();
        m_LongestGap = std::max(m_LongestGap, MillisecondsBetween(m_Polled, now));
        m_LongestStill = std::max(m_LongestStill, MillisecondsBetween(m_Moved, now));
        return m_CancelAfter >= 0 ? std::max(0.0, MillisecondsBetween(m_Start, now) - m_CancelAfter) : 0.0;
    }
    double LongestGap() const { return m_LongestGap; }
    double LongestStill() const { return m_LongestStill; }

private:
    double m_CancelAfter;
    tClock::time_point m_Start = tClock::now(), m_Polled = m_Start, m_Moved = m_Start;
    double m_Position = -1, m_LongestGap = 0, m_LongestStill = 0;
    bool m_Cancelled = false;
};

cMesh& CountersinkScan()
{
    static cMesh mesh;
    if (mesh.GetVertexCount() == 0)
    {
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 0.004);
        constexpr unsigned coneRows = kGrid / 3;
        BuildGridMesh(mesh, kGrid, [&](cMesh& m, unsigned i, unsigned j) {
            const double a = 2 * kPi * double(i) / (kGrid - 1);
            const double r = j < coneRows ? 5 + 4 * double(j) / (coneRows - 1) : 5;
            const double z = j < coneRows ? r : 5 - 20 * double(j - coneRows) / (kGrid - coneRows - 1);
            m.AddVertex(0.001 * (r * std::cos(a) + noise(random)), 0.001 * (r * std::sin(a) + noise(random)),
                        0.001 * (z + noise(random)), false, 0.0f);
        });
    }
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Select();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->Select();
    return mesh;
}

void BM_CancelDenseConeFit(benchmark::State& state)
{
    cMesh& mesh = CountersinkScan();
    const double cancelAt = double(state.range(0));
    double latency = 0, gap = 0, still = 0;
    for (auto _ : state)
    {
        cTimingProgress cancelling(cancelAt);
        FitConeToSelection(mesh, kUnset, kUnset, 1.0, nullptr, &cancelling);
        latency = std::max(latency, cancelling.Finish());
        cTimingProgress running(-1);
        FitConeToSelection(mesh, kUnset, kUnset, 1.0, nullptr, &running);
        running.Finish();
        gap = std::max(gap, running.LongestGap());
        still = std::max(still, running.LongestStill());
    }
    state.counters["latency_ms"] = latency;
    state.counters["longest_poll_gap_ms"] = gap;
    state.counters["longest_still_ms"] = still;
}
BENCHMARK(BM_CancelDenseConeFit)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
