// A host body's tessellation read into a mesh, welded at 0.001 mm at scale 1000 as the add-in's
// fitting pages and AddMeshFromBody read it: through the mesh's position index (the vertex-merging
// bracket), without it (every corner compared with every vertex, on small sizes only, to show the
// growth the index avoids), and without welding (the reading alone). The body is one face of an
// n x n grid of squares, two triangles each, whose shared corners repeat exactly.
//
// Peer: meshoptimizer's meshopt_generateVertexRemap over the same corner stream (scaled to
// millimetres) followed by meshopt_remapVertexBuffer. It welds bit-identical corners by hashing
// and takes no tolerance, so it is a fair peer here only because the grid's shared corners are
// identical; the add-in's weld also accepts corners within the tolerance.
//
// The preview of a fitted primitive on Extract Primitives is many faces: 500 faces of 2,000
// triangles each, side by side so that neighbouring faces repeat their shared edge's corners,
// welded through the index and finished (topology, normals, back to metres) as the page does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/zdforsw/tessellatedbody.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

#if ZYLDOR_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{

// n x n squares give 2 n^2 triangles.
unsigned GridSideFor(std::int64_t triangles)
{
    unsigned n = 1;
    while (2ll * (n + 1) * (n + 1) <= triangles)
        ++n;
    return n;
}

CComPtr<IBody2> Grid(std::int64_t triangles)
{
    return CComPtr<IBody2>(MakeHostObject<cTessellatedBody>(std::vector{GridFace(GridSideFor(triangles), 0.0005)}).p);
}

void Read(benchmark::State& state, float tolerance, bool indexed)
{
    const CComPtr<IBody2> body = Grid(state.range(0));
    unsigned vertices = 0, triangles = 0;
    for (auto _ : state)
    {
        cMesh mesh;
        if (indexed)
            mesh.BeginVertexMerging();
        AddBodyTessellationToMesh(body, mesh, tolerance, 1000.0f);
        if (indexed)
            mesh.EndVertexMerging();
        vertices = mesh.GetVertexCount();
        triangles = mesh.GetTriangleCount();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * triangles);
}

// faces strips of 20 rows of squares, each of `triangles` triangles, along x.
std::vector<stFaceCoordinates> StripFaces(unsigned faces, unsigned triangles)
{
    constexpr unsigned rows = 20;
    constexpr double step = 0.0005;
    const unsigned columns = std::max(1u, triangles / (2 * rows));
    std::vector<stFaceCoordinates> out(faces);
    for (unsigned f = 0; f < faces; ++f)
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < columns; ++c)
            {
                const double x0 = (f * columns + c) * step, y0 = r * step, x1 = x0 + step, y1 = y0 + step;
                out[f].values.insert(out[f].values.end(),
                                     {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y0, 0, x1, y1, 0, x0, y1, 0});
            }
    return out;
}

void BM_PreviewFacesWeld(benchmark::State& state)
{
    const CComPtr<IBody2> body(
        MakeHostObject<cTessellatedBody>(StripFaces(unsigned(state.range(0)), unsigned(state.range(1)))).p);
    unsigned vertices = 0, triangles = 0;
    for (auto _ : state)
    {
        cMesh mesh;
        mesh.BeginVertexMerging();
        AddBodyTessellationToMesh(body, mesh, 0.001f, 1000.0f);
        mesh.EndVertexMerging();
        FinishMillimetreMesh(mesh);
        vertices = mesh.GetVertexCount();
        triangles = mesh.GetTriangleCount();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * triangles);
}
BENCHMARK(BM_PreviewFacesWeld)->Args({500, 2000})->Unit(benchmark::kMillisecond);

void BM_WeldThroughIndex(benchmark::State& state) { Read(state, 0.001f, true); }
void BM_WeldByScan(benchmark::State& state) { Read(state, 0.001f, false); }
void BM_NoWeld(benchmark::State& state) { Read(state, -1.0f, false); }

BENCHMARK(BM_WeldThroughIndex)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoWeld)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// Quadratic: four times the time for twice the triangles.
BENCHMARK(BM_WeldByScan)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

#if ZYLDOR_HAVE_MESHOPTIMIZER
void Remap(benchmark::State& state, const std::vector<stFaceCoordinates>& faces)
{
    std::vector<float> corners;
    for (const stFaceCoordinates& face : faces)
        for (const double value : face.values)
            corners.push_back(static_cast<float>(value) * 1000.0f);
    const std::size_t count = corners.size() / 3;
    std::vector<unsigned> remap(count);
    std::vector<float> vertices(corners.size());
    std::size_t unique = 0;
    for (auto _ : state)
    {
        unique = meshopt_generateVertexRemap(remap.data(), nullptr, count, corners.data(), count, 3 * sizeof(float));
        meshopt_remapVertexBuffer(vertices.data(), corners.data(), count, 3 * sizeof(float), remap.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = double(unique);
    state.counters["triangles"] = double(count / 3);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(count / 3));
}
void BM_MeshoptimizerRemap(benchmark::State& state) { Remap(state, {GridFace(GridSideFor(state.range(0)), 0.0005)}); }
BENCHMARK(BM_MeshoptimizerRemap)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
void BM_MeshoptimizerPreviewFaces(benchmark::State& state)
{
    Remap(state, StripFaces(unsigned(state.range(0)), unsigned(state.range(1))));
}
BENCHMARK(BM_MeshoptimizerPreviewFaces)->Args({500, 2000})->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
