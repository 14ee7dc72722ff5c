#pragma once

#include "appkernel/core/math/tvector3.h"

// A sphere record: centre, then radius.
template <typename T>
struct tSphere
{
    t3DPoint<T> centre;
    T radius = 0;

    constexpr tSphere() = default;
    constexpr tSphere(const t3DPoint<T>& c, T r) : centre(c), radius(r) {}

    // Stores both unchanged.
    constexpr void Set(const t3DPoint<T>& c, T r)
    {
        centre = c;
        radius = r;
    }
};
