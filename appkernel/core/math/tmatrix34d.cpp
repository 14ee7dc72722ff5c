#include "appkernel/core/math/tmatrix34d.h"

#include "appkernel/core/math/cdensematrix.h"

void tMatrix34d::Orthonormalize()
{
    cDenseMatrix a(3);
    cDenseMatrix x(3);
    if (a.IsValid())
    {
        for (std::uint32_t r = 0; r < 3; ++r)
            for (std::uint32_t c = 0; c < 3; ++c)
                a(r, c) = e[r * 4 + c];
        if (a.PolarDecompose(x, DBL_EPSILON))
        {
            for (std::uint32_t r = 0; r < 3; ++r)
                for (std::uint32_t c = 0; c < 3; ++c)
                    e[r * 4 + c] = x(r, c);
            return;
        }
    }
    // Singular or not converging: the rotation nearest in the quaternion sense still is a rotation.
    double w = 1.0, qx = 0.0, qy = 0.0, qz = 0.0;
    GetQuaternion(w, qx, qy, qz);
    SetRotationFromQuaternion(w, qx, qy, qz);
}
