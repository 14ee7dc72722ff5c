#pragma once
// One target of the cage fit: the cage vertex to move and the point its limit point should reach.
// A target whose x is not a number, or within FLT_EPSILON of FLT_MAX, is unset and the record is
// skipped. The spare word is not read.

#include <cfloat>
#include <cstdint>

#include "appkernel/core/math/tvector3.h"

class cSubDVertex;

struct stFitTarget
{
    cSubDVertex* vertex = nullptr;
    tVector3f target{FLT_MAX, FLT_MAX, FLT_MAX};
    std::uint32_t spare = 0;
};
