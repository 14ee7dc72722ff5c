#pragma once
// How the sketch kernels see a view: a world point's window pixel (x to the right, y downwards).
// The callers pass their view transformation's projection; the kernels need nothing else of it.

#include <cstdint>
#include <functional>

#include "appkernel/core/math/tvector3.h"

struct stPixel
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

using tScreenProjector = std::function<stPixel(const tVector3d&)>;
