#pragma once

#include <cmath>

#include "appkernel/core/math/tvector3.h"

// A truncated right circular cone record: the apex, the unit axis direction from the apex into
// the cone, the half-angle (radians, between the axis and the surface lines), the distance from
// the apex to the near end disc and the length between the near and the far end discs. A new
// record is all zero.
template <typename T>
struct tCone
{
    t3DPoint<T> apex;
    t3DPoint<T> direction;
    T halfAngle = 0;
    T startOffset = 0;
    T length = 0;

    constexpr tCone() = default;
    // The record from a point, an axis (normalised, left as it is when shorter than DBL_EPSILON)
    // and the three scalars in their order: half-angle, start offset, length.
    tCone(const t3DPoint<T>& a, const t3DPoint<T>& axis, T angle, T offset, T l) { Set(a, axis, angle, offset, l); }

    // Stores all five; the direction is normalised (left as it is when shorter than DBL_EPSILON).
    void Set(const t3DPoint<T>& a, const t3DPoint<T>& axis, T angle, T offset, T l)
    {
        apex = a;
        direction = axis;
        direction.Normalize();
        halfAngle = angle;
        startOffset = offset;
        length = l;
    }
    t3DPoint<T> GetNearCentre() const { return apex + direction * startOffset; }
    t3DPoint<T> GetFarCentre() const { return apex + direction * (startOffset + length); }
    T GetNearRadius() const { return startOffset * std::tan(halfAngle); }
    T GetFarRadius() const { return (startOffset + length) * std::tan(halfAngle); }
};
