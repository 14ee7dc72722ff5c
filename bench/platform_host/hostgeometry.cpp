// The host geometry on the add-in's hot paths: a fitted surface made and evaluated with
// derivatives once per data point (the surface fit's parameter correction), sewing the patches
// of a freeform surface, tessellating the result and writing it to STEP.
#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/bodydisplaymesh.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/geometry/step/stepwriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
// Times surface creation, evaluation, sewing, meshing and STEP output on synthetic wavy patches.
// Patch builds one B-spline surface, Sheets trims a grid of them into sheet bodies, and Sew joins
// those into the single body that the tessellation and STEP benchmarks use. Pair lays two 32-bit
// integers side by side in the bytes of one double, the form in which Patch passes its integer
// properties; the double is a carrier and its numeric value means nothing.
double Pair(std::int32_t a, std::int32_t b)
{
    const std::int32_t pair[2] = {a, b};
    double d;
    std::memcpy(&d, pair, sizeof d);
    return d;
}

// A clamped cubic patch of n x n control points over [x0, x0 + side] x [y0, y0 + side], a gentle
// wave as high as a twentieth of the side.
CComPtr<ISurface> Patch(IModeler* modeler, int n, double x0 = 0, double y0 = 0, double side = 1.0)
{
    // A cubic needs n + 4 knots, and n must be at least 4 or the division below breaks down. For n
    // = 8 the clamp gives 0 four times, then 0.2, 0.4, 0.6, 0.8, then 1 four times.
    std::vector<double> knots(n + 4);
    for (int i = 0; i < n + 4; ++i)
        knots[i] = std::clamp(double(i - 3) / (n - 3), 0.0, 1.0);
    std::vector<double> points;
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u)
        {
            const double x = x0 + side * u / (n - 1), y = y0 + side * v / (n - 1);
            // The wave depends on the absolute x and y, not on the position within the patch. With
            // side 1, patches at x0 = 0 and x0 = 1 therefore get the same control points along x =
            // 1, and their edges meet for sewing.
            points.insert(points.end(), {x, y, 0.05 * side * std::sin(3 * x / side) * std::cos(2 * y / side)});
        }
    // Order 4 and n points in both directions agree with the n + 4 knots, which is why the one
    // knot array can be passed twice below.
    const double props[4] = {Pair(4, 4), Pair(n, n), Pair(0, 0), Pair(3, 0)};
    VARIANT p = MakeDoubleArray(props, 4), k = MakeDoubleArray(knots), c = MakeDoubleArray(points);
    CComPtr<IDispatch> d;
    modeler->CreateBsplineSurface(p, k, k, c, &d);
    VariantClear(&p), VariantClear(&k), VariantClear(&c);
    CComPtr<ISurface> s;
    if (d)
        d->QueryInterface(&s);
    return s;
}

// The sheets of a grid x grid freeform surface, each patch 8 x 8 control points.
std::vector<CComPtr<IBody2>> Sheets(IModeler* modeler, int grid)
{
    std::vector<CComPtr<IBody2>> sheets;
    const double range[4] = {0, 1, 0, 1};
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j)
        {
            CComPtr<IBody2> sheet;
            // The range spans the full knot domain, 0 to 1 both ways, so the sheet reaches the
            // patch's edges. The origins i and j are one side apart.
            modeler->ICreateSheetFromSurface(Patch(modeler, 8, i, j), range, &sheet);
            sheets.push_back(sheet);
        }
    return sheets;
}

// Returns the body only when the sheets became exactly one; an error, or several bodies, gives an
// empty pointer.
CComPtr<IBody2> Sew(IModeler* modeler, const std::vector<CComPtr<IBody2>>& sheets)
{
    VARIANT list = MakeDispatchArray(std::vector<IDispatch*>(sheets.begin(), sheets.end()));
    VARIANT bodies;
    VariantInit(&bodies);
    // Starts as a failure, so a call that returns without setting it is not taken for success.
    long error = -1;
    modeler->CreateBodiesFromSheets2(list, 2, 1e-6, &error, &bodies);
    std::vector<CComPtr<IDispatch>> out;
    ReadDispatchArray(bodies, out);
    CComPtr<IBody2> body;
    if (error == 0 && out.size() == 1 && out[0])
        out[0]->QueryInterface(&body);
    VariantClear(&list), VariantClear(&bodies);
    return body;
}
} // namespace

// One parameter-correction pass of a 100 000-point fit: evaluations with derivatives up to (2, 2).
static void BM_EvaluateWithDerivatives(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const CComPtr<ISurface> surface = Patch(modeler, static_cast<int>(state.range(0)));
    double out[500];
    const int points = 100000;
    for (auto _ : state)
        for (int i = 0; i < points; ++i)
        {
            // Both parameters run from 0 to 1 inclusive. As 317 and 331 are primes, a pair recurs
            // only after 317 * 331 = 104927 steps, so no point repeats within a pass of 100000.
            surface->IEvaluate((i % 317) / 316.0, (i % 331) / 330.0, 2, 2, out);
            benchmark::DoNotOptimize(out[0]);
        }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_EvaluateWithDerivatives)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_CreateSurface(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    for (auto _ : state)
        benchmark::DoNotOptimize(Patch(modeler, static_cast<int>(state.range(0))).p);
}
BENCHMARK(BM_CreateSurface)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

static void BM_SewPatches(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    // Built once outside the timed loop; the iterations sew the same sheets.
    const std::vector<CComPtr<IBody2>> sheets = Sheets(modeler, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Sew(modeler, sheets).p);
    state.counters["patches"] = double(sheets.size());
}
BENCHMARK(BM_SewPatches)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

static void BM_TessellateSewnSurface(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const std::vector<CComPtr<IBody2>> sheets = Sheets(modeler, 10);
    long triangles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new body in each iteration, sewn with the clock stopped, so that facets held by an
        // earlier body cannot shorten the measured work.
        const CComPtr<IBody2> body = Sew(modeler, sheets);
        // Has to come before the first triangle count, which is asked for under this tolerance.
        // The cast relies on the modeller's bodies being cBody objects.
        static_cast<cBody*>(body.p)->SetTessellationTolerance(1e-4);
        state.ResumeTiming();
        // Restarted so that the counter reports one body and not the sum over the iterations.
        triangles = 0;
        CComPtr<IFace2> face;
        body->GetFirstFace(&face);
        while (face)
        {
            long n = 0;
            face->GetTessTriangleCount(&n);
            triangles += n;
            // Declared inside the loop because CComPtr expects to be empty when its address is
            // taken. It stays empty after the last face, which ends the walk.
            CComPtr<IFace2> next;
            face->GetNextFace(&next);
            face = next;
        }
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_TessellateSewnSurface)->Unit(benchmark::kMillisecond);

static void BM_WriteStep(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    stStepContents part;
    part.bodies = {Sew(modeler, Sheets(modeler, 10))};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zyldor_bench_" + std::to_string(::getpid()) + ".step");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteStepFile(file, part));
    // The size must be read before the file is removed; it is that of the last write.
    state.counters["bytes"] = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteStep)->Unit(benchmark::kMillisecond);

// One 200 mm patch of n x n control points meshed for the views (a thousandth of its diagonal) or
// for inspection (a micrometre, inside the facets).
static void BM_MeshFreeformPatch(benchmark::State& state)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const bool inspection = state.range(1) != 0;
    const double range[4] = {0, 1, 0, 1};
    long triangles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CComPtr<IBody2> sheet;
        // A side of 0.2 also scales the wave, to a height of 0.01. The patch is rebuilt untimed,
        // so each iteration meshes a body not meshed before.
        modeler->ICreateSheetFromSurface(Patch(modeler, int(state.range(0)), 0, 0, 0.2), range, &sheet);
        cBody* body = static_cast<cBody*>(sheet.p);
        state.ResumeTiming();
        if (inspection)
        {
            CComPtr<IFace2> face;
            sheet->GetFirstFace(&face);
            // One surface makes the sheet, so its first face stands for the whole.
            face->GetTessTriangleCount(&triangles);
        }
        else
            triangles = long(body->DisplayMesh().corners.size() / 9);
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_MeshFreeformPatch)->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond);
