// Closest-point queries through FindClosestPointOnMesh on a 1 M-triangle scan: a million points
// near the surface, in the scan's order, on all cores.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "tests/support/meshbuilders.h"

namespace
{
// About a million triangles (707 x 708 ring quads) and a million queries near the surface, in
// the scan's order.
cMesh& MillionTriangles()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildBumpySphere(*m, 708, 708);
        return m;
    }();
    return *mesh;
}

void BM_ClosestPointQueries(benchmark::State& state)
{
    cMesh& mesh = MillionTriangles();
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    const cMeshSearchTree::tOctree& octree = evaluator.GetTree().GetOctree();

    std::mt19937 random(9);
    std::normal_distribution<double> offset(0.0, 0.05);
    std::vector<tVector3f> queries(mesh.GetTriangleCount());
    for (unsigned i = 0; i < queries.size(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        queries[i] = tVector3f(tVector3d(t.GetCentroid()) + tVector3d(t.normal) * offset(random));
    }
    std::vector<double> distances(queries.size());
    for (auto _ : state)
    {
        ParallelFor(std::uint32_t(queries.size()), [&](std::uint32_t i) {
            double d = FLT_MAX;
            std::uint8_t region = 0;
            FindClosestPointOnMesh(octree, queries[i], d, region);
            distances[i] = d;
        });
        benchmark::DoNotOptimize(distances.data());
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
    state.counters["queries_per_s"] =
        benchmark::Counter(double(queries.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClosestPointQueries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
