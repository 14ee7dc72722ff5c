#pragma once
// A host transform (rotation rows, translation, scale) multiplied onto the current OpenGL matrix.

#include <GL/gl.h>

#include "platform/host/math/stmathtransform.h"

inline void MultiplyGLMatrix(const stMathTransform& t)
{
    double m[16] = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] = t.data[12] * t.data[3 * c + r];
    for (int r = 0; r < 3; ++r)
        m[12 + r] = t.data[9 + r];
    m[15] = 1.0;
    glMultMatrixd(m);
}
