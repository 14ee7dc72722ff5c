// Cross-sections of a scan-sized mesh: a closed sphere of about 2 M triangles cut by 100 parallel
// planes, in parallel and sequentially, and picking on the same mesh.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "appkernel/core/cmesh.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/meshpicking.h"

namespace
{
// rings x segments sphere: 2 * segments * (rings - 1) triangles.
cMesh& Sphere()
{
    static std::unique_ptr<cMesh> mesh = [] {
        constexpr unsigned rings = 1000, segments = 1000;
        auto m = std::make_unique<cMesh>();
        const double pi = std::numbers::pi;
        m->Reserve(2 + (rings - 1) * segments, 2 * segments * (rings - 1));
        m->AddVertex(0.0, 0.0, -1.0, false, 1e-5f);
        for (unsigned r = 1; r < rings; ++r)
            for (unsigned s = 0; s < segments; ++s)
            {
                const double theta = pi * r / rings - pi / 2, phi = 2 * pi * s / segments;
                m->AddVertex(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), std::sin(theta), false,
                             1e-5f);
            }
        const unsigned north = m->GetVertexCount();
        m->AddVertex(0.0, 0.0, 1.0, false, 1e-5f);
        const auto at = [&](unsigned r, unsigned s) { return 1 + (r - 1) * segments + s % segments; };
        for (unsigned s = 0; s < segments; ++s)
            m->AddTriangle(0u, at(1, s + 1), at(1, s));
        for (unsigned r = 1; r + 1 < rings; ++r)
            for (unsigned s = 0; s < segments; ++s)
            {
                m->AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                m->AddTriangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
            }
        for (unsigned s = 0; s < segments; ++s)
            m->AddTriangle(at(rings - 1, s), at(rings - 1, s + 1), north);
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
}  // namespace
