// The Edit Model page's edit history on a cage of about 20 k faces: the time of 50 snapshots (one
// full cage copy each, as every edit makes one) and the heap they hold, and an undo with its redo
// snapshot. The heap is read from the allocator before and after, so it counts what the snapshots
// really keep (element lists, links, symmetry data), not an estimate.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/pages/editmodel/cedithistory.h"

namespace
{

constexpr int kColumns = 142, kRows = 141; // 20 022 faces, 20 306 vertices
constexpr int kSnapshots = cEditHistory::kDefaultLimit;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

ZD_SubDSurface& Cage()
{
    static ZD_SubDSurface cage;
    if (cage.GetFaces().GetCount() == 0)
        BuildGrid(cage, kColumns, kRows);
    return cage;
}

void BM_FiftySnapshots(benchmark::State& state)
{
    ZD_SubDSurface& cage = Cage();
    double bytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto history = std::make_unique<cEditHistory>();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        for (int i = 0; i < kSnapshots; ++i)
            history->Push(&cage);
        state.PauseTiming();
        bytes = double(HeapInUse() - before);
        benchmark::DoNotOptimize(history->GetUndoCount());
        history.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(cage.GetFaces().GetCount());
    state.counters["MiB_held"] = bytes / (1024.0 * 1024.0);
    state.counters["KiB_per_snapshot"] = bytes / 1024.0 / kSnapshots;
    state.counters["snapshots_per_s"] =
        benchmark::Counter(double(kSnapshots), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FiftySnapshots)->Unit(benchmark::kMillisecond);

// An undo: the current cage saved for redo, the snapshot copied back, the mirrored half rebuilt.
void BM_UndoRedo(benchmark::State& state)
{
    ZD_SubDSurface& cage = Cage();
    cEditHistory history;
    history.Push(&cage);
    for (auto _ : state)
    {
        history.Undo(&cage);
        history.Redo(&cage);
    }
    state.counters["faces"] = double(cage.GetFaces().GetCount());
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

} // namespace
