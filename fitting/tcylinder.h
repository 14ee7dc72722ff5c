#pragma once

#include "appkernel/core/math/tvector3.h"

// A finite cylinder record: the centre of its start disc on the axis, the unit axis direction from
// the start disc to the end disc, the radius and the length between the discs. A new record is
// all zero.
template <typename T>
struct tCylinder
{
    t3DPoint<T> axisPoint;
    t3DPoint<T> direction;
    T radius = 0;
    T length = 0;

    // Stores all four; the direction is normalised (left as it is when shorter than DBL_EPSILON).
    void Set(const t3DPoint<T>& point, const t3DPoint<T>& axis, T r, T l)
    {
        axisPoint = point;
        direction = axis;
        direction.Normalize();
        radius = r;
        length = l;
    }
    t3DPoint<T> GetEndPoint() const { return axisPoint + direction * length; }
};
