// The boundary extraordinary repair on a remesher-sized cage: an n x n grid whose top row has
// every other face missing, so that each notch leaves two boundary vertices of valence four at
// the far end of the vertex list. Every repair rescans the list from its head, which this layout
// makes as long as it can be; the whole pass must stay well below a second at n = 300.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/subd/cagebuilders.h"

namespace
{
void BuildNotchedGrid(ST_CSubDSurface& s, int n)
{
    std::vector<cSubDVertex*> v;
    v.reserve(std::size_t(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.push_back(AddPoint(s, float(i), float(j), 0.0f));
    const int w = n + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (j + 1 < n || i % 2 == 0)
                AddFace(s, v, j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i);
    s.RemoveOrphans();
}

void BM_RepairExtraordinaries(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::uint32_t faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto s = std::make_unique<cTestSubDSurface>();
        BuildNotchedGrid(*s, n);
        state.ResumeTiming();
        s->RepairExtraordinaries(false);
        faces = s->GetFaces().GetCount();
        benchmark::DoNotOptimize(faces);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
    state.counters["repairs"] = double(n / 2);
}
BENCHMARK(BM_RepairExtraordinaries)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
} // namespace
