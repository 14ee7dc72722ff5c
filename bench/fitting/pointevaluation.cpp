// The point evaluator on a 2-million-triangle scan: the tree build and signed distances of 10
// million points, side by side with Open3D's RaycastingScene.compute_signed_distance on the same
// data when Debian's python3-open3d is installed (skipped otherwise); and the best fit of 3000
// points of a scan moved by 2 mm and 1 degree.
//
// On a shared machine, run it as `taskset -c 0-3 bench_pointevaluation` to compare both sides on
// the same few cores: the Open3D script inherits the CPU set, and both thread pools size themselves
// from it.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cbestfittocad.h"
#include "tests/support/benchpeers.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3dsigneddistance.h"

namespace
{
constexpr unsigned kQueryCount = 10000000;

// Points spread through the volume of a closed part, or taken in random order, are not what the
// evaluator serves: near the centre of a sphere every face is about equally near, and random order
// makes every query a row of cache misses.

// 999 x 1001 ring quads: about 2 million triangles.
cMesh& LargeScan()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildBumpySphere(*m, 1000, 1001);
        return m;
    }();
    return *mesh;
}

// Scan-like queries: points on the triangles, taken in the mesh's order as a scan's vertices come,
// moved off the surface by Gaussian noise of 0.01 along the face normal.
const std::vector<tVector3f>& QueryPoints()
{
    static const std::vector<tVector3f> points = [] {
        cMesh& mesh = LargeScan();
        std::mt19937 random(3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::normal_distribution<double> offset(0.0, 0.01);
        std::vector<tVector3f> p(kQueryCount);
        const std::uint64_t triangles = mesh.GetTriangleCount();
        for (std::uint64_t i = 0; i < kQueryCount; ++i)
        {
            const cMeshTriangle& t = *mesh.GetTriangle(static_cast<unsigned>(i * triangles / kQueryCount));
            double u = unit(random), v = unit(random);
            if (u + v > 1)
            {
                u = 1 - u;
                v = 1 - v;
            }
            const tVector3d a(t.corners[0]->GetPosition()), b(t.corners[1]->GetPosition()),
                c(t.corners[2]->GetPosition());
            p[i] = tVector3f(a + (b - a) * u + (c - a) * v + tVector3d(t.normal) * offset(random));
        }
        return p;
    }();
    return points;
}

void BM_EvaluatorBuild(benchmark::State& state)
{
    cMesh& mesh = LargeScan();
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    for (auto _ : state)
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    state.counters["triangles"] = mesh.GetTriangleCount();
    const cMeshSearchTree::tOctree& octree = evaluator.GetTree().GetOctree();
    state.counters["nodes"] = octree.GetNodeCount();
    double entries = 0;
    for (unsigned k = 0; k < cMeshSearchTree::tOctree::PoolCount; ++k)
        for (unsigned i = 0; i < octree.GetPool(k).GetCount(); ++i)
            entries += double(octree.GetPool(k)[i].bucket.size());
    state.counters["entries"] = entries;
}
BENCHMARK(BM_EvaluatorBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EvaluatorSignedDistances(benchmark::State& state)
{
    cMesh& mesh = LargeScan();
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    const std::vector<tVector3f>& points = QueryPoints();
    std::vector<double> distances(points.size());
    for (auto _ : state)
    {
        evaluator.ComputeSignedDistances(points, distances);
        benchmark::DoNotOptimize(distances.data());
    }
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_EvaluatorSignedDistances)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Open3DSignedDistances(benchmark::State& state)
{
    if (!benchpeers::Open3DPython())
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    for (auto _ : state)
    {
        double build = 0, query = 0;
        if (!benchpeers::RunOpen3DSignedDistance(LargeScan(), QueryPoints(), build, query))
        {
            state.SkipWithError("the Open3D script failed");
            return;
        }
        state.SetIterationTime(build + query);
        state.counters["build_ms"] = build * 1000;
        state.counters["query_ms"] = query * 1000;
    }
}
BENCHMARK(BM_Open3DSignedDistances)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The best fit as the alignment page runs it: 3000 points of a 120k-triangle scan against a
// 500k-triangle reference, the scan moved by 2 mm and 1 degree.
void BM_BestFit3000Points(benchmark::State& state)
{
    cMesh reference;
    meshtest::BuildBumpySphere(reference, 500, 500);
    cMesh original;
    meshtest::BuildBumpySphere(original, 245, 245);
    tMatrix34d moved;
    moved.RotateAxisAngle(std::numbers::pi / 180.0, tVector3d(0, 0, 1));
    moved.SetTranslation(1.2, -1.6, 0.0);
    unsigned evaluations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        cMesh scan(original);
        scan.TransformVertices(moved);
        state.ResumeTiming();
        cBestFitToCAD fit(&reference, {}, {&scan});
        cProcProgressNull progress;
        tMatrix34d pose;
        fit.Run(pose, cBestFitToCAD::DefaultMaxPoints, 5.0f, cBestFitToCAD::DefaultCellSize,
                static_cast<int>(std::max(2u, ProcessorCount)), progress, nullptr);
        evaluations = fit.GetEvaluationCount();
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_BestFit3000Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
} // namespace
