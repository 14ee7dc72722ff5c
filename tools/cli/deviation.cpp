// The measurement that zyldor compare and zyldor align share: the signed distance of every scan
// vertex to a reference mesh through the reference's point evaluator.
#include <cfloat>
#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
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

stDeviationSummary MeasureDeviations(cMesh& scan, const cPointEvaluator& reference, double tolerance,
                                     std::vector<float>* perVertex)
{
    const unsigned n = scan.GetVertexCount();
    std::vector<float> deviations(n, FLT_MAX);
    // The valid vertices' positions, measured as one batch.
    std::vector<std::uint32_t> measured;
    measured.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        if (!scan.GetVertex(i)->IsInvalid())
            measured.push_back(i);
    const auto count = static_cast<std::uint32_t>(measured.size());
    std::vector<tVector3f> positions(count);
    ParallelFor(count, [&](std::uint32_t k) { positions[k] = scan.GetVertex(measured[k])->GetPosition(); });
    std::vector<double> distances(count);
    reference.ComputeSignedDistances(positions, distances);
    ParallelFor(count, [&](std::uint32_t k) { deviations[measured[k]] = static_cast<float>(distances[k]); });
    stDeviationSummary summary;
    double sum = 0, sumOfSquares = 0;
    std::uint64_t within = 0;
    for (float d : deviations)
    {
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
        *perVertex = std::move(deviations);
    return summary;
}
