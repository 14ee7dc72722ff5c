#include "fitting/evaluation/centredbestfit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cbestfittocad.h"
#include "fitting/evaluation/cpointevaluator.h"

namespace
{

// A first pass that improves the closeness by less than this share leaves the scan where it lies,
// and a later one ends the passes.
constexpr double kSettledGain = 1e-4;
// The passes end when one moves no point by more than this share of the search distance, or of the
// sample's median distance.
constexpr double kSettledMotion = 1e-4;
constexpr double kSettledMedianShare = 0.1;
constexpr int kMaxPasses = 60;
// After the first pass, points take part within this many median distances of the sample (at
// least a hundredth of the search distance): near the end the outliers and the points over the
// reference's gaps, which still lie within the search distance, would hold the scan off.
constexpr double kTakePartMedians = 6;
constexpr double kLeastTakePartShare = 0.01;
// Settled with less of the sample than this within the search distance is short of landing.
constexpr double kLandedWithin = 0.8;

// The farthest a corner of the box moves under the motion: no point inside moves farther.
double LargestMotion(const tMatrix34d& motion, const tAlignedBBox<float>& box)
{
    double largest = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        const tVector3d p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                          (corner & 4) ? box.max.z : box.min.z);
        largest = std::max(largest, (motion.TransformPoint(p) - p).Length());
    }
    return largest;
}

std::chrono::steady_clock::time_point Deadline(double seconds)
{
    const auto now = std::chrono::steady_clock::now();
    // Beyond a year is no bound (and would overflow the clock).
    if (!(seconds < 3.2e7))
        return std::chrono::steady_clock::time_point::max();
    return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(std::max(0.0, seconds)));
}

double TakePartDistance(double searchDistance, double median)
{
    return std::min(searchDistance, std::max(kLeastTakePartShare * searchDistance, kTakePartMedians * median));
}

} // namespace

stCentredFitReport FitCentred(cMesh& reference, cPointCloud& points, float searchDistance, IProcProgress& progress,
                              tMatrix34d& result, double timeBound)
{
    stCentredFitReport report;
    result.SetIdentity();
    const tAlignedBBox<float>& box = points.GetBoundingBox();
    if (!box.IsValid() || reference.GetTriangleCount() == 0)
        return report;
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

    const auto deadline = Deadline(timeBound);
    tMatrix34d centred;
    bool settled = false, outOfTime = false;
    double median = searchDistance;
    for (int pass = 0; pass < kMaxPasses && !outOfTime; ++pass)
    {
        if (pass > 0 && std::chrono::steady_clock::now() > deadline)
            break;
        cBestFitToCAD fit(nullptr, {&tree.GetTree()}, {&points});
        // The bound holds within a pass too: on a loaded machine one pass can take long. The first
        // pass's first minimiser run is whole, so that the fit always gets somewhere.
        fit.SetDeadline(deadline, pass == 0);
        if (pass > 0)
            fit.SetTakePartDistance(static_cast<float>(TakePartDistance(searchDistance, median)));
        tMatrix34d step;
        const bool closer =
            fit.Run(step, cBestFitToCAD::DefaultMaxPoints, searchDistance, cBestFitToCAD::DefaultCellSize,
                    static_cast<int>(std::max<std::uint32_t>(2, ProcessorCount)), progress, nullptr);
        if (fit.IsCancelRequested())
        {
            report.outcome = eBestFitOutcome::Cancelled;
            return report;
        }
        const cBestFitToCAD::stCloseness& before = fit.GetClosenessBefore();
        const cBestFitToCAD::stCloseness& after = fit.GetClosenessAfter();
        if (pass == 0)
        {
            if (fit.GetBestScore() == FLT_MAX)
                return report; // no point within the search distance
            report.rmsBefore = report.rmsAfter = std::sqrt(before.meanSquare);
            report.withinBefore = report.withinAfter = before.shareWithin;
            report.pointsUsed = fit.GetParticipantCount();
        }
        const double gain = closer && before.meanSquare > 0 ? 1.0 - after.meanSquare / before.meanSquare : 0.0;
        // A first pass that brings next to nothing leaves the scan where it lies, and so does one
        // from a start within a ten-thousandth of the search distance (float rounding there
        // makes any gain look large).
        const bool alreadyClose = std::sqrt(before.meanSquare) < kSettledMotion * searchDistance;
        outOfTime = fit.IsOutOfTime();
        if (!closer || (report.passes == 0 && (gain < kSettledGain || alreadyClose)))
        {
            settled = !outOfTime;
            break;
        }
        points.TransformVertices(step);
        centred = step * centred;
        median = after.medianDistance;
        ++report.passes;
        report.pointsUsed = fit.GetParticipantCount();
        report.rmsAfter = std::sqrt(after.meanSquare);
        report.withinAfter = after.shareWithin;
        if (outOfTime)
            break;
        // A pass that improves the closeness by next to nothing has settled; so has one that moves
        // the scan by a small part of its points' median distance (the closeness, bounded by the
        // search distance, hardly tells the last small steps from the outliers' share).
        if (gain < kSettledGain || LargestMotion(step, points.GetBoundingBox()) <
                                       std::max(kSettledMotion * searchDistance, kSettledMedianShare * median))
        {
            settled = true;
            break;
        }
    }
    // The points near the reference after the passes: those the last one would take.
    const double nearDistance = TakePartDistance(searchDistance, median);
    if (report.passes == 0)
    {
        report.outcome =
            report.withinBefore >= kLandedWithin ? eBestFitOutcome::AlreadyAligned : eBestFitOutcome::NotImproved;
        return report;
    }
    report.outOfTime = !settled;
    report.outcome =
        settled && report.withinAfter >= kLandedWithin ? eBestFitOutcome::Aligned : eBestFitOutcome::StoppedShort;
    if (report.outcome == eBestFitOutcome::Aligned)
    {
        report.fixedness = MeasurePoseFixedness(tree, points, nearDistance);
        if (report.fixedness.turn)
            report.fixedness.through = report.fixedness.through + centre;
        if (!report.fixedness.fixed)
            report.outcome = eBestFitOutcome::NotFixed;
    }
    result = fromCentre * centred * toCentre;
    return report;
}
