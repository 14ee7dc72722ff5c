/*
 * Restores a drifted rotation part to a true rotation, and splits a rotation into three angles.
 * Both leave the translation out of the calculation.
 */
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
    // The decomposition worked on a copy, so e still holds the original rotation part here.
    GetQuaternion(w, qx, qy, qz);
    SetRotationFromQuaternion(w, qx, qy, qz);
}

void GetEulerAngles(const tMatrix34d& m, double& roll, double& pitch, double& yaw)
{
    constexpr double pi = std::numbers::pi;
    // Takes the given yaw out of the matrix first; the remaining Ry Rx yields pitch and roll
    // directly.
    const auto pitchAndRoll = [&m, &roll, &pitch](double y) {
        const double s = std::sin(y), c = std::cos(y);
        pitch = std::atan2(-m.At(2, 0), c * m.At(0, 0) + s * m.At(1, 0));
        roll = std::atan2(s * m.At(0, 2) - c * m.At(1, 2), c * m.At(1, 1) - s * m.At(0, 1));
    };
    yaw = std::atan2(m.At(1, 0), m.At(0, 0));
    if (yaw < -pi / 2)
        yaw += pi;
    if (yaw > pi / 2)
        yaw -= pi;
    pitchAndRoll(yaw);
    if (std::fabs(roll) > pi / 2 && std::fabs(pitch) > pi / 2)
    {
        // The fold was wrong for this rotation: a pure yaw of 150 degrees became -30 with roll and
        // pitch near 180, and adding pi brings back 150, 0, 0.
        yaw += pi;
        while (yaw * (180.0 / pi) > 180.0)
            yaw -= 2.0 * pi;
        pitchAndRoll(yaw);
    }
}
