/*
 * Checks the rotation part of tMatrix34d and tQuaternion against hand-worked frames, against each
 * other and against the defining properties of a rotation. Many tests take their reference from
 * AxisAngle, which goes through SetRotationAxisAngle, and compare it element by element with a
 * matrix reached another way. The sense of that reference is itself pinned in the Rodrigues test,
 * where a quarter turn about +z takes +x to +y. Where no reference is at hand, ExpectRotation
 * rejects scaled, sheared and mirrored results. Translations that a call must leave alone are
 * compared exactly, not within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tquaternion.h"

namespace
{
constexpr double kPi = std::numbers::pi;

void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Leaves the translation out, so a test that cares about it has to check GetTranslation itself.
void ExpectRotationsNear(const tMatrix34d& a, const tMatrix34d& b, double tolerance = 1e-12)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.At(r, c), b.At(r, c), tolerance) << "element " << r << "," << c;
}

// R^T R = I and det R = 1.
void ExpectRotation(const tMatrix34d& m, double tolerance = 1e-12)
{
    const tVector3d axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(axes[i].Dot(axes[j]), i == j ? 1.0 : 0.0, tolerance);
    // The dot products alone would let a mirror through: diag(1, 1, -1) has orthonormal axes too,
    // but its determinant is -1.
    EXPECT_NEAR(m.Determinant(), 1.0, tolerance);
}

// Takes the axis by value and normalizes the copy, so callers can pass any non-zero length and
// SetRotationAxisAngle gets a unit vector.
tMatrix34d AxisAngle(double angle, tVector3d axis)
{
    axis.Normalize();
    tMatrix34d m;
    m.SetRotationAxisAngle(angle, axis);
    return m;
}
} // namespace

TEST(Rotations, RotateAxisAngleTurnsAboutTheFrameOriginWithAnyAxisLength)
{
    tMatrix34d m;
    m.SetTranslation(4.0, 5.0, 6.0);
    // With an axis of length 2, the frame comes out orthonormal only if the length is taken out of
    // the turn.
    m.RotateAxisAngle(kPi / 2, tVector3d(0.0, 0.0, 2.0));
    ExpectNear(m.GetAxisX(), AxisY3d);
    ExpectNear(m.GetAxisY(), -AxisX3d);
    EXPECT_EQ(m.GetTranslation(), tVector3d(4.0, 5.0, 6.0));
}

TEST(Rotations, ManySmallRotationsStayARotation)
{
    tMatrix34d m;
    const tVector3d axis(1.0, 2.0, 3.0);
    // 2000 steps of 0.01 about one axis add up to 20 radians, a little over three turns. Rounding
    // may shift the angle, hence 1e-9 against the direct rotation, but the axes must still be
    // orthonormal to 1e-12.
    for (int i = 0; i < 2000; ++i)
        m.RotateAxisAngle(0.01, axis);
    ExpectRotation(m);
    ExpectRotationsNear(m, AxisAngle(20.0, axis), 1e-9);
}

TEST(Rotations, RodriguesAndRotationAboutTheWorldOrigin)
{
    // Counter-clockwise looking against the axis: +x goes to +y about +z.
    const tMatrix34d r = AxisAngle(kPi / 2, AxisZ3d);
    ExpectNear(r.RotateVector(AxisX3d), AxisY3d);
    ExpectRotation(AxisAngle(1.234, tVector3d(-1.0, 0.5, 2.0)));

    tMatrix34d m;
    m.SetTranslation(1.0, 0.0, 0.0);
    // Unlike RotateAxisAngle, this turns the translation as well: (1, 0, 0) goes to (0, 1, 0). The
    // axis comes before the angle here, the reverse of RotateAxisAngle.
    m.RotateAboutOrigin(AxisZ3d, kPi / 2);
    ExpectNear(m.GetTranslation(), AxisY3d);
    ExpectNear(m.GetAxisX(), AxisY3d);
}

TEST(Rotations, SetAxesFromTwoCompletesARightHandedFrame)
{
    // Direction a goes to axis i and b to axis j; third is what the remaining axis must become.
    struct Case
    {
        tVector3d a;
        int i;
        tVector3d b;
        int j;
        tVector3d third;
    };
    // The third axis follows from the slots, not from the order of the arguments. In the second
    // row, x sits in slot 1 and y in slot 0, so slot 2 is y cross x = -z. The last row has lengths
    // 5 and 3, which must be normalized away.
    const Case cases[] = {
        {AxisX3d, 0, AxisY3d, 1, AxisZ3d},
        {AxisX3d, 1, AxisY3d, 0, -AxisZ3d},
        {AxisX3d, 0, AxisZ3d, 2, AxisY3d},
        {AxisZ3d, 2, AxisX3d, 0, AxisY3d},
        {tVector3d(0, 0, 5), 2, tVector3d(0, 3, 0), 1, AxisX3d},
    };
    for (const Case& c : cases)
    {
        tMatrix34d m;
        m.SetTranslation(7.0, 8.0, 9.0);
        m.SetAxesFromTwo(c.a, c.i, c.b, c.j);
        tVector3d a = c.a, b = c.b;
        a.Normalize();
        b.Normalize();
        const tVector3d columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
        ExpectNear(columns[c.i], a);
        ExpectNear(columns[c.j], b);
        // The slots 0, 1 and 2 sum to 3, so this picks the one not given: i = 0 and j = 2 leave 1.
        ExpectNear(columns[3 - c.i - c.j], c.third);
        EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);
        EXPECT_EQ(m.GetTranslation(), tVector3d(7.0, 8.0, 9.0));
    }
}

TEST(Rotations, SetRotationBetweenTurnsOneDirectionOntoTheOther)
{
    // The third pair is about 174 degrees apart, close to the opposite case but with a definite
    // axis. For exactly opposite directions the cross product is zero and any perpendicular axis
    // will do, so the loop checks only where a lands and that the result is a rotation.
    const tVector3d pairs[][2] = {
        {tVector3d(1, 0, 0), tVector3d(0, 1, 0)},
        {tVector3d(1, 2, 3), tVector3d(-2, 0.5, 1)},
        {tVector3d(0, 0, 3), tVector3d(0, 0.1, -1)},
        // Opposite directions get a half turn.
        {tVector3d(1, 2, 3), tVector3d(-2, -4, -6)},
        {tVector3d(0, 0, 1), tVector3d(0, 0, -1)},
    };
    for (const auto& pair : pairs)
    {
        tMatrix34d m;
        m.SetRotationBetween(pair[0], pair[1]);
        tVector3d a = pair[0], b = pair[1];
        a.Normalize();
        b.Normalize();
        ExpectNear(m.RotateVector(a), b, 1e-12);
        ExpectRotation(m);
    }
    tMatrix34d same;
    same.SetTranslation(1.0, 2.0, 3.0);
    tMatrix34d expected = same;
    // Parallel directions of different length need no turn: the matrix must equal its earlier copy
    // exactly, translation included.
    same.SetRotationBetween(tVector3d(0, 1, 1), tVector3d(0, 2, 2));
    EXPECT_EQ(same, expected);
}

TEST(Rotations, GetAxisAngleReadsBackTheRotation)
{
    double angle = -1.0;
    tVector3d axis;
    // No turn has no axis of its own, and +x is the agreed answer. The angle starts at -1 so that
    // an output left unwritten would show.
    tMatrix34d().GetAxisAngle(angle, axis);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis, AxisX3d);

    const tVector3d axes[] = {AxisX3d, AxisY3d, AxisZ3d, tVector3d(1, 1, 0), tVector3d(-1, 2, 3)};
    for (const tVector3d& given : axes)
    {
        tVector3d unit = given;
        unit.Normalize();
        for (double theta : {0.3, 2.0, kPi})
        {
            AxisAngle(theta, given).GetAxisAngle(angle, axis);
            // acos is steep at -1: a half turn comes back to within about 1e-8.
            EXPECT_NEAR(angle, theta, 1e-7);
            // A half turn has no sign of its own: the axis may come back either way.
            if (theta == kPi && axis.Dot(unit) < 0)
                axis = -axis;
            ExpectNear(axis, unit, 1e-7);
            // Just short of a half turn the sign is kept.
            AxisAngle(kPi - 1e-7, given).GetAxisAngle(angle, axis);
            // At pi - 1e-7 the sine is still about 1e-7, far above double rounding, so the
            // antisymmetric part of the matrix still tells the axis from its negative.
            ExpectNear(axis, unit, 1e-6);
        }
    }
}

TEST(Rotations, OrthonormalizeFindsTheNearestRotation)
{
    const tMatrix34d exact = AxisAngle(0.8, tVector3d(1, -2, 0.5));
    tMatrix34d m = exact;
    m.SetTranslation(3.0, 2.0, 1.0);
    m.Orthonormalize();
    ExpectRotationsNear(m, exact, 1e-14);
    EXPECT_EQ(m.GetTranslation(), tVector3d(3.0, 2.0, 1.0));

    // R diag(2, 3, 4) has R as the orthogonal factor of its polar decomposition.
    tMatrix34d skewed = exact;
    // Scaling column c by 2 + c multiplies by the diagonal matrix from the right: the axes stay
    // orthogonal but get lengths 2, 3 and 4.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            skewed.At(r, c) *= 2.0 + c;
    skewed.Orthonormalize();
    ExpectRotationsNear(skewed, exact, 1e-12);

    // Small noise on a rotation: the result is a rotation close to it.
    tMatrix34d noisy = exact;
    noisy.At(0, 1) += 1e-4;
    noisy.At(2, 0) -= 2e-4;
    noisy.Orthonormalize();
    ExpectRotation(noisy);
    // The bound lies just above the larger of the two disturbances, 2e-4.
    ExpectRotationsNear(noisy, exact, 3e-4);
}

TEST(Rotations, OrthonormalizeOfASingularMatrixStillGivesARotation)
{
    // With rank 2 the orthogonal factor is not unique, and PolarDecompose must report that by
    // returning false.
    cDenseMatrix singular(3);
    singular(0, 0) = 1.0;
    singular(1, 1) = 1.0;
    cDenseMatrix x;
    EXPECT_FALSE(singular.PolarDecompose(x, DBL_EPSILON));

    // diag(1, 0.5, 0) is singular too, so this takes Orthonormalize where the polar factor is not
    // to be had. Which rotation comes out is left open.
    tMatrix34d m;
    m.At(2, 2) = 0.0;
    m.At(1, 1) = 0.5;
    m.Orthonormalize();
    ExpectRotation(m);
}

TEST(Rotations, MakeAxisToZTransformMovesThePointToTheOriginAndTheDirectionOntoZ)
{
    tMatrix34d m;
    // Special case: for a direction along -z the rotation stays the identity and only the point is
    // moved, so here the direction is not turned onto +z.
    MakeAxisToZTransform(m, tVector3d(0, 0, -1), tVector3d(1, 2, 3));
    ExpectRotationsNear(m, tMatrix34d());
    EXPECT_EQ(m.GetTranslation(), tVector3d(-1, -2, -3));

    const tVector3d d(1.0, -2.0, 0.5), p(4.0, 5.0, -6.0);
    MakeAxisToZTransform(m, d, p);
    ExpectRotation(m);
    ExpectNear(m.TransformPoint(p), Zero3d, 1e-12);
    // A rotation keeps lengths, so d lands on z with its own length, not as a unit vector.
    ExpectNear(m.RotateVector(d), AxisZ3d * d.Length(), 1e-12);
}

TEST(Rotations, QuaternionNormalizeAndAxisAngle)
{
    // A zero quaternion has no direction to keep and becomes the identity (0, 0, 0, 1); the scalar
    // part is the fourth component.
    tQuaternion q(0, 0, 0, 0);
    q.Normalize();
    EXPECT_EQ(q, tQuaternion(0, 0, 0, 1));
    q.Set(0, 0, 0, 2);
    q.Normalize();
    EXPECT_EQ(q, tQuaternion(0, 0, 0, 1));

    // The half angle is negated: the matrix turns the other way, and the axis comes back negated.
    const tVector3d axis(1, 2, -2);
    // The axis passed in has length 9, which must not affect the result. Its unit vector is (1/3,
    // 2/3, -2/3), so the axis read back below is exactly the negative of that, with the angle
    // still positive.
    q.FromAxisAngle(0.9, axis * 3.0);
    tMatrix34d m;
    q.ToMatrix(m);
    ExpectRotationsNear(m, AxisAngle(-0.9, axis));
    double angle = 0;
    tVector3d back;
    q.ToAxisAngle(angle, back);
    EXPECT_NEAR(angle, 0.9, 1e-12);
    ExpectNear(back, tVector3d(-1.0 / 3, -2.0 / 3, 2.0 / 3));

    tQuaternion none(0, 0, 0, 1);
    none.ToAxisAngle(angle, back);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(back, AxisX3d);

    tQuaternion zero;
    zero.SetZero();
    tMatrix34d identity;
    // The stray 5 shows that ToMatrix writes the whole rotation part even for a zero quaternion,
    // instead of returning early.
    identity.At(0, 1) = 5.0;
    zero.ToMatrix(identity);
    ExpectRotationsNear(identity, tMatrix34d());
}

TEST(Rotations, QuaternionsOfMatricesRoundTrip)
{
    // Negative traces take the largest-diagonal branch.
    const tMatrix34d rotations[] = {AxisAngle(0.4, tVector3d(1, 1, 1)),
                                    AxisAngle(kPi, AxisX3d),
                                    AxisAngle(kPi, AxisY3d),
                                    AxisAngle(kPi, AxisZ3d),
                                    AxisAngle(2.9, tVector3d(1, -3, 2)),
                                    AxisAngle(3.0, tVector3d(0, 1, 4))};
    // The trace is 1 + 2 cos(angle): about 2.84 for 0.4, but -1 for a half turn. The half turns
    // about x, y and z make each diagonal element the largest in turn.
    for (const tMatrix34d& r : rotations)
    {
        tQuaternion q;
        q.FromMatrix(r);
        EXPECT_NEAR(q.NormSquared(), 1.0, 1e-12);
        tMatrix34d back;
        q.ToMatrix(back);
        // Matrices are compared, not quaternions, because q and -q stand for the same rotation.
        ExpectRotationsNear(back, r);
    }
}
