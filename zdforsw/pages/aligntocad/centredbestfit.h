#pragma once
// The fine alignment's fit: the rigid motion that brings the points onto the reference mesh, found
// by the best fit to CAD about the centre of the points' box rather than about the world origin
// (where every turn of far points couples with a long shift, which the fit follows slowly), in
// passes that each start from the last one's pose while the score still drops. The points and the
// reference are moved for the run (both are the caller's working copies); the result applies to
// them as they were given. Each pass's pose is taken only when it brings the points closer to the
// reference (cBestFitToCAD::Run); a first pass that does not is no fit, and the result the identity.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"

class IProcProgress;

enum class eBestFitOutcome
{
    Aligned,
    // No pose brings the points closer to the reference than they lie (none within the search
    // distance, or the fit would move them off).
    NoFit,
    Cancelled,
};

eBestFitOutcome FitCentred(cMesh& reference, cPointCloud& points, float searchDistance, IProcProgress& progress,
                           tMatrix34d& result);
