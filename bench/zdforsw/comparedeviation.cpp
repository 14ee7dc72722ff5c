// One Compare run without the host, at the sizes designers compare: ten million scan points (a
// noisy scan of a sphere of radius 50 mm, 0.3 mm of Gaussian noise, ring after ring as a scanner
// gives them) against the million triangles of the CAD sphere's host tessellation, at the page's
// default tolerance of 0.05 mm (search radius 0.25 mm, most points out of reach) and at 1 mm (every
// point finds its triangle). Timed apart: the reference mesh read from the body's tessellation
// (unwelded, as the page reads it), the evaluator's tree over it, and the colouring of the points
// over the rotation-dealt chunks; and a new tolerance coloured from the deviations kept. The
// process's peak resident size is reported beside them.
//
// Widening: the scan before alignment, far from its reference. A noisy scan of a cylinder of radius
// 50 mm and height 100 mm, ring after ring, lying across the designed cylinder (the host's
// tessellation of it, 2808 triangles, read as the page reads it), most points 5 to 50 mm off it: the
// first run at 0.05 mm finds nothing for them, and a tolerance of 70 mm (a radius of 0.35 m) must
// then find every point's triangle.
//
// Peer: Open3D's RaycastingScene build and compute_distance on the same triangles and points
// (Debian's /usr/bin/python3; skipped when absent), timed inside Python.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "bench/cylinderscan.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/comparedeviation.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/platform_host/hostarrays.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3dsigneddistance.h"
#include "tests/support/peakmemory.h"
#include "tests/zdforsw/tessellatedbody.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

namespace
{
constexpr double kRadius = 0.05;
constexpr unsigned kScanPoints = 10000000;

// 708 rings of 708: about a million triangles, radius 50 mm.
cMesh& CadSphere()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        meshtest::BuildSphere(*m, 708, 708);
        m->Scale(float(kRadius));
        m->FinishMesh(true);
        return m;
    }();
    return *mesh;
}

// The sphere as a host body of one face whose tessellation lists every triangle's corners.
CComPtr<IBody2> CadBody()
{
    static CComPtr<IBody2> body = [] {
        const cMesh& sphere = CadSphere();
        stFaceCoordinates face;
        face.values.reserve(9ull * sphere.GetTriangleCount());
        for (unsigned i = 0; i < sphere.GetTriangleCount(); ++i)
            for (const tVertex<float>* corner : sphere.GetTriangle(i)->corners)
                face.values.insert(face.values.end(), {corner->x, corner->y, corner->z});
        return CComPtr<IBody2>(MakeHostObject<cTessellatedBody>(std::vector{std::move(face)}).p);
    }();
    return body;
}

const std::vector<tVector3f>& ScanPoints()
{
    static const std::vector<tVector3f> points = meshtest::NoisySpherePoints(kScanPoints, 4000, kRadius, 0.0003);
    return points;
}

void BM_CompareReferenceMesh(benchmark::State& state)
{
    const CComPtr<IBody2> body = CadBody();
    unsigned triangles = 0;
    for (auto _ : state)
    {
        cMesh reference;
        AddBodyFacesToMesh(body, tMatrix34d(), reference, -1.0f, 1.0f);
        reference.FinishMesh(true);
        triangles = reference.GetTriangleCount();
    }
    state.counters["triangles"] = triangles;
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CompareReferenceMesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_CompareTree(benchmark::State& state)
{
    cMesh& reference = CadSphere();
    for (auto _ : state)
    {
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(reference, 0.0005f, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
    }
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CompareTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The searches of the page's first run over the points in document coordinates, dealt in
// rotation, then their colouring.
void BM_CompareColouring(benchmark::State& state)
{
    const double tolerance = double(state.range(0)) * 1e-6;
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(CadSphere(), 0.0005f, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
    const cInspectionColouring scale;
    std::vector<stCompareChunk> chunks;
    std::vector<stCompareColour> colours;
    std::uint64_t in = 0;
    for (auto _ : state)
    {
        cCompareDeviations deviations;
        deviations.Search(1, ScanPoints(), evaluator, kDeviationRangeFactor * tolerance, chunks, ProcessorCount);
        in = deviations.Colour(tolerance, kDeviationRangeFactor * tolerance, scale, colours);
        benchmark::DoNotOptimize(colours.data());
    }
    state.counters["in_tolerance_pct"] = colours.empty() ? 0.0 : double(in) * 100.0 / double(colours.size());
    state.counters["points"] = double(colours.size());
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CompareColouring)
    ->ArgName("tolerance_um")
    ->Arg(50)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A new tolerance on the same points: the kept deviations of a 1 mm run coloured at 0.5 mm.
void BM_CompareRecolouring(benchmark::State& state)
{
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(CadSphere(), 0.0005f, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
    const cInspectionColouring scale;
    std::vector<stCompareChunk> chunks;
    std::vector<stCompareColour> colours;
    cCompareDeviations deviations;
    deviations.Search(1, ScanPoints(), evaluator, kDeviationRangeFactor * 0.001, chunks, ProcessorCount);
    for (auto _ : state)
    {
        deviations.Colour(0.0005, kDeviationRangeFactor * 0.0005, scale, colours);
        benchmark::DoNotOptimize(colours.data());
    }
    state.counters["points"] = double(colours.size());
}
BENCHMARK(BM_CompareRecolouring)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The designed cylinder as the page reads a part's body: radius 50 mm, height 100 mm along z.
cMesh& CadCylinder()
{
    static cMesh* mesh = [] {
        const CComPtr<cModeler> modeler = MakeHostObject<cModeler>();
        stOwnedVariant dimensions({0, 0, 0, 0, 0, 1, cylinderscan::Radius, cylinderscan::Height});
        CComPtr<IDispatch> body;
        modeler->CreateBodyFromCyl(dimensions.v, &body);
        auto* m = new cMesh;
        AddBodyFacesToMesh(Query<IBody2>(body), tMatrix34d(), *m, -1.0f, 1.0f);
        m->FinishMesh(true);
        return m;
    }();
    return *mesh;
}

// The scan of the same cylinder across it.
std::vector<tVector3f> AcrossCylinderPoints(unsigned count)
{
    std::vector<tVector3f> points;
    points.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        points.emplace_back(cylinderscan::PointOf(i, count, false));
    return points;
}

// The scan sizes of the widening case, one timed run each.
void WideningSizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("Mpoints")->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

void BM_CompareWidening(benchmark::State& state)
{
    const std::vector<tVector3f> points = AcrossCylinderPoints(unsigned(state.range(0)) * 1000000);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(CadCylinder(), 0.0005f, false, 10);
    evaluator.GetTree().SwapFlag(true);
    const cInspectionColouring scale;
    std::vector<stCompareChunk> chunks;
    std::vector<stCompareColour> colours;
    double first = 0;
    std::uint64_t in = 0;
    for (auto _ : state)
    {
        cCompareDeviations deviations;
        const auto start = std::chrono::steady_clock::now();
        deviations.Search(1, points, evaluator, kDeviationRangeFactor * 0.00005, chunks, ProcessorCount);
        const auto between = std::chrono::steady_clock::now();
        deviations.Search(1, points, evaluator, kDeviationRangeFactor * 0.07, chunks, ProcessorCount);
        const auto end = std::chrono::steady_clock::now();
        in = deviations.Colour(0.07, kDeviationRangeFactor * 0.07, scale, colours);
        first = std::chrono::duration<double>(between - start).count();
        state.SetIterationTime(std::chrono::duration<double>(end - between).count());
    }
    state.counters["first_ms"] = first * 1000;
    state.counters["in_tolerance_pct"] = double(in) * 100.0 / double(points.size());
    state.counters["triangles"] = CadCylinder().GetTriangleCount();
    state.counters["peak_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CompareWidening)->Apply(WideningSizes);

// The peer on the widening case: every point's distance without a bound.
void BM_Open3DWidening(benchmark::State& state)
{
    if (!benchpeers::Open3DPython())
        return state.SkipWithError("python3-open3d is not installed");
    const std::vector<tVector3f> points = AcrossCylinderPoints(unsigned(state.range(0)) * 1000000);
    for (auto _ : state)
    {
        double build = 0, query = 0;
        if (!benchpeers::RunOpen3DSignedDistance(CadCylinder(), points, build, query, "compute_distance"))
            return state.SkipWithError("the Open3D script failed");
        state.SetIterationTime(query);
        state.counters["build_ms"] = build * 1000;
    }
}
BENCHMARK(BM_Open3DWidening)->Apply(WideningSizes);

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
        if (!benchpeers::RunOpen3DSignedDistance(CadSphere(), ScanPoints(), build, query, "compute_distance"))
        {
            state.SkipWithError("the Open3D script failed");
            return;
        }
        state.SetIterationTime(build + query);
        state.counters["build_ms"] = build * 1000;
        state.counters["query_ms"] = query * 1000;
    }
}
BENCHMARK(BM_Open3DDistance)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
} // namespace
