/*
 * Moves the points and the reference so that the centre of the points' box lies at the origin,
 * builds one search tree over the moved reference, then runs the fit up to four times against it.
 * Each accepted step is applied to the points at once and multiplied into one accumulated pose.
 * That pose holds only about the shifted origin, so the end wraps it in the two shifts before
 * handing it out.
 */
#include "zdforsw/pages/aligntocad/centredbestfit.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cbestfittocad.h"
#include "fitting/evaluation/cpointevaluator.h"

namespace
{

// At most this many passes, each while the last lowered the score by a hundredth or more.
constexpr int kMaxPasses = 4;
constexpr double kPassGain = 0.99;

} // namespace

eBestFitOutcome FitCentred(cMesh& reference, cPointCloud& points, float searchDistance, IProcProgress& progress,
                           tMatrix34d& result)
{
    result.SetIdentity();
    const tAlignedBBox<float>& box = points.GetBoundingBox();
    if (!box.IsValid() || reference.GetTriangleCount() == 0)
        return eBestFitOutcome::NoFit;
    const tVector3d centre(box.GetCenter());
    tMatrix34d toCentre, fromCentre;
    toCentre.SetTranslation(centre * -1.0);
    fromCentre.SetTranslation(centre);
    points.TransformVertices(toCentre);
    points.InvalidateBoundingBoxes();
    reference.TransformVertices(toCentre);
    reference.InvalidateBoundingBoxes();
    // One search tree for every pass.
    cPointEvaluator tree(cPointEvaluator::GetPropertyName(), nullptr);
    tree.Evaluate(reference, cBestFitToCAD::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    tree.GetTree().SwapFlag(true);

    tMatrix34d centred;
    double score = DBL_MAX;
    bool aligned = false;
    for (int pass = 0; pass < kMaxPasses; ++pass)
    {
        cBestFitToCAD fit(nullptr, {&tree.GetTree()}, {&points});
        tMatrix34d step;
        const bool closer =
            fit.Run(step, cBestFitToCAD::DefaultMaxPoints, searchDistance, cBestFitToCAD::DefaultCellSize,
                    static_cast<int>(std::max<std::uint32_t>(2, ProcessorCount)), progress, nullptr);
        // The result is still the identity here, even when earlier passes were accepted.
        if (fit.IsCancelRequested())
            return eBestFitOutcome::Cancelled;
        // A pass that brings the points no closer leaves them where the last one put them.
        if (!closer)
            break;
        aligned = true;
        points.TransformVertices(step);
        centred = step * centred;
        // After a score of 1.0, a pass scoring 0.985 goes on, being below 0.99; one scoring 0.995
        // ends the loop, with its step already applied and kept.
        if (fit.GetBestScore() >= score * kPassGain)
            break;
        score = fit.GetBestScore();
    }
    if (!aligned)
        return eBestFitOutcome::NoFit;
    result = fromCentre * centred * toCentre;
    return eBestFitOutcome::Aligned;
}
