// Building and rebuilding SubD cages at sizes the automatic freeform creation and symmetric edits
// meet: a grid of about 1 M quads added face by face, the mirror bracket (remove the mirrored half,
// regenerate it) on a symmetric cage, and the orphan sweep after a large part of a cage lost its
// faces. All of them must stay linear in the cage size.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/subd/cagebuilders.h"

namespace
{
void BM_BuildGridFaceByFace(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        cTestSubDSurface s;
        BuildGrid(s, n, n);
        benchmark::DoNotOptimize(s.GetFaces().GetCount());
    }
    state.counters["faces"] = double(n) * n;
    state.SetItemsProcessed(state.iterations() * std::int64_t(n) * n);
}
BENCHMARK(BM_BuildGridFaceByFace)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A grid on x <= 0 whose right column lies on the plane x = 0, mirrored.
void BM_MirrorBracket(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, n, n);
    tMatrix34d shift;
    shift.SetTranslation(-double(n), 0.0, 0.0);
    s.Transform(shift);
    for (int j = 0; j <= n; ++j)
        v[std::size_t(j) * (n + 1) + n]->SetOnSymmetryPlane();
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    for (auto _ : state)
    {
        s.RebuildMirroredHalf();
        benchmark::DoNotOptimize(s.GetFaces().GetCount());
    }
    state.counters["faces"] = double(s.GetFaces().GetCount());
}
BENCHMARK(BM_MirrorBracket)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Half the faces of a grid detached, then the sweep of their edges and vertices.
void BM_RemoveOrphans(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto s = std::make_unique<cTestSubDSurface>();
        BuildGrid(*s, n, n);
        for (cSubDFace* f : s->GetFaces().Snapshot())
        {
            if (f->m_edges[0]->m_vertex[0]->m_point.y < n / 2)
            {
                f->Detach();
                s->GetFaces().Remove(f);
            }
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(s->RemoveOrphans());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(n) * n;
}
BENCHMARK(BM_RemoveOrphans)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace
