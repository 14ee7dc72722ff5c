#pragma once

#include <cfloat>

#include "appkernel/core/math/tvector3.h"

// A point to be fitted: position, surface normal (may be zero), whether it takes part in fits and
// residual sums, and a per-point working value (FLT_MAX when unset; the outlier-rejecting fits keep
// each point's residual in it).
struct tFitPoint
{
    tVector3d position;
    tVector3d normal;
    bool active = true;
    double value = FLT_MAX;
};
