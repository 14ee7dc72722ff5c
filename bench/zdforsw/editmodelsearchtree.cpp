// The Edit Model page's search tree over its scans: the background build for 2 M and 10 M
// triangles, and how long the user-interface thread waits when a snap (or any other user of the
// tree) comes at once after the activation started the build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"
#include "zdforsw/pages/cpmpeditmodelpage.h"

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

} // namespace

BENCHMARK_MAIN();
