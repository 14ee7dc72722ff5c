// The selection tools on scan-sized meshes: the wand and one Ctrl+drag step (withdraw and apply
// again) over a 5 M-triangle region of a 10 M-triangle grid, a brush stroke of 1000 or of 20 mouse
// positions (the disc swept between them) on full HD and 4K views, and its mask alone, a 500-point select-through lasso over 5 M vertices, and the click pick (a ray
// against every triangle, no index) on 1 M, 10 M and 30 M triangles beside Open3D's ray casting
// (Debian's /usr/bin/python3 with python3-open3d; its scene set-up and one cast reported apart).
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/selection/imageselection.h"
#include "pagegeometry/selection/meshraypick.h"
#include "pagegeometry/selection/triangleselection.h"
#include "tests/support/benchpeers.h"

namespace
{

// An n x n grid of unit squares, two triangles each; with a crease the second half of the columns
// rises at 90 degrees, so the wand's region is the first half.
std::unique_ptr<cMesh> BuildGrid(unsigned n, bool crease)
{
    auto mesh = std::make_unique<cMesh>();
    mesh->Reserve((n + 1) * (n + 1), 2 * n * n);
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
        {
            const bool up = crease && i > n / 2;
            mesh->AddVertex(up ? float(n / 2) : float(i), float(j), up ? float(i - n / 2) : 0.0f, false, -1.0f);
        }
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            const unsigned a = j * (n + 1) + i;
            mesh->AddTriangle(a, a + 1, a + n + 2);
            mesh->AddTriangle(a, a + n + 2, a + n + 1);
        }
    mesh->FinishMesh(true);
    return mesh;
}

cMesh& Grid(unsigned n, bool crease)
{
    static std::map<std::pair<unsigned, bool>, std::unique_ptr<cMesh>> cache;
    auto& mesh = cache[{n, crease}];
    if (!mesh)
        mesh = BuildGrid(n, crease);
    return *mesh;
}

constexpr unsigned k30MTriangles = 3873; // 2 x 3873^2 = 30.0 M
constexpr unsigned k10MTriangles = 2236; // 2 x 2236^2 = 10.0 M
constexpr unsigned k1MTriangles = 707;

void BM_Wand(benchmark::State& state)
{
    cMesh& mesh = Grid(k10MTriangles, true);
    cMeshTriangle* seed = mesh.GetTriangle(0);
    const double angle = 10.0 * std::numbers::pi / 180.0;
    bool select = true;
    for (auto _ : state)
    {
        select ? seed->Select() : seed->Deselect();
        WandFloodFill(mesh, seed, angle);
        select = !select;
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_Wand)->Unit(benchmark::kMillisecond)->Iterations(4);

// One step of a Ctrl+drag: the region is withdrawn at the old sensitivity and applied at the new.
void BM_WandCtrlDragStep(benchmark::State& state)
{
    cMesh& mesh = Grid(k10MTriangles, true);
    cMeshTriangle* seed = mesh.GetTriangle(0);
    seed->Select();
    WandFloodFill(mesh, seed, 10.0 * std::numbers::pi / 180.0);
    for (auto _ : state)
    {
        seed->Deselect();
        WandFloodFill(mesh, seed, 10.0 * std::numbers::pi / 180.0);
        seed->Select();
        WandFloodFill(mesh, seed, 11.0 * std::numbers::pi / 180.0);
    }
}
BENCHMARK(BM_WandCtrlDragStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// A view of w x h pixels over a grid of 2 x 2-pixel squares: the triangle-number image is drawn
// on the CPU exactly as the view would show the grid.
struct stGridView
{
    cMesh* mesh;
    cZDWTransformation view;
    std::vector<std::uint8_t> bytes;
    stPickPixels pixels;
};

stGridView& GridView(std::int32_t w, std::int32_t h)
{
    static std::map<std::int32_t, std::unique_ptr<stGridView>> cache;
    auto& slot = cache[w];
    if (slot)
        return *slot;
    slot = std::make_unique<stGridView>();
    const unsigned n = unsigned(std::max(w, h) / 2);
    slot->mesh = &Grid(n, false);
    tMatrix34d r;
    r.At(1, 1) = -1.0;
    r.At(2, 2) = -1.0;
    r.SetTranslation(0.0, double(h), 0.0);
    slot->view.Set(r, 2.0);
    slot->bytes.assign(std::size_t(w) * h * 3, 0);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
        {
            const double wx = (x + 0.5) / 2.0, wy = (h - y - 0.5) / 2.0;
            const unsigned i = unsigned(wx), j = unsigned(wy);
            const bool upper = wy - j > wx - i;
            const std::uint32_t id = 2 * (j * n + i) + (upper ? 1 : 0) + 1;
            std::uint8_t* p = &slot->bytes[(std::size_t(y) * w + x) * 3];
            p[0] = std::uint8_t(id >> 16), p[1] = std::uint8_t(id >> 8), p[2] = std::uint8_t(id);
        }
    slot->pixels = {slot->bytes.data(), w, h, w * 3};
    return *slot;
}

// The mouse positions of one stroke along a wave across the view: many close together, or few
// far apart.
std::vector<stScreenPoint> WaveStroke(std::int32_t w, std::int32_t h, int events)
{
    std::vector<stScreenPoint> stroke;
    for (int k = 0; k < events; ++k)
    {
        const double t = k / double(events);
        stroke.push_back({std::int32_t(w * (0.1 + 0.8 * t)), std::int32_t(h * (0.5 + 0.3 * std::sin(12 * t)))});
    }
    return stroke;
}

void BM_BrushStroke(benchmark::State& state)
{
    const std::int32_t w = std::int32_t(state.range(0)), h = std::int32_t(state.range(1));
    stGridView& grid = GridView(w, h);
    const stSelectionView where{tMatrix34d(), grid.view, grid.pixels};
    bool select = true;
    const std::vector<stScreenPoint> stroke = WaveStroke(w, h, int(state.range(2)));
    for (auto _ : state)
    {
        cSelectionMask mask(w, h);
        mask.PaintStroke(stroke, 50);
        benchmark::DoNotOptimize(SelectUnderMask(*grid.mesh, mask, select, where));
        select = !select;
    }
    state.counters["triangles"] = grid.mesh->GetTriangleCount();
}
BENCHMARK(BM_BrushStroke)
    ->Args({1920, 1080, 1000})
    ->Args({1920, 1080, 20})
    ->Args({3840, 2160, 1000})
    ->Args({3840, 2160, 20})
    ->Unit(benchmark::kMillisecond);

// Painting the swept stroke alone, without the selection.
void BM_BrushStrokeMask(benchmark::State& state)
{
    const std::int32_t w = 3840, h = 2160;
    const std::vector<stScreenPoint> stroke = WaveStroke(w, h, int(state.range(0)));
    for (auto _ : state)
    {
        cSelectionMask mask(w, h);
        mask.PaintStroke(stroke, 50);
        benchmark::DoNotOptimize(mask.Right());
    }
}
BENCHMARK(BM_BrushStrokeMask)->Arg(1000)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SelectThroughLasso(benchmark::State& state)
{
    stGridView& grid = GridView(4472, 4472); // 2236^2 squares: 5 M vertices
    const stSelectionView where{tMatrix34d(), grid.view, grid.pixels};
    std::vector<stScreenPoint> lasso;
    for (int k = 0; k < 500; ++k)
    {
        const double a = 2 * std::numbers::pi * k / 500;
        const double r = 1500 + 300 * std::sin(7 * a);
        lasso.push_back({std::int32_t(2236 + r * std::cos(a)), std::int32_t(2236 + r * std::sin(a))});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectInLasso(*grid.mesh, lasso, true, true, where));
    state.counters["vertices"] = grid.mesh->GetVertexCount();
}
BENCHMARK(BM_SelectThroughLasso)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClickPick(benchmark::State& state)
{
    const unsigned n = unsigned(state.range(0));
    cMesh& mesh = Grid(n, false);
    tMatrix34d r;
    r.At(1, 1) = -1.0;
    r.At(2, 2) = -1.0;
    cZDWTransformation view;
    view.Set(r, 1.0);
    const tMatrix34d ray = BuildPickRayFrame(view, std::int32_t(n * 0.37), -std::int32_t(n * 0.61));
    for (auto _ : state)
    {
        double best = -FLT_MAX;
        benchmark::DoNotOptimize(PickFrontTriangle(mesh, tMatrix34d(), ray, best, {}));
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_ClickPick)
    ->Arg(k1MTriangles)
    ->Arg(k10MTriangles)
    ->Arg(k30MTriangles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_Open3DRayCast(benchmark::State& state)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const std::string command =
        std::string(python) + " " + ZYLDOR_OPEN3D_RAYCAST_SCRIPT + " " + std::to_string(state.range(0));
    for (auto _ : state)
    {
        double build = -1, cast = -1;
        if (std::FILE* f = ::popen(command.c_str(), "r"))
        {
            if (std::fscanf(f, "build: %lf cast: %lf", &build, &cast) != 2)
                build = -1;
            ::pclose(f);
        }
        if (build < 0)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(cast);
        state.counters["setup_ms"] = build * 1000.0;
    }
    state.counters["triangles"] = 2.0 * state.range(0) * state.range(0);
}
BENCHMARK(BM_Open3DRayCast)
    ->Arg(k1MTriangles)
    ->Arg(k10MTriangles)
    ->Arg(k30MTriangles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
