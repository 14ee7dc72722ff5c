// The per-event and per-export paths of the primitive shapes on scan-sized meshes: a pick on a
// surface's display meshes (one pass over every triangle on each mouse event) and the export of a
// deviation-coloured mesh as a textured OBJ with its colour bar.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "bench/gridmesh.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "primitives/shapes/zdsphere.h"

namespace
{
// A side x side grid in z = 0 (2 side^2 triangles), deviations spread over +-2.
std::unique_ptr<cMesh> Grid(unsigned side)
{
    auto mesh = std::make_unique<cMesh>();
    std::mt19937 random(3);
    std::uniform_real_distribution<double> deviation(-2.0, 2.0);
    BuildGridMesh(
        *mesh, side + 1,
        [&](cMesh& m, unsigned i, unsigned j) {
            m.AddVertex(float(i), float(j), 0.0f, false, 1e-5f)->deviation = deviation(random);
        },
        false);
    return mesh;
}

void BM_PickPoint(benchmark::State& state)
{
    const unsigned side = unsigned(state.range(0));
    ZD_Sphere surface;
    surface.AddDisplayMesh(Grid(side));
    const float centre = float(side) / 2.0f + 0.3f;
    for (auto _ : state)
        benchmark::DoNotOptimize(surface.PickPoint(tMatrix34d(), tVector3f(), centre, centre));
    state.SetItemsProcessed(state.iterations() * 2 * side * side);
}
BENCHMARK(BM_PickPoint)->Arg(708)->Arg(1581)->Unit(benchmark::kMillisecond); // 1 M and 5 M triangles

void BM_ExportDeviationOBJ(benchmark::State& state)
{
    const unsigned side = unsigned(state.range(0));
    const std::unique_ptr<cMesh> mesh = Grid(side);
    std::string folder = (std::filesystem::temp_directory_path() / "zyldor-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::wstring path = (std::filesystem::path(folder) / "scan.obj").wstring();
    const cInspectionColouring scale;
    for (auto _ : state)
        if (!scale.ExportDeviationOBJ(mesh.get(), 0.1, 1.0, path.c_str()))
            state.SkipWithError("export failed");
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * 2 * side * side);
}
BENCHMARK(BM_ExportDeviationOBJ)->Arg(708)->Arg(1581)->Unit(benchmark::kMillisecond)->Iterations(2); // 1 M, 5 M
} // namespace

BENCHMARK_MAIN();
