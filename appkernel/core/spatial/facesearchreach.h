#pragma once
// How far the searches of a mesh search tree look, kept conservative against rounding: the closest
// points are rounded to floats, so a face may measure nearer than its true distance by a few units
// in the last place of the coordinates, and faces are bounded from below in float. A face or cell
// is passed over only when it lies beyond reach in exact arithmetic too.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "appkernel/core/math/tvector3.h"

namespace facesearch
{
using tFloat4 = float __attribute__((vector_size(16)));

// The relative part of the allowance for rounding.
constexpr double RelativeSlack = 1.0 + 8.0 * FLT_EPSILON;

// The absolute part of the allowance for a query at p: a few units in the last place of its
// largest coordinate.
inline double Slack(const tVector3d& p)
{
    return 8.0 * FLT_EPSILON * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// The squared radius beyond which nothing can measure strictly nearer than d.
inline double Reach(double d, double slack)
{
    const double r = d * RelativeSlack + slack;
    return r * r;
}

// The float bound of a squared reach. The differences of a float box test are exact to a relative
// half unit, far inside the relative slack of Reach; the squares and their sum are rounded to
// float, three relative half units at most, so the squared reach is widened by more than that and
// rounded up. Beyond float range nothing is passed over (a square that overflows does lie beyond a
// reach within it), and the floor keeps subnormal rounding out of the comparison.
inline float FloatReach(double reach)
{
    if (reach >= double(FLT_MAX))
        return INFINITY;
    return std::max(static_cast<float>(reach * (1.0 + 4.0 * FLT_EPSILON)), 2.0f * FLT_MIN);
}

// Per lane, the square of how far p lies outside [low, high]. Written on whole vectors, so no lane
// branches: which side of a face's box p lies on is close to random from one face to the next.
inline tFloat4 SquaredOutside(const tFloat4& p, const tFloat4& low, const tFloat4& high)
{
    const tFloat4 zero{};
    const tFloat4 below = low - p, above = p - high;
    tFloat4 out = below > above ? below : above;
    out = out > zero ? out : zero;
    return out * out;
}
} // namespace facesearch
