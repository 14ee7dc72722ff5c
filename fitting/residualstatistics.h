#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// The fitters' figures from a sum of squared residuals over count points; FLT_MAX when too few points.
inline double RmsOf(double sum, uint64_t count)
{
    return count ? std::sqrt(sum / static_cast<double>(count)) : FLT_MAX;
}

inline double StdDeviationOf(double sum, uint64_t count)
{
    return count > 1 ? std::sqrt(sum / static_cast<double>(count - 1)) : FLT_MAX;
}

inline double StdErrorOf(double sum, uint64_t count)
{
    return count > 1 ? std::sqrt(sum / static_cast<double>(count - 1)) / std::sqrt(static_cast<double>(count))
                     : FLT_MAX;
}
