// The mesh object's status refresh: every vertex twice and every triangle once, on a grid mesh of
// about two million triangles of which a tenth are hidden and a quarter selected.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"

namespace
{

std::unique_ptr<cMeshObject> MakeGridObject(unsigned side)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    mesh.Reserve(side * side, 2 * (side - 1) * (side - 1));
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x)
            mesh.AddVertex(float(x), float(y), 0.0f, false, 1e-5f);
    unsigned n = 0;
    for (unsigned y = 0; y + 1 < side; ++y)
        for (unsigned x = 0; x + 1 < side; ++x)
        {
            const unsigned v = y * side + x;
            for (cMeshTriangle* t :
                 {mesh.AddTriangle(v, v + 1, v + side), mesh.AddTriangle(v + 1, v + side + 1, v + side)})
            {
                t->flags = 0;
                if (n % 10 == 0)
                    t->flags |= cMeshTriangle::FlagHidden;
                if (n % 4 == 0)
                    t->flags |= cMeshTriangle::FlagSelected;
                ++n;
            }
        }
    return object;
}

void BM_UpdateStatus(benchmark::State& state)
{
    const auto object = MakeGridObject(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
    {
        object->InvalidateStatus();
        object->UpdateStatus();
        benchmark::DoNotOptimize(object->GetVisibleTriangleCount());
    }
    state.SetItemsProcessed(state.iterations() * object->GetMesh()->GetTriangleCount());
}
BENCHMARK(BM_UpdateStatus)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
