// Cross-sections of a scan-sized mesh: a closed sphere of about 2 M triangles cut by 100 parallel
// planes, in parallel and sequentially, and picking on the same mesh.

#include <benchmark/benchmark.h>

#include <memory>

#include "appkernel/core/mesh/cmesh.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/pickmeshvertex.h"
#include "tests/support/meshbuilders.h"

namespace
{
// A closed sphere of 2 * 1000 * (1000 - 1) triangles.
cMesh& Sphere()
{
    static std::unique_ptr<cMesh> mesh = [] {
        auto m = std::make_unique<cMesh>();
        meshtest::BuildSphere(*m, 1000, 1000);
        m->FinishMesh(false);
        return m;
    }();
    return *mesh;
}

// 100 planes tilted a little off the z axis, evenly spaced through the sphere.
void CutHundredPlanes(benchmark::State& state, bool parallel)
{
    cMesh& mesh = Sphere();
    tVector3d normal(0.1, 0.05, 1.0);
    normal.Normalize();
    std::size_t points = 0;
    for (auto _ : state)
    {
        cMeshPlaneSection section;
        points = 0;
        for (int k = 0; k < 100; ++k)
        {
            tMatrix34d frame;
            frame.SetFrame(normal.Scale(-0.99 + 1.98 * k / 99.0), tVector3f(normal.x, normal.y, normal.z),
                           tVector3f(0.0f, 1.0f, 0.0f));
            tSectionPolylineCollection out;
            section.Compute(parallel, &mesh, frame, &out, 0, 1e-5f, 0.0);
            for (const auto& p : out)
                points += p.GetCount();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
    state.counters["section points"] = static_cast<double>(points);
}

void BM_SectionHundredPlanesParallel(benchmark::State& state) { CutHundredPlanes(state, true); }
void BM_SectionHundredPlanesSequential(benchmark::State& state) { CutHundredPlanes(state, false); }
BENCHMARK(BM_SectionHundredPlanesParallel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SectionHundredPlanesSequential)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PickMeshVertex(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    tVertex<float> result;
    for (auto _ : state)
    {
        PickMeshVertex(result, mesh, 0.1f, 0.2f, tMatrix34d(), tVector3f(), 2.0, 2.0, true, nullptr);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PickMeshVertex)->Unit(benchmark::kMillisecond);
} // namespace
