// The refit of a cage to target points on a cage of 5041 faces (a 71 x 71 grid of 1 mm quads,
// in metres, bent into a dome), its passes run until every target is within 1e-6 of its limit
// point: every vertex aimed at a dome 0.5 mm higher with a 0.05 mm ripple, as Automatic Surfacing
// aims the cage at the scan, and one row of vertices moved 10 mm, as Align moves it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/subd/cagebuilders.h"

namespace
{
constexpr int Cells = 71;
constexpr double Tolerance = 1e-6;

double DomeHeight(double x, double y) { return 0.02 - 2.0 * (x * x + y * y); }

void BuildDome(ST_CSubDSurface& s, std::vector<cSubDVertex*>& v)
{
    v = BuildGrid(s, Cells, Cells);
    for (cSubDVertex* p : v)
    {
        const double x = (p->m_point.x - Cells * 0.5) * 0.001;
        const double y = (p->m_point.y - Cells * 0.5) * 0.001;
        p->m_point.SetPosition(tVector3f(tVector3d(x, y, DomeHeight(x, y))));
    }
    s.Update(1, false, false, false);
}

// Argument: 0 every vertex aimed at the raised, rippled dome; 1 the middle row moved 10 mm.
void BM_FitToTargetPoints(benchmark::State& state)
{
    double gap = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        cTestSubDSurface s;
        std::vector<cSubDVertex*> v;
        BuildDome(s, v);
        std::vector<stFitTarget> group;
        if (state.range(0) == 0)
            for (std::size_t i = 0; i < v.size(); ++i)
            {
                const tVector3f limit = v[i]->m_limitPoint.GetPosition();
                const double ripple = 0.00005 * std::sin(double(i) * 0.7);
                group.push_back({v[i], limit + tVector3f(0.0f, 0.0f, float(0.0005 + ripple)), 0});
            }
        else
            for (int i = 0; i <= Cells; ++i)
            {
                cSubDVertex* p = v[std::size_t(Cells / 2 * (Cells + 1) + i)];
                group.push_back({p, p->m_limitPoint.GetPosition() + tVector3f(0.0f, 0.01f, 0.0f), 0});
            }
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.FitToTargetPoints({group}, 1, Tolerance));
        state.PauseTiming();
        gap = 0.0;
        for (const stFitTarget& t : group)
            gap = std::max(gap, tVector3d(t.vertex->m_limitPoint.GetPosition() - t.target).Length());
        state.ResumeTiming();
    }
    state.counters["largest gap um"] = gap * 1e6;
}
BENCHMARK(BM_FitToTargetPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
