#pragma once
// The fine alignment's fit: the rigid motion that brings the points onto the reference mesh, found
// by the best fit to CAD about the centre of the points' box rather than about the world origin
// (where every turn of far points couples with a long shift, which the fit follows slowly), in
// passes that each start from the last one's pose while the score still drops. The points and the
// reference are moved for the run (both are the caller's working copies); the result applies to
// them as they were given; it is the identity for points that already lie best where they are.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"

class IProcProgress;

enum class eBestFitOutcome
{
    Aligned,
    // No pose could be scored: no point lies within the search distance of the reference.
    NoFit,
    Cancelled,
};

eBestFitOutcome FitCentred(cMesh& reference, cPointCloud& points, float searchDistance, IProcProgress& progress,
                           tMatrix34d& result);
