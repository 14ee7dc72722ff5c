// Bulk growth of the chunked containers: reserving room for 1 M and 10 M vertices and triangles
// (what the mesh importers do first), with all workers and with one, and growth by a few chunks
// at a time to place the size from which filling the new chunks in parallel pays.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/containers/carrayvertexcontainer.h"
#include "appkernel/core/containers/tchunktable.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
// Reserves range(0) million records, range(1) workers (0 = all); freeing is not timed.
template <typename tContainer>
void ReserveRecords(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0) * 1000000);
    cParallelWorkerLimit limit(static_cast<unsigned>(state.range(1)));
    for (auto _ : state)
    {
        tContainer c;
        if (!c.Reserve(n))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(c.GetCapacity());
        state.PauseTiming();
        c.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReserveVertices(benchmark::State& state) { ReserveRecords<cArrayVertexContainer>(state); }
void BM_ReserveTriangles(benchmark::State& state) { ReserveRecords<cArrayTriangleContainer>(state); }

// Grows a table by range(0) chunks on top of one existing chunk, range(1) workers.
template <typename tChunks, bool ZeroFill>
void GrowChunks(benchmark::State& state)
{
    const auto chunks = static_cast<std::uint32_t>(state.range(0));
    cParallelWorkerLimit limit(static_cast<unsigned>(state.range(1)));
    for (auto _ : state)
    {
        state.PauseTiming();
        tChunks table;
        table.Resize(1);
        state.ResumeTiming();
        if (!table.Resize((chunks + 1) * tChunks::ElementsPerChunk, ZeroFill))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(table.GetTable());
        state.PauseTiming();
        table.Free();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * chunks * tChunks::ElementsPerChunk);
}

// Chunks of 1.1 MB of triangle records.
void BM_GrowTriangleChunks(benchmark::State& state) { GrowChunks<cArrayTriangleContainer::tChunks, false>(state); }
// Chunks of 64 KB of zero-filled pointers (the region growing's work lists).
void BM_GrowPointerChunks(benchmark::State& state) { GrowChunks<tChunkTable<void*, 13>, true>(state); }
} // namespace

// Arguments: millions of records, workers (0 = all cores, 1 = the calling thread only).
BENCHMARK(BM_ReserveVertices)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReserveTriangles)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: chunks added, workers.
BENCHMARK(BM_GrowTriangleChunks)
    ->ArgsProduct({{1, 2, 3, 4, 6, 8, 16}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_GrowPointerChunks)
    ->ArgsProduct({{4, 8, 16, 32, 64, 128}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
