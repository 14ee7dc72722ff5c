// Fit Surface with the host modeller behind the surfacer, on a paraboloid cap scan: one 5 x 5 fit
// of 100 k and of 1 M selected vertices, with the host evaluations each run makes and the time
// they take; and the whole size search (3 x 3 to 10 x 10, preview and deviation map after every
// size) on 1 M selected vertices with a target no size meets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "pagegeometry/fitsurface/fitsurfacerun.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "scene/cmeshobject.h"
#include "subd/surfacefit/zdpatch.h"
#include "tests/pagegeometry/paraboloidcap.h"
#include "zdforsw/pages/fitsurface/cbspliner.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"

namespace
{

using namespace fitsurface;
using tClock = std::chrono::steady_clock;

// The host spliner, timing each evaluation it passes on.
class cTimedSpliner final : public CBSpliner
{
public:
    // Timed on the calling thread around the base class's call, so the sum holds the host
    // evaluation and the spliner's own forwarding, but none of the fitting between calls.
    void Evaluate(double u, double v, tVector3d* point, tVector3d* du, tVector3d* dv, tVector3d* duu, tVector3d* dvv,
                  tVector3d* duv) override
    {
        const auto start = tClock::now();
        CBSpliner::Evaluate(u, v, point, du, dv, duu, dvv, duv);
        seconds += std::chrono::duration<double>(tClock::now() - start).count();
    }
    // Runs up over the spliner's whole life and is not reset by Fit; a fresh spliner starts again
    // from zero.
    double seconds = 0.0;
};

// The whole cap selected, side x side vertices; one per size and noise, kept for the process.
cMeshObject& SelectedCap(unsigned side, double noise)
{
    // Noise is part of the key because both benchmarks use side 1000, with 2e-06 and 2e-04, and
    // must not share a scan. The returned reference stays good when further caps are added, since
    // a map does not move its elements.
    static std::map<std::pair<unsigned, double>, std::unique_ptr<cMeshObject>> caps;
    std::unique_ptr<cMeshObject>& scan = caps[{side, noise}];
    if (!scan)
    {
        scan = std::make_unique<cMeshObject>(ProcessorCount);
        stParaboloidCap cap;
        cap.side = side;
        cap.noise = noise;
        BuildParaboloidCap(*scan->GetMesh(), cap);
        SelectCentralSquare(*scan->GetMesh(), cap.halfWidth);
        scan->InvalidateStatus();
    }
    return *scan;
}

// Clears the stored surface first, so that the copy callback cannot hand over the one left by an
// earlier fit with the same spliner. The worker count passed is at least 2, even where
// ProcessorCount is 1.
bool Fit(ZD_Patch& patch, cMeshObject& scan, cTimedSpliner& spliner)
{
    spliner.ClearStoredSurface();
    return RunPatchFit(
        patch, scan, spliner, [&](cImageMem& target, double factor) { spliner.CopyStoredSurface(target, factor); },
        false, std::max(2u, ProcessorCount), nullptr, nullptr);
}

// The cap and the modeller are made before the loop and stay untimed; preparing the selection,
// configuring the patch and making the spliner count towards each run.
void BM_FitSurface(benchmark::State& state)
{
    cMeshObject& scan = SelectedCap(static_cast<unsigned>(state.range(0)), 2e-06);
    const CComPtr<IModeler> modeler(MakeHostObject<cModeler>().p);
    double evaluations = 0, evaluationSeconds = 0;
    for (auto _ : state)
    {
        PrepareFitSelection(&scan);
        ZD_Patch patch;
        ConfigurePatch(patch, stFitSurfaceSettings(), true, true, scan);
        cTimedSpliner spliner;
        spliner.SetModeler(modeler);
        if (!Fit(patch, scan, spliner))
            state.SkipWithError("the fit made no surface");
        // Assigned, not added: the spliner is new in each iteration, so the counters show the last
        // run alone and do not grow with the iteration count.
        evaluations = spliner.GetEvaluationCount();
        evaluationSeconds = spliner.seconds;
    }
    state.counters["selected"] = CountSelectedVertices(scan);
    state.counters["host evaluations"] = evaluations;
    state.counters["host evaluation s"] = evaluationSeconds;
}
// The argument is the side of the cap: 317 x 317 = 100,489 vertices and 1000 x 1000 = 1,000,000.
BENCHMARK(BM_FitSurface)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindBestSize(benchmark::State& state)
{
    cMeshObject& scan = SelectedCap(static_cast<unsigned>(state.range(0)), 2e-04);
    const CComPtr<IModeler> modeler(MakeHostObject<cModeler>().p);
    cInspectionColouring colouring;
    // A twentieth of the cap's noise of 2e-04, which keeps the search from stopping early at a
    // size that fits.
    constexpr double kTarget = 1e-05;
    std::uint32_t size = 0;
    double evaluations = 0;
    for (auto _ : state)
    {
        PrepareFitSelection(&scan);
        const std::uint32_t selected = CountSelectedVertices(scan);
        ZD_Patch patch;
        ConfigurePatch(patch, stFitSurfaceSettings(), false, true, scan);
        // One spliner serves every size, so its evaluation count covers the whole search.
        cTimedSpliner spliner;
        spliner.SetModeler(modeler);
        cMesh preview;
        std::vector<DeviationChunk> chunks;
        stPatchSizeSearch search;
        // The size argument is not used here; a new size can reach the fit only through the patch,
        // which SearchPatchSize is given as well.
        search.fit = [&](std::uint32_t) { return Fit(patch, scan, spliner); };
        search.countInTolerance = [&] {
            // The preview mesh outlives the call and is reused, so the previous size's triangles
            // must go before the next surface is measured.
            preview.Clear();
            BuildPatchPreviewMesh(patch, modeler, preview, 100);
            cPointEvaluator evaluator(cPointEvaluator::GetPropertyName(), nullptr);
            evaluator.Evaluate(preview, 0.0005f, false, 10);
            const cMeshDeviationReference reference(evaluator);
            return ComputeFittedDeviation(*scan.GetMesh(), reference, kTarget, 5.0, eDeviationVertices::SelectedOnly,
                                          colouring, chunks)
                .inTolerance;
        };
        size = SearchPatchSize(patch, selected, search).size;
        evaluations = spliner.GetEvaluationCount();
    }
    state.counters["size"] = size;
    state.counters["host evaluations"] = evaluations;
}
// One iteration already holds up to eight fits, 3 x 3 to 10 x 10, each with its preview and
// deviation map.
BENCHMARK(BM_FindBestSize)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
