// Finishing a scan-sized mesh: vertex normals, neighbour links and the whole FinishMesh on a
// closed sphere of about 10 M triangles, and the welding import path on a 2 M triangle grid.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "appkernel/core/cmesh.h"

namespace
{
// rings x segments sphere: 2 * segments * (rings - 1) triangles.
cMesh& Sphere()
{
    static std::unique_ptr<cMesh> mesh = [] {
        constexpr unsigned rings = 2237, segments = 2237;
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

// The build trusts links already present, so every run starts from an unlinked mesh.
void Unlink(cMesh& mesh)
{
    for (unsigned i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
        {
            t->neighbours[k] = nullptr;
            t->neighbourEdges[k] = 0xFF;
        }
    }
    mesh.InvalidateTopology();
}

void BM_VertexNormals(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
        mesh.ComputeVertexNormals(true);
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_VertexNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildTopology(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
    {
        state.PauseTiming();
        Unlink(mesh);
        state.ResumeTiming();
        mesh.BuildTopology();
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_BuildTopology)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FinishMesh(benchmark::State& state)
{
    cMesh& mesh = Sphere();
    for (auto _ : state)
    {
        state.PauseTiming();
        Unlink(mesh);
        state.ResumeTiming();
        mesh.FinishMesh(true);
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_FinishMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1000 x 1000 grid, 2 M triangles, 6 M welding appends inside a welding phase.
void BM_WeldedGridImport(benchmark::State& state)
{
    constexpr unsigned n = 1000;
    for (auto _ : state)
    {
        cMesh mesh;
        mesh.BeginVertexMerging();
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                const float x0 = float(i), x1 = float(i + 1), y0 = float(j), y1 = float(j + 1);
                tVertex<float>* a = mesh.AddVertex(x0, y0, 0.0f, true, 1e-5f);
                tVertex<float>* b = mesh.AddVertex(x1, y0, 0.0f, true, 1e-5f);
                tVertex<float>* c = mesh.AddVertex(x1, y1, 0.0f, true, 1e-5f);
                tVertex<float>* d = mesh.AddVertex(x0, y1, 0.0f, true, 1e-5f);
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, d);
            }
        mesh.EndVertexMerging();
        mesh.FinishMesh(true);
        benchmark::DoNotOptimize(mesh.GetVertexCount());
    }
}
BENCHMARK(BM_WeldedGridImport)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
