#pragma once
// The fine alignment's fit: the rigid motion that brings the points onto the reference mesh, found
// by the best fit to CAD about the centre of the points' box rather than about the world origin
// (where every turn of far points couples with a long shift, which the fit follows slowly), in
// passes that each start from the last one's pose. Each pass takes part the points within the
// search distance at its start, so the fit reaches in as the scan comes closer; a pass's pose is
// taken only when it brings the scan closer by the fit's closeness over the whole sample
// (cBestFitToCAD), and the passes go on while each improves the closeness by more than a small
// share, within a time bound. The points and the reference are moved for the run (both are the
// caller's working copies); the result applies to them as they were given.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/posefixedness.h"

class IProcProgress;

enum class eBestFitOutcome
{
    // The passes settled: the last one no longer improved the closeness by more than a small
    // share, and most of the sample lies within the search distance.
    Aligned,
    // The scan came closer, but the passes ran out of time, or settled with much of the sample
    // still beyond the search distance: another run or a wider search distance may bring it on.
    StoppedShort,
    // Nothing brought the scan closer: it stays where it was.
    NotImproved,
    // The passes settled, but the points hardly fix the pose along some direction (a plate's
    // points slide along it, a round part's turn about its axis): the scan came closer, and may
    // lie part of the way along that direction.
    NotFixed,
    // The scan already lies as close as the fit can bring it: nothing moved.
    AlreadyAligned,
    // No point lies within the search distance, or there is no reference.
    NoFit,
    Cancelled,
};

struct stCentredFitReport
{
    eBestFitOutcome outcome = eBestFitOutcome::NoFit;
    // The root of the fit's closeness (mean of min(d, D)^2 over the sample) at the start and at
    // the result, in the points' unit, and the share of the sample within D at each.
    double rmsBefore = 0, rmsAfter = 0;
    double withinBefore = 0, withinAfter = 0;
    int passes = 0;
    // For StoppedShort: the time bound ended the passes before they settled (else they settled
    // with much of the sample beyond the search distance).
    bool outOfTime = false;
    // For NotFixed, the direction least fixed, in the points' frame as given.
    stPoseFixedness fixedness;
    // The points that took part in the last pass taken.
    unsigned pointsUsed = 0;
    // Whether the result moves the points at all.
    bool Moves() const
    {
        return outcome == eBestFitOutcome::Aligned || outcome == eBestFitOutcome::StoppedShort ||
               outcome == eBestFitOutcome::NotFixed;
    }
};

// How long the fit may take by default (seconds).
inline constexpr double kDefaultFitSeconds = 30;

// timeBound (seconds) bounds the fit: the passes end at it, the one running then with the best pose
// it found so far; only the first run of the first pass's minimiser is never cut.
stCentredFitReport FitCentred(cMesh& reference, cPointCloud& points, float searchDistance, IProcProgress& progress,
                              tMatrix34d& result, double timeBound = kDefaultFitSeconds);
