#pragma once
// Small value operations of the polyline and B-spline code.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"

// hi when v > hi, then lo when v < lo: a NaN value passes through, a NaN bound is ignored, and
// with lo > hi the result is lo.
constexpr float Clamp(float v, float lo, float hi)
{
    const float t = hi < v ? hi : v;
    return lo > t ? lo : t;
}
constexpr double Clamp(double v, double lo, double hi)
{
    const double t = hi < v ? hi : v;
    return lo > t ? lo : t;
}

constexpr std::uint8_t ClampToByte(std::int32_t v)
{
    if (v > 255)
        v = 255;
    if (v < 0)
        v = 0;
    return static_cast<std::uint8_t>(v);
}

// m00 + m11 + m22 of the rotation part.
constexpr double GetTrace(const tMatrix34d& m) { return (m.e[5] + m.e[0]) + m.e[10]; }
