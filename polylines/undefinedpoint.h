#pragma once
// The "no value yet" marker of the double-precision point code: FLT_MAX (as a double) in x. Only x
// carries the marker; y and z keep whatever they held.

#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/math/tvector3.h"

inline void SetUndefinedValue(double& value) { value = static_cast<double>(FLT_MAX); }
inline void SetUndefinedPoint(tVector3d& p) { SetUndefinedValue(p.x); }

// NaN counts as undefined too; the comparison is made in float so a value that went through a
// float on its way keeps its meaning.
inline bool IsUndefinedPoint(const tVector3d& p)
{
    if (std::isnan(p.x))
        return true;
    const float x = static_cast<float>(p.x);
    return std::fabs(x - FLT_MAX) < FLT_EPSILON;
}

// Negates the point unless it is undefined, so that the marker survives.
inline void NegateUnlessUndefined(tVector3d& p)
{
    if (!IsUndefinedPoint(p))
        p = -p;
}

// A point vector that holds exactly one undefined point, (FLT_MAX, 0, 0).
inline void InitUndefinedPointVector(std::vector<tVector3d>& points)
{
    points.assign(1, tVector3d(static_cast<double>(FLT_MAX), 0.0, 0.0));
}
