// The measurement that zyldor compare and zyldor align share: the signed distance of every scan
// vertex to a reference mesh through the reference's point evaluator.
#include <cfloat>
#include <cmath>
#include <memory>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/spatialorder.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "tools/cli/command.h"

bool ImportScanAndReference(const std::string& scanPath, const std::string& referencePath, cModelFile& scanModel,
                            cModelFile& referenceModel, cMesh*& scan, cMesh*& reference, const char* noScanMesh,
                            const char* noReferenceTriangles)
{
    double seconds = 0;
    if (!ImportWithProgress(scanPath, scanModel, seconds) ||
        !ImportWithProgress(referencePath, referenceModel, seconds))
        return false;
    scan = FindModelMesh(scanModel);
    reference = FindModelMesh(referenceModel);
    if (!scan)
    {
        PrintFileError(scanPath, noScanMesh);
        return false;
    }
    if (!reference || reference->GetTriangleCount() == 0)
    {
        PrintFileError(referencePath, noReferenceTriangles);
        return false;
    }
    return true;
}

void BuildReferenceTree(cPointEvaluator& evaluator, cMesh& reference)
{
    evaluator.Evaluate(reference, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
}

stDeviationBatch GatherDeviationBatch(cMesh& scan)
{
    const unsigned n = scan.GetVertexCount();
    // Each range of vertices counts its valid ones, then writes them after those of the ranges
    // before it, so the batch keeps vertex order. The positions are left uninitialised for the
    // ranges to fill, so that their pages are first touched on all cores rather than cleared on
    // this thread.
    const std::uint32_t parts = ProcessorCount;
    stDeviationBatch batch;
    batch.firsts.assign(parts + 1, 0);
    ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
        std::uint32_t valid = 0;
        for (std::uint32_t i = begin; i < end; ++i)
            valid += !scan.GetVertex(i)->IsInvalid();
        batch.firsts[part + 1] = valid;
    });
    for (std::uint32_t part = 0; part < parts; ++part)
        batch.firsts[part + 1] += batch.firsts[part];
    batch.count = batch.firsts[parts];
    batch.positions = std::make_unique_for_overwrite<tVector3f[]>(batch.count);
    ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
        std::uint32_t k = batch.firsts[part];
        for (std::uint32_t i = begin; i < end; ++i)
            if (const tVertex<float>* v = scan.GetVertex(i); !v->IsInvalid())
                batch.positions[k++] = v->GetPosition();
    });
    batch.order = SpatialOrder({batch.positions.get(), batch.count});
    return batch;
}

stDeviationSummary MeasureDeviations(cMesh& scan, const stDeviationBatch& batch, const cPointEvaluator& reference,
                                     double tolerance, std::vector<float>* perVertex)
{
    const std::uint32_t count = batch.count;
    const auto distances = std::make_unique_for_overwrite<double[]>(count);
    reference.ComputeSignedDistances({batch.positions.get(), count}, batch.order, {distances.get(), count});
    // The valid vertices' deviations in vertex order, as they lie in the batch.
    stDeviationSummary summary;
    double sum = 0, sumOfSquares = 0;
    std::uint64_t within = 0;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const auto d = static_cast<float>(distances[k]);
        if (d == FLT_MAX)
            continue;
        ++summary.points;
        sum += d;
        sumOfSquares += double(d) * d;
        summary.largest = std::max(summary.largest, std::fabs(double(d)));
        within += std::fabs(d) <= tolerance;
    }
    if (summary.points > 0)
    {
        summary.mean = sum / double(summary.points);
        summary.rms = std::sqrt(sumOfSquares / double(summary.points));
        summary.withinTolerance = double(within) / double(summary.points);
    }
    if (perVertex)
    {
        const unsigned n = scan.GetVertexCount();
        const auto parts = static_cast<std::uint32_t>(batch.firsts.size() - 1);
        perVertex->assign(n, FLT_MAX);
        ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t k = batch.firsts[part];
            for (std::uint32_t i = begin; i < end; ++i)
                if (!scan.GetVertex(i)->IsInvalid())
                    (*perVertex)[i] = static_cast<float>(distances[k++]);
        });
    }
    return summary;
}

stDeviationSummary MeasureDeviations(cMesh& scan, const cPointEvaluator& reference, double tolerance,
                                     std::vector<float>* perVertex)
{
    return MeasureDeviations(scan, GatherDeviationBatch(scan), reference, tolerance, perVertex);
}
