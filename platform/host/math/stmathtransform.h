#pragma once
// The value behind the host's math transform: 16 doubles as IMathTransform's array data holds them
// (rotation 0-8 with its rows the images of the axes, translation 9-11, scale 12).
#include <array>
#include <optional>

struct stMathTransform
{
    std::array<double, 16> data{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    static stMathTransform Translation(double x, double y, double z);
    std::array<double, 3> ApplyToPoint(const std::array<double, 3>& p) const;
    std::array<double, 3> ApplyToVector(const std::array<double, 3>& v) const;
    // This transform followed by `next`.
    stMathTransform Then(const stMathTransform& next) const;
    // Nothing when the scale is 0 or the rotation block is singular.
    std::optional<stMathTransform> Inverse() const;
};
