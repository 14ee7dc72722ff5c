// The document scene's display bounding box over a mesh of about ten million triangles (a tenth
// of them hidden): the parallel loop over the processor ranges beside the same ranges run one
// after another on the calling thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/document/cscene.h"

namespace
{

constexpr unsigned kSide = 2237; // 2 * 2236^2 = 9 999 392 triangles

cScene& GridScene()
{
    static const std::unique_ptr<cScene> scene = [] {
        auto made = std::make_unique<cScene>(nullptr);
        auto* object = new cMeshObject(ProcessorCount);
        cMesh& mesh = *object->GetMesh();
        mesh.Reserve(kSide * kSide, 2 * (kSide - 1) * (kSide - 1));
        for (unsigned y = 0; y < kSide; ++y)
            for (unsigned x = 0; x < kSide; ++x)
                mesh.AddVertex(float(x), float(y), 0.001f * float((x * 7 + y * 13) % 100), false, 1e-5f);
        unsigned n = 0;
        for (unsigned y = 0; y + 1 < kSide; ++y)
            for (unsigned x = 0; x + 1 < kSide; ++x)
            {
                const unsigned v = y * kSide + x;
                for (cMeshTriangle* t :
                     {mesh.AddTriangle(v, v + 1, v + kSide), mesh.AddTriangle(v + 1, v + kSide + 1, v + kSide)})
                    t->flags = n++ % 10 == 0 ? cMeshTriangle::FlagHidden : 0;
            }
        made->AddObject(object);
        return made;
    }();
    return *scene;
}

void BM_DisplayBox(benchmark::State& state)
{
    cScene& scene = GridScene();
    const cParallelWorkerLimit limit(static_cast<unsigned>(state.range(0)));
    tAlignedBBox<float> box;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.ComputeDisplayBoundingBox(box));
    state.SetItemsProcessed(state.iterations() * 2 * (kSide - 1) * (kSide - 1));
}
// 1: one worker; 0: every core.
BENCHMARK(BM_DisplayBox)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
