/*
 * Checks that a frame is moved along its own axes and that Euler angles can be read back from a
 * rotation. RotationFromAngles builds both the input and the comparison matrix, so the angles are
 * judged by the rotation they rebuild.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "appkernel/core/math/tmatrix34d.h"

namespace
{
constexpr double kPi = std::numbers::pi;

tMatrix34d RotationFromAngles(double roll, double pitch, double yaw)
{
    tMatrix34d rx, ry, rz;
    rx.SetRotationAxisAngle(roll, AxisX3d);
    ry.SetRotationAxisAngle(pitch, tVector3d(0, 1, 0));
    rz.SetRotationAxisAngle(yaw, AxisZ3d);
    // Rotations do not commute; this order must match the one GetEulerAngles takes apart.
    return rz * (ry * rx);
}

TEST(FrameOperations, TranslateByMovesAlongTheFramesOwnAxes)
{
    tMatrix34d m;
    m.SetRotationAxisAngle(kPi / 2, AxisZ3d);
    m.SetTranslation(1, 2, 3);
    // After the quarter turn the frame's x axis is world y, so (1, 2, 3) moves to (1, 3, 3).
    m.TranslateBy(1, 0, 0);
    const tVector3d t = m.GetTranslation();
    EXPECT_NEAR(t.x, 1.0, 1e-12);
    EXPECT_NEAR(t.y, 3.0, 1e-12);
    EXPECT_NEAR(t.z, 3.0, 1e-12);
    EXPECT_NEAR(m.At(0, 1), -1.0, 1e-12);

    float v[3] = {1.0f, 0.0f, 0.0f};
    // Source and target are the same array, and the translation must not be added.
    m.RotateVector(v, v);
    EXPECT_NEAR(v[0], 0.0f, 1e-7f);
    EXPECT_NEAR(v[1], 1.0f, 1e-7f);
}

TEST(FrameOperations, EulerAnglesRecoverTheAnglesOfARotation)
{
    // Nonzero starting values show that all three outputs are written.
    double roll = 1, pitch = 1, yaw = 1;
    GetEulerAngles(tMatrix34d(), roll, pitch, yaw);
    EXPECT_EQ(roll, 0.0);
    EXPECT_EQ(pitch, 0.0);
    EXPECT_EQ(yaw, 0.0);

    const struct
    {
        double roll, pitch, yaw;
    } cases[] = {{0.3, -0.2, 0.5}, {-1.2, 0.7, -1.4}, {2.5, 0.4, 0.2}, {0.0, 0.0, 1.2}};
    for (const auto& c : cases)
    {
        GetEulerAngles(RotationFromAngles(c.roll, c.pitch, c.yaw), roll, pitch, yaw);
        // Whatever branch was taken, the angles must rebuild the same rotation.
        const tMatrix34d back = RotationFromAngles(roll, pitch, yaw),
                         expected = RotationFromAngles(c.roll, c.pitch, c.yaw);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(back.e[i], expected.e[i], 1e-9) << c.roll << " " << c.pitch << " " << c.yaw;
        // Yaw and yaw + pi can describe the same rotation with other roll and pitch; this bound
        // fixes the choice.
        EXPECT_LE(std::fabs(yaw), kPi / 2 + 1e-12);
    }
}
} // namespace
