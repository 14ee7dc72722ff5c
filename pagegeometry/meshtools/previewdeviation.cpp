/*
 * Measures a scan against its preview by wrapping the preview's evaluator as a deviation
 * reference, reversing it and passing it to the shared deviation computation, which colours the
 * scan. The evaluator has to be fetched first; it stays attached to the preview, so later calls
 * find it there.
 */
#include "pagegeometry/meshtools/previewdeviation.h"

#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"

namespace
{

constexpr float kEvaluatorCellSize = 0.0005f;
constexpr int kEvaluatorDepth = 10;

} // namespace

cPointEvaluator* GetPreviewEvaluator(cMeshObject& preview)
{
    // An attached evaluator is returned without a look at the mesh, so the preview's geometry must
    // not change once it is attached.
    if (auto* attached = dynamic_cast<cPointEvaluator*>(preview.GetProperty(cPointEvaluator::GetPropertyName())))
        return attached;
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(preview, cPointEvaluator::GetPropertyName()));
    if (evaluator && preview.GetMesh())
        evaluator->Evaluate(*preview.GetMesh(), kEvaluatorCellSize, false, kEvaluatorDepth);
    return evaluator;
}

stDeviationSummary ColourByPreviewDeviation(cMesh& scan, const cPointEvaluator& previewEvaluator, double tolerance,
                                            const cInspectionColouring& colouring, std::vector<DeviationChunk>& chunks)
{
    const cMeshDeviationReference preview(previewEvaluator);
    // The reversal gives the sign seen from the scan: positive where the scan lies above the
    // preview.
    const cReversedDeviationReference reference(preview);
    return ComputeFittedDeviation(scan, reference, tolerance, kDeviationRangeFactor, eDeviationVertices::AllCounted,
                                  colouring, chunks);
}
