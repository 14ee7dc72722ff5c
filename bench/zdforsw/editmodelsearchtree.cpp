// The Edit Model page's search tree over its scans: the background build for 2 M and 10 M
// triangles, and how long the user-interface thread waits when a snap (or any other user of the
// tree) comes at once after the activation started the build. And the page's ray pick through
// the scan, which the snaps cast once per moved point: 50 view rays over the 2 M-triangle scan,
// triangle by triangle and through the built tree, beside Open3D's RaycastingScene casting the
// same rays (Debian's /usr/bin/python3; skipped when
// absent), its build timed apart.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3draycasting.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

// A bumpy closed scan of about `millions` million triangles, made once per size.
cMeshObject& Scan(int millions)
{
    static std::unique_ptr<cMeshObject> scans[11];
    std::unique_ptr<cMeshObject>& scan = scans[millions];
    if (!scan)
    {
        scan = std::make_unique<cMeshObject>(ProcessorCount);
        const unsigned rings = millions == 2 ? 1000 : 2236;
        meshtest::BuildBumpySphere(*scan->GetMesh(), rings, rings + 1);
        scan->GetMesh()->GetBoundingBox();
    }
    return *scan;
}

void BM_SearchTreeBuild(benchmark::State& state)
{
    cMesh& mesh = *Scan(static_cast<int>(state.range(0))).GetMesh();
    for (auto _ : state)
    {
        cMeshSearchTree tree;
        tree.GetMeshes().push_back(&mesh);
        tree.SwapFlag(false);
        CPMPEditModelPage::SearchTreeWorker(&tree);
        benchmark::DoNotOptimize(tree.GetOctree().GetRoot());
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_SearchTreeBuild)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// The activation's rebuild returns at once; the wait is that of the snap's GetReadySearchTree.
void BM_ActivationThenSnapWait(benchmark::State& state)
{
    cMeshObject& scan = Scan(static_cast<int>(state.range(0)));
    CComObject<CPMPEditModelPage> page;
    page.SetReferenceMeshes({{tMatrix34d(), &scan}});
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        page.RebuildSearchTree();
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(page.GetReadySearchTree());
        const auto ready = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ready - started).count());
        state.counters["rebuild_call_ms"] = std::chrono::duration<double, std::milli>(started - start).count();
    }
}
BENCHMARK(BM_ActivationThenSnapWait)->Arg(2)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Where the 50 rays go down -z through the scan: a 10 x 5 grid over the middle of the sphere.
std::vector<std::array<double, 2>> RayPoints()
{
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j)
            points.push_back({-4.5 + i, -2.0 + j});
    return points;
}

void BM_RayPick50Points(benchmark::State& state)
{
    cMeshObject& scan = Scan(2);
    CComObject<CPMPEditModelPage> page;
    page.SetReferenceMeshes({{tMatrix34d(), &scan}});
    if (state.range(0) != 0)
    {
        page.RebuildSearchTree();
        page.GetReadySearchTree();
    }
    const tVector3d towardsViewer(0.0, 0.0, 1.0);
    std::vector<tMatrix34d> frames;
    for (const auto& [x, y] : RayPoints())
    {
        tMatrix34d frame;
        BuildFrameFromDirection(frame, tVector3d(x, y, 0.0), towardsViewer,
                                tVector3f(GetLeastAlignedAxisVector(towardsViewer)));
        frame.Invert();
        frames.push_back(frame);
    }
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const tMatrix34d& frame : frames)
            hits += !IsUndefinedFloat(page.PickMeshAlongFrame(frame, nullptr).x);
    }
    state.counters["hits"] = hits;
    state.counters["triangles"] = scan.GetMesh()->GetTriangleCount();
}
// Before the page's search tree is built (every triangle tested) and through it.
BENCHMARK(BM_RayPick50Points)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open3DCastRays50Points(benchmark::State& state)
{
    std::vector<std::array<float, 6>> rays;
    for (const auto& [x, y] : RayPoints())
        rays.push_back({float(x), float(y), 100.0f, 0.0f, 0.0f, -1.0f});
    for (auto _ : state)
    {
        double build = -1, cast = -1;
        if (!benchpeers::RunOpen3DRaycast(*Scan(2).GetMesh(), rays, build, cast))
        {
            state.SkipWithError("python3-open3d is not installed or the run failed");
            break;
        }
        // The script answers the mean time of one ray.
        state.SetIterationTime(cast * double(rays.size()));
        state.counters["build_ms"] = build * 1e3;
    }
}
BENCHMARK(BM_Open3DCastRays50Points)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
