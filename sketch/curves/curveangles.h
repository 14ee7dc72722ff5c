#pragma once
// Angle helpers of the curve classes.

#include <cmath>
#include <numbers>

// The angle brought into [0, 2 pi).
inline double WrapAngle(double angle)
{
    constexpr double turn = 2.0 * std::numbers::pi;
    angle = std::fmod(angle, turn);
    return angle < 0.0 ? angle + turn : angle;
}
