/*
 * Applies, chains and inverts transforms that treat a point as a row vector: rotate it, multiply
 * by the single scale in data[12], then add the translation. Then and Inverse are built on
 * ApplyToPoint and ApplyToVector, so the order of these steps is fixed in one place. No method
 * changes the transform it is called on.
 */
#include "platform/host/math/stmathtransform.h"

#include <cmath>

stMathTransform stMathTransform::Translation(double x, double y, double z)
{
    stMathTransform t;
    t.data[9] = x;
    t.data[10] = y;
    t.data[11] = z;
    return t;
}

// Leaves the translation out, as a direction has no position. With an identity rotation and scale
// 2, (1, 0, 0) becomes (2, 0, 0).
std::array<double, 3> stMathTransform::ApplyToVector(const std::array<double, 3>& v) const
{
    std::array<double, 3> out{};
    for (int j = 0; j < 3; ++j)
        out[j] = data[12] * (v[0] * data[j] + v[1] * data[3 + j] + v[2] * data[6 + j]);
    return out;
}

std::array<double, 3> stMathTransform::ApplyToPoint(const std::array<double, 3>& p) const
{
    std::array<double, 3> out = ApplyToVector(p);
    for (int j = 0; j < 3; ++j)
        out[j] += data[9 + j];
    return out;
}

stMathTransform stMathTransform::Then(const stMathTransform& next) const
{
    stMathTransform out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += data[3 * i + k] * next.data[3 * k + j];
            out.data[3 * i + j] = sum;
        }
    out.data[12] = data[12] * next.data[12];
    // The translation is moved by `next` like a point: a shift of 1 in x followed by a scale of 2
    // ends as a shift of 2.
    const std::array<double, 3> moved = next.ApplyToPoint({data[9], data[10], data[11]});
    for (int j = 0; j < 3; ++j)
        out.data[9 + j] = moved[j];
    return out;
}

std::optional<stMathTransform> stMathTransform::Inverse() const
{
    const auto& m = data;
    const double det =
        m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
    // Both values are divisors below.
    if (std::abs(det) < 1e-300 || m[12] == 0)
        return std::nullopt;
    stMathTransform inverse;
    auto& r = inverse.data;
    r[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    r[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    r[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    r[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    r[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    r[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    r[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    r[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    r[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    // Must be set before ApplyToVector runs below, as that multiplies by it.
    r[12] = 1 / m[12];
    // p = s R^T q + t, so q = (1/s) R^-T (p - t): the translation is the image of -t.
    const std::array<double, 3> back = inverse.ApplyToVector({-m[9], -m[10], -m[11]});
    for (int j = 0; j < 3; ++j)
        r[9 + j] = back[j];
    return inverse;
}
