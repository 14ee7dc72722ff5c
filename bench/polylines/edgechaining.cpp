// The undirected walk over many short chains, as an outline bucket of a noisy scan gives them:
// n chains of two edges that point at each other, so every chain needs the lookup of arriving
// edges. One lookup serves the whole run; the time per chain stays flat as n grows.

#include <benchmark/benchmark.h>

#include "polylines/edgechaining.h"
#include "polylines/polylineoperations.h"

namespace
{
void BM_ChainTwoEdgeChains(benchmark::State& state)
{
    const auto chains = static_cast<std::uint32_t>(state.range(0));
    cPointCloud points;
    for (std::uint32_t i = 0; i < 3 * chains; ++i)
        points.AddVertex(float(i % 1000), float(i / 1000), 0.0f, false, 0.0f);
    const tMatrix34d identity;
    std::size_t polylines = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        cEdgeCollection edges;
        for (std::uint32_t k = 0; k < chains; ++k)
        {
            edges.AddEdge(3 * k, 3 * k + 1);
            edges.AddEdge(3 * k + 2, 3 * k + 1);
        }
        state.ResumeTiming();
        cArrivingEdges arriving(edges);
        tPolyline<tVertex<float>> chain;
        polylines = 0;
        while (ChainUndirectedEdges(edges, points, chain, identity, &arriving))
        {
            ++polylines;
            ClearPolyline(chain);
        }
        benchmark::DoNotOptimize(polylines);
    }
    state.counters["polylines"] = static_cast<double>(polylines);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChainTwoEdgeChains)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace
