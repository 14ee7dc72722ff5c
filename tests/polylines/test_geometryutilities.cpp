/*
 * Checks the small geometric and numeric helpers against results that can be worked out by hand:
 * local frames, projections and closest points, circle and quadratic solutions, quaternion
 * conversion, clamps, and the matrix and image buffers. Much of the weight lies on degenerate
 * input such as parallel lines, zero-length segments, a zero normal or oversized buffers. Where a
 * helper may refuse, its outputs are often preset to odd values, so the tests also fix whether a
 * refusal leaves them alone. Each test builds its own data and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "polylines/cdoubleimage.h"
#include "polylines/crectmatrix.h"
#include "polylines/geometryutilities.h"
#include "polylines/numericclamps.h"
#include "polylines/quaternionrotation.h"
#include "polylines/stdoubleblockandfloat.h"

namespace
{
void ExpectVector(const tVector3d& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(LocalFrame, DegenerateAndParallelHints)
{
    tMatrix34d f;
    // A zero normal gives no direction to build on, so the axes become the identity while the
    // origin is still taken over.
    BuildLocalFrame(f, tVector3d(1, 2, 3), tVector3d(0, 0, 0), tVector3d(0, 1, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(f.At(r, c), r == c ? 1.0 : 0.0);
    ExpectVector(f.GetTranslation(), 1, 2, 3);

    // The hint is parallel to Z and X and Y are equally far from it; world X is taken and becomes
    // the frame's Y axis. The X axis is Y cross Z: (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    BuildLocalFrame(f, tVector3d(), tVector3d(0, 0, 1), tVector3d(0, 0, 5));
    ExpectVector(f.GetAxisX(), 0, -1, 0);
    ExpectVector(f.GetAxisY(), 1, 0, 0);

    // Z keeps the length it was given, here 2, while X and Y are unit vectors, so such a frame is
    // not a pure rotation.
    BuildLocalFrame(f, tVector3d(), tVector3d(0, 0, 2), tVector3d(0, 1, 0));
    EXPECT_DOUBLE_EQ(f.GetAxisZ().Length(), 2.0);
    EXPECT_DOUBLE_EQ(f.GetAxisX().Length(), 1.0);
    EXPECT_DOUBLE_EQ(f.GetAxisY().Length(), 1.0);
    ExpectVector(f.GetAxisY(), 0, 1, 0);
}

// A hint parallel to Z falls back on the axis least aligned with Z by magnitude, so a normal along
// a negative axis still gets a right-handed frame with that very Z (a signed comparison would pick
// the axis parallel to it and give up on the frame).
TEST(LocalFrame, NegativeAxesKeepTheirNormal)
{
    for (const tVector3d z : {tVector3d(-1, 0, 0), tVector3d(0, -1, 0), tVector3d(0, 0, -1), tVector3d(-0.6, 0, -0.8)})
    {
        tMatrix34d f;
        BuildLocalFrame(f, tVector3d(1, 2, 3), z, z);
        ExpectVector(f.GetAxisZ(), z.x, z.y, z.z);
        // With a unit Z, +1 means a right-handed orthonormal frame; a mirrored one would give -1.
        EXPECT_NEAR(f.Determinant(), 1.0, 1e-12);
        EXPECT_NEAR(f.GetAxisX().Dot(z), 0.0, 1e-12);
        EXPECT_NEAR(f.GetAxisY().Dot(z), 0.0, 1e-12);
    }
}

TEST(GeometryUtilities, ProjectionsAndClosestPoints)
{
    tVector3d foot;
    EXPECT_DOUBLE_EQ(ProjectPointToLine(tVector3d(1, 2, 0), tVector3d(), tVector3d(1, 0, 0), foot), 2.0);
    ExpectVector(foot, 1, 0, 0);
    // The plane is given as normal and offset with n.p + d = 0, so d = -1 is the plane z = 1. The
    // point at z = 3 has distance 3 - 1 = 2.
    EXPECT_DOUBLE_EQ(ProjectPointToPlane(tVector3d(1, 2, 3), tVector3d(0, 0, 1), -1.0, foot), 2.0);
    ExpectVector(foot, 1, 2, 1);

    // Preset values show that parallel lines return false without touching either output.
    tVector3d q1(7, 7, 7), q2(8, 8, 8);
    EXPECT_FALSE(ClosestPointsOfTwoLines(tVector3d(), tVector3d(1, 0, 0), tVector3d(0, 1, 0), tVector3d(2, 0, 0), q1,
                                         q2, FLT_EPSILON));
    ExpectVector(q1, 7, 7, 7);
    ExpectVector(q2, 8, 8, 8);
    EXPECT_TRUE(ClosestPointsOfTwoLines(tVector3d(), tVector3d(1, 0, 0), tVector3d(3, 1, 1), tVector3d(0, 0, 1), q1, q2,
                                        FLT_EPSILON));
    ExpectVector(q1, 3, 0, 0);
    ExpectVector(q2, 3, 1, 0);

    double distance = 0;
    tVector3d closest;
    // A segment of zero length returns parameter 0 and measures to its single point instead of
    // dividing by zero.
    EXPECT_EQ(ClosestPointOnSegment3d(tVector3d(1, 1, 0), tVector3d(), tVector3d(), closest, distance), 0.0);
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    // The returned parameter is not clamped and exceeds 1 beyond the end, whereas the closest
    // point is held at the end (2, 0, 0).
    EXPECT_GT(ClosestPointOnSegment3d(tVector3d(3, 1, 0), tVector3d(), tVector3d(2, 0, 0), closest, distance), 1.0);
    ExpectVector(closest, 2, 0, 0);
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));

    // The foot falls inside the segment here; in the next two cases it falls before the start and
    // past the end, where the distance is taken to the nearer end point.
    EXPECT_DOUBLE_EQ(DistancePointToSegment(tVector3d(1, 1, 0), tVector3f(0, 0, 0), tVector3f(2, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(DistancePointToSegment(tVector3d(-1, 0, 0), tVector3f(0, 0, 0), tVector3f(2, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(DistancePointToSegment(tVector3d(4, 0, 0), tVector3f(0, 0, 0), tVector3f(2, 0, 0)), 2.0);
    // A degenerate segment measures from its point.
    EXPECT_DOUBLE_EQ(DistancePointToSegment3f(tVector3f(3, 4, 0), tVector3f(0, 0, 0), tVector3f(0, 0, 0)), 5.0);
    // The points span infinite lines: the results at x = 5 and y = 0 both lie outside their
    // segments. Parallel segments are refused below.
    ASSERT_TRUE(ClosestPointsOfSegmentLines(tVector3d(0, 0, 0), tVector3d(2, 0, 0), tVector3d(5, 1, 1),
                                            tVector3d(5, 3, 1), q1, q2, 1e-12));
    ExpectVector(q1, 5, 0, 0);
    ExpectVector(q2, 5, 0, 1);
    EXPECT_FALSE(ClosestPointsOfSegmentLines(tVector3d(0, 0, 0), tVector3d(2, 0, 0), tVector3d(0, 1, 0),
                                             tVector3d(4, 1, 0), q1, q2, 1e-12));
}

TEST(GeometryUtilities, LineCircleIntersections)
{
    tVector3d p1(5, 5, 5), p2(5, 5, 5);
    // With a radius of only 1e-8 the count is 0 although the line runs through the centre, yet p1
    // is still written. A count of 0 therefore does not mean untouched outputs.
    EXPECT_EQ(IntersectLineCircle2D(tVector3d(-2, 0, 0), tVector3d(2, 0, 0), tVector3d(), 1e-8, p1, p2), 0);
    ExpectVector(p1, 0, 0, 0);
    const tVector3d centre(0, 0, 3);
    // The line y = 1 touches the unit circle, so one hit is reported and both outputs receive it.
    // Their z is the centre's 3, not the line's 9.
    EXPECT_EQ(IntersectLineCircle2D(tVector3d(-2, 1, 9), tVector3d(2, 1, 9), centre, 1.0, p1, p2), 1);
    ExpectVector(p1, 0, 1, 3);
    ExpectVector(p2, 0, 1, 3);
    ASSERT_EQ(IntersectLineCircle2D(tVector3d(-2, 0, 0), tVector3d(2, 0, 0), centre, 1.0, p1, p2), 2);
    EXPECT_NEAR(std::fabs(p1.x), 1.0, 1e-12);
    // Only the symmetry of the two hits is checked, not which comes first.
    EXPECT_NEAR(p1.x, -p2.x, 1e-12);
    EXPECT_EQ(p1.z, 3.0);
    EXPECT_EQ(IntersectLineCircle2D(tVector3d(-2, 3, 0), tVector3d(2, 3, 0), centre, 1.0, p1, p2), 0);
}

TEST(GeometryUtilities, SignedAngleAndQuadratic)
{
    const tVector3d z(0, 0, 1);
    EXPECT_NEAR(SignedAngleAboutAxis(tVector3d(1, 0, 0), tVector3d(0, 1, 0), z), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(SignedAngleAboutAxis(tVector3d(0, 1, 0), tVector3d(1, 0, 0), z), -std::numbers::pi / 2, 1e-15);
    // Opposite vectors give +pi rather than -pi.
    EXPECT_NEAR(SignedAngleAboutAxis(tVector3d(1, 0, 0), tVector3d(-1, 0, 0), z), std::numbers::pi, 1e-15);
    EXPECT_EQ(Sign(-0.5), -1.0);
    // Zero counts as positive, so the result can serve as a factor without wiping out a product.
    EXPECT_EQ(Sign(0.0), 1.0);

    double x1 = 0, x2 = 0;
    // The larger root comes first: x^2 - 3x + 2 gives 2, then 1.
    ASSERT_TRUE(SolveQuadratic(1, -3, 2, x1, x2));
    EXPECT_DOUBLE_EQ(x1, 2.0);
    EXPECT_DOUBLE_EQ(x2, 1.0);
    // A double root is a root, at any scale.
    ASSERT_TRUE(SolveQuadratic(1, -2, 1, x1, x2));
    EXPECT_DOUBLE_EQ(x1, 1.0);
    EXPECT_DOUBLE_EQ(x2, 1.0);
    // The discriminant is 4e-18 - 4e-18, so rounding alone could push it below zero; the double
    // root 2e-9 / 2e-6 = 1e-3 must still be found.
    ASSERT_TRUE(SolveQuadratic(1e-6, -2e-9, 1e-12, x1, x2));
    EXPECT_NEAR(x1, 1e-3, 1e-9);
    x1 = x2 = 42;
    EXPECT_FALSE(SolveQuadratic(1, 0, 1, x1, x2));
    EXPECT_EQ(x1, 42);
}

TEST(GeometryUtilities, FrameOperations)
{
    tMatrix34d f;
    f.SetTranslation(1, 2, 3);
    PreRotateAboutY(f, std::numbers::pi / 2);
    // The whole placement turns about world Y: x -> -z, z -> x.
    ExpectVector(f.GetTranslation(), 3, 2, -1, 1e-12);
    ExpectVector(f.GetAxisX(), 0, 0, -1, 1e-12);

    tMatrix34d g;
    g.SetTranslation(1, 0, 0);
    tVector3f p(3, 4, 5);
    // The point is changed in place and loses the frame's origin, 3 - 1 = 2. A direction ignores
    // the translation, so its x stays 1.
    WorldToLocalPoint(g, p);
    EXPECT_EQ(p.x, 2.0f);
    tVector3f d(1, 0, 0);
    WorldToLocalDirection(g, d);
    EXPECT_EQ(d.x, 1.0f);

    tMatrix34d w;
    SetWorldToLocalAt(w, tVector3d(1, 2, 3), tVector3d(0, 0, 1), tVector3d(1, 0, 0));
    // The matrix maps from world to local, so the frame's own origin must land on zero.
    const tVector3d mapped = w.TransformPoint(tVector3d(1, 2, 3));
    ExpectVector(mapped, 0, 0, 0);
}

TEST(QuaternionRotation, ConversionsBothWays)
{
    tMatrix34d m;
    m.SetTranslation(4, 5, 6);
    // The arguments run w, x, y, z. Elements are stored in rows of four, which puts the diagonal
    // at 0 and 5 and the x translation at 3; only the rotation part may change.
    QuaternionToRotation(m, 1, 0, 0, 0);
    EXPECT_EQ(m.e[0], 1.0);
    EXPECT_EQ(m.e[5], 1.0);
    EXPECT_EQ(m.e[3], 4.0);

    // Half turn about z: trace -1, the dominant-diagonal branch.
    tMatrix34d half;
    half.SetAxes(tVector3d(-1, 0, 0), tVector3d(0, -1, 0), tVector3d(0, 0, 1));
    double w, x, y, z;
    RotationToQuaternion(half, w, x, y, z);
    // q and -q describe the same rotation, so the sign of z is left open.
    EXPECT_NEAR(std::fabs(z), 1.0, 1e-15);
    EXPECT_NEAR(w, 0.0, 1e-15);

    // A quaternion of length 2 turns like its unit version.
    const double c = std::cos(0.3), s = std::sin(0.3);
    tMatrix34d a, b;
    QuaternionToRotation(a, c, 0, s, 0);
    QuaternionToRotation(b, 2 * c, 0, 2 * s, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.e[i], b.e[i], 1e-15);
    RotationToQuaternion(a, w, x, y, z);
    EXPECT_NEAR(w, c, 1e-15);
    EXPECT_NEAR(y, s, 1e-15);

    tMatrix34d zero;
    // A quaternion of length zero cannot be normalised; the matrix must come out as the identity
    // rather than filled with NaN.
    QuaternionToRotation(zero, 0, 0, 0, 0);
    EXPECT_TRUE(zero.IsIdentity(0.0));
}

TEST(NumericOperations, Clamps)
{
    // NaN passes through instead of turning into one of the limits.
    EXPECT_TRUE(std::isnan(Clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
    // With the limits in reverse order the lower one wins: 5 with limits 3 and 1 gives 3.
    EXPECT_EQ(Clamp(5.0, 3.0, 1.0), 3.0);
    EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(ClampToByte(-5), 0);
    EXPECT_EQ(ClampToByte(300), 255);
    EXPECT_EQ(ClampToByte(255), 255);
    EXPECT_EQ(GetTrace(tMatrix34d()), 3.0);
    stDoubleBlockAndFloat a;
    a.values[11] = 2.0;
    a.value = 9.0f;
    // The block of doubles is copied from a, but the float comes from the second argument, so 9 is
    // replaced by 1.5.
    const stDoubleBlockAndFloat b(a, 1.5f);
    EXPECT_EQ(b.values[11], 2.0);
    EXPECT_EQ(b.value, 1.5f);
}

TEST(NumericOperations, RectMatrix)
{
    cRectMatrix empty(0, 5);
    EXPECT_FALSE(empty.IsValid());
    // 1e10 doubles would take 80 GB, and even their count exceeds 32 bits; the matrix must report
    // itself invalid.
    cRectMatrix huge(100000, 100000);
    EXPECT_FALSE(huge.IsValid());
    cRectMatrix m(2, 3);
    ASSERT_TRUE(m.IsValid());
    EXPECT_EQ(m.GetRow(1)[2], 0.0);
    m.GetRow(0)[0] = 1;
    m.GetRow(1)[0] = 2;
    // The arguments are source row, factor and target row. Factor 0 leaves the target at 2; factor
    // 3 then gives 2 + 3 * 1 = 5.
    m.AddScaledRow(0, 0.0, 1);
    EXPECT_EQ(m.GetRow(1)[0], 2.0);
    m.AddScaledRow(0, 3.0, 1);
    EXPECT_EQ(m.GetRow(1)[0], 5.0);
    EXPECT_TRUE(m.SwapRows(0, 1));
    EXPECT_EQ(m.GetRow(0)[0], 5.0);
    // Swapping a row with itself succeeds and changes nothing, whereas row 2 of a two-row matrix
    // is refused below.
    EXPECT_TRUE(m.SwapRows(1, 1));
    EXPECT_EQ(m.GetRow(1)[0], 1.0);
    EXPECT_FALSE(m.SwapRows(0, 2));
}

TEST(NumericOperations, DoubleImage)
{
    cDoubleImage image;
    EXPECT_EQ(image.GetByteSize(), 0u);
    ASSERT_TRUE(image.SetSize(3, 2));
    EXPECT_EQ(image.GetByteSize(), 48u);
    *image.GetPixel(2, 1) = 7.0;
    // Pixels lie row by row without padding: (1 * 3 + 2) * 8 = 40 bytes for pixel (2, 1).
    EXPECT_EQ(reinterpret_cast<char*>(image.GetPixel(2, 1)) - reinterpret_cast<char*>(image.GetPixel(0, 0)), 40);
    EXPECT_EQ(*image.GetPixel(0, 1), 0.0);
    // 0x40000000 * 4 is 2^32 pixels, which would wrap to 0 in 32-bit arithmetic. The refusal also
    // drops the earlier image, so the byte size falls from 48 to 0.
    EXPECT_FALSE(image.SetSize(0x40000000u, 4));
    EXPECT_EQ(image.GetByteSize(), 0u);
}
} // namespace
