// The Automatic Surface page's deviation map without the host: a 200 k-vertex preview (a cage's
// limit surface 0.02 mm off a sphere of radius 50 mm, points at random over it) coloured by its
// distance to the 2 M triangles of the scanned sphere, at the page's default zero range of
// 0.05 mm (search range 0.25 mm). Timed: the colouring over the dealt work lists, the scan's
// search tree built once. Beside it, Open3D's RaycastingScene build and distance query on the
// same triangles and points (Debian's /usr/bin/python3; skipped when absent), timed inside Python.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3dsigneddistance.h"
#include "zdforsw/pages/autosurface/autosurfacedeviation.h"

namespace
{
constexpr double kRadius = 0.05;
constexpr unsigned kPreviewVertices = 200000;
constexpr double kZeroRange = 5e-05;

// 1000 rings of 1000: 1,998,000 triangles, radius 50 mm.
cMesh& ScanSphere()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildSphere(*m, 1000, 1000);
        m->Scale(float(kRadius));
        m->FinishMesh(true);
        return m;
    }();
    return *mesh;
}

const std::vector<tVector3f>& PreviewPoints()
{
    static const std::vector<tVector3f> points = [] {
        std::mt19937 random(19);
        std::uniform_real_distribution<double> u(-1.0, 1.0), turn(0.0, 2 * std::numbers::pi);
        std::vector<tVector3f> p;
        p.reserve(kPreviewVertices);
        for (unsigned i = 0; i < kPreviewVertices; ++i)
        {
            const double z = u(random), a = turn(random), r = std::sqrt(1 - z * z), radius = kRadius + 2e-05;
            p.emplace_back(float(radius * r * std::cos(a)), float(radius * r * std::sin(a)), float(radius * z));
        }
        return p;
    }();
    return points;
}

cPointCloud& Preview()
{
    static cPointCloud* cloud = [] {
        auto* c = new cPointCloud;
        for (const tVector3f& p : PreviewPoints())
            c->AddVertex(p.x, p.y, p.z, false, 0.0f);
        return c;
    }();
    return *cloud;
}

void BM_AutoSurfaceDeviation(benchmark::State& state)
{
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(ScanSphere(), cPointEvaluator::DefaultCellSize, false, cPointEvaluator::BackgroundMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
    const cInspectionColouring scale;
    cPointCloud& preview = Preview();
    unsigned grey = 0;
    for (auto _ : state)
    {
        const std::vector<DeviationChunk> lists =
            ColourByScanDeviation(preview, evaluator, scale, kZeroRange, kDeviationRangeFactor, ProcessorCount);
        benchmark::DoNotOptimize(lists.data());
    }
    for (unsigned i = 0; i < preview.GetVertexCount(); ++i)
        grey += preview.GetVertex(i)->red == 75 && preview.GetVertex(i)->green == 75;
    state.counters["scan_triangles"] = ScanSphere().GetTriangleCount();
    state.counters["preview_vertices"] = preview.GetVertexCount();
    state.counters["out_of_range"] = grey;
}
BENCHMARK(BM_AutoSurfaceDeviation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Open3DDistance(benchmark::State& state)
{
    if (!benchpeers::Open3DPython())
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    for (auto _ : state)
    {
        double build = 0, query = 0;
        if (!benchpeers::RunOpen3DSignedDistance(ScanSphere(), PreviewPoints(), build, query))
        {
            state.SkipWithError("the Open3D script failed");
            return;
        }
        state.SetIterationTime(query);
        state.counters["build_ms"] = build * 1000;
        state.counters["query_ms"] = query * 1000;
    }
}
BENCHMARK(BM_Open3DDistance)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace
