// Automatic freeform without the remesher itself: writing a dome scan of about 1 M triangles into
// each remesher's input file (the quad remesher's with and without the smoothing of a selection),
// and turning a 5 k-face quad result into a cage fitted to the scan by each driver's fit (read,
// clean-up, target search, five-pass fit, final rebuild). No other implementation of these
// exchanges exists on this machine to run beside them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "autofreeform/drivers/cagetargets.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "autofreeform/exchange/quadremesherexchange.h"
#include "autofreeform/exchange/remesherexchangefiles.h"
#include "autofreeform/runner/cremesherworkfolder.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/autofreeform/hemispherescan.h"

namespace
{
constexpr double Radius = 50.0;

// The dome of 999,500 triangles and its search tree, made once.
struct stScan
{
    cMesh mesh;
    cPointEvaluator evaluator{cPointEvaluator::GetPropertyName(), nullptr};
    stScan()
    {
        BuildHemisphereScan(mesh, 500, 1000, Radius);
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
    }
};
stScan& Scan()
{
    static stScan scan;
    return scan;
}

// A side x side quad grid over the middle of the dome, in thousandths, lying on the sphere.
stQuadRemesherResult DomeGrid(std::uint32_t side)
{
    stQuadRemesherResult grid;
    const double half = 0.35 * 2.0 * Radius;
    for (std::uint32_t j = 0; j <= side; ++j)
        for (std::uint32_t i = 0; i <= side; ++i)
        {
            const double x = -half + 2.0 * half * i / side, y = -half + 2.0 * half * j / side;
            const double z = std::sqrt(Radius * Radius - x * x - y * y);
            grid.positions.insert(grid.positions.end(), {float(x * 1000), float(y * 1000), float(z * 1000)});
        }
    for (std::uint32_t j = 0; j < side; ++j)
        for (std::uint32_t i = 0; i < side; ++i)
        {
            const std::uint32_t a = j * (side + 1) + i;
            grid.corners.insert(grid.corners.end(), {a, a + 1, a + side + 2, a + side + 1});
        }
    for (std::uint32_t k = 0; k <= side * side; ++k)
        grid.faceStarts.push_back(4 * k);
    return grid;
}

void BM_WriteInstantMeshesInput(benchmark::State& state)
{
    cRemesherWorkFolder folder;
    cMesh& mesh = Scan().mesh;
    for (auto _ : state)
    {
        std::wstring path;
        bool open = false;
        benchmark::DoNotOptimize(WriteRemesherInputPly(folder.GetPath(), path, mesh, false, 1000.0f, open));
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_WriteInstantMeshesInput)->Unit(benchmark::kMillisecond);

// Argument: 1 for a selection, whose exported copy is smoothed.
void BM_WriteQuadRemesherInput(benchmark::State& state)
{
    cRemesherWorkFolder folder;
    cMesh& mesh = Scan().mesh;
    const bool selected = state.range(0) != 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        selected ? mesh.GetTriangle(i)->Select() : mesh.GetTriangle(i)->Deselect();
    for (auto _ : state)
    {
        stQuadRemesherInputCounts counts;
        benchmark::DoNotOptimize(
            WriteQuadRemesherInput(mesh, folder.GetPath() + L"input.exm", selected, false, 1000.0f, counts));
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}
BENCHMARK(BM_WriteQuadRemesherInput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument: 0 the instant-meshes fit (targets one by one), 1 the quad remesher's (in parallel).
void BM_ResultToFittedCage(benchmark::State& state)
{
    stScan& scan = Scan();
    for (unsigned i = 0; i < scan.mesh.GetTriangleCount(); ++i)
        scan.mesh.GetTriangle(i)->Deselect();
    const stQuadRemesherResult grid = DomeGrid(71);
    for (auto _ : state)
    {
        ZD_SubDSurface cage;
        stAutoFreeformJob job;
        job.mesh = &scan.mesh;
        job.surface = &cage;
        job.evaluator = &scan.evaluator.GetTree();
        BuildCageFromQuadResult(grid, cage, 1000.0f, nullptr);
        cage.RemoveValenceTwoVertices();
        state.range(0) == 0 ? FitInstantMeshesCageToScan(job) : FitQuadCageToScan(job, 0);
        cage.Update(ProcessorCount, true, true, true);
        benchmark::DoNotOptimize(cage.GetFaces().GetCount());
        state.counters["faces"] = cage.GetFaces().GetCount();
    }
}
BENCHMARK(BM_ResultToFittedCage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
