// Vectors, boxes, placements and plane records.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tplane.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/colorrgba.h"
#include "appkernel/core/records/tvertex.h"

namespace
{
void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Sets the axes from whole numbers instead of sines and cosines, so tests can compare results
// exactly. It sends x to y and y to -x; the z axis and the zero translation come from the default
// placement.
tMatrix34d QuarterTurnAboutZ()
{
    tMatrix34d m;
    m.SetAxis(0, {0.0, 1.0, 0.0});
    m.SetAxis(1, {-1.0, 0.0, 0.0});
    return m;
}
} // namespace

TEST(Vectors, NormalizeLeavesTinyVectorsAlone)
{
    tVector3d d(3.0, 0.0, 4.0);
    d.Normalize();
    ExpectNear(d, tVector3d(0.6, 0.0, 0.8), 1e-15);
    // Vectors too short to give a reliable direction must come back unchanged, neither divided by
    // zero nor stretched to unit length.
    for (tVector3d tiny : {tVector3d(0.0, 0.0, 0.0), tVector3d(1e-16, 0.0, 0.0)})
    {
        const tVector3d before = tiny;
        tiny.Normalize();
        EXPECT_EQ(tiny, before);
    }
    tVector3f f(3.0f, 0.0f, 4.0f);
    f.Normalize();
    EXPECT_EQ(f, tVector3f(0.6f, 0.0f, 0.8f));
    tVector3f zero;
    zero.Normalize();
    EXPECT_EQ(zero, tVector3f());
}

TEST(Vectors, SmallestComponentAndLeastAlignedAxis)
{
    struct Case
    {
        tVector3d v;
        int axis;
    };
    // Ties go to the lowest index: (1, 1, 1) gives 0, (2, 1, 1) gives 1, and (0, 0, 5) gives 0
    // because x and y are both zero.
    const Case cases[] = {{{1, 1, 1}, 0}, {{2, 1, 1}, 1}, {{2, 3, 1}, 2}, {{0, 0, 5}, 0},
                          {{0, 0, 1}, 0}, {{1, 0, 1}, 1}, {{1, 1, 0}, 2}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetLeastAlignedAxis(c.v), c.axis);
        EXPECT_EQ(tVector3f(c.v).MinAbsComponentIndex(), c.axis);
        // The conditional below selects a component as an assignable reference, so e becomes the
        // unit vector of the expected axis.
        tVector3d e;
        (c.axis == 0 ? e.x : c.axis == 1 ? e.y : e.z) = 1.0;
        EXPECT_EQ(GetLeastAlignedAxisVector(c.v), e);
    }
}

TEST(Vectors, MixedPrecisionArithmetic)
{
    // The difference is (3, 4, 0), hence 5 and 25. The dot product, 4 + 12 + 9, happens to be 25
    // as well.
    const tVector3f a(1.0f, 2.0f, 3.0f), b(4.0f, 6.0f, 3.0f);
    EXPECT_EQ(Distance(a, b), 5.0);
    EXPECT_EQ(SquaredDistance(a, b), 25.0);
    EXPECT_EQ(a.Dot(b), 25.0);
    EXPECT_EQ(DotFloatPoint(tVector3d(1, 1, 1), a), 6.0);
    EXPECT_EQ(CrossProduct(tVector3f(1.0f, 0.0f, 0.0f), tVector3f(0.0f, 1.0f, 0.0f)), AxisZ3d);
    tVector3d out;
    // The result goes into the first argument, and the same object is returned by reference.
    EXPECT_EQ(&CrossProduct3d(out, AxisY3d, AxisZ3d), &out);
    EXPECT_EQ(out, AxisX3d);
    // The normal is not normalised: its length, 6, is twice the triangle's area.
    EXPECT_EQ(TriangleNormal(tVector3f(0.0f, 0.0f, 0.0f), tVector3f(2.0f, 0.0f, 0.0f), tVector3f(0.0f, 3.0f, 0.0f)),
              tVector3d(0, 0, 6));
    // 0.1f + 0.2 in double, narrowed once.
    EXPECT_EQ(tVector3f(0.1f, 0.0f, 0.0f).Add(tVector3d(0.2, 0.0, 0.0)).x, static_cast<float>(double(0.1f) + 0.2));
    EXPECT_EQ(a.DistanceSquared(tVector3d(1, 2, 4)), 1.0);
    EXPECT_EQ(Square(3.0), 9.0);
    EXPECT_EQ(
        tVertex<double>::DistanceSquared(tVertex<double>(tVector3d(1, 1, 1)), tVertex<double>(tVector3d(1, 3, 1))),
        4.0);
    EXPECT_TRUE(tVertex<double>::IsUnitLength(tVector3d(0.6, 0.8, 0.0)));
    // The squared length is 1.0001 here, so the tolerance of IsUnitLength has to be tighter than
    // that.
    EXPECT_FALSE(tVertex<double>::IsUnitLength(tVector3d(0.6, 0.8, 0.01)));

    // Adds single-precision points into a double sum: (5, 8, 6) halved is the midpoint of a and b.
    tVector3d sum;
    sum.AddFloatPoint(a);
    sum.AddFloatPoint(b);
    sum /= 2.0;
    EXPECT_EQ(sum, tVector3d(2.5, 4.0, 3.0));
}

TEST(Vectors, TriangleAreaAndFloatPointDifference)
{
    const tVector3f a(1.0f, 2.0f, 3.0f);
    // The legs are 3 and 4 long and meet at a right angle, so the area is 6.
    EXPECT_EQ(TriangleArea(a, tVector3f(4.0f, 2.0f, 3.0f), tVector3f(1.0f, 6.0f, 3.0f)), 6.0);
    EXPECT_EQ(TriangleArea(a, a, tVector3f(5.0f, 5.0f, 5.0f)), 0.0);
    // The edges (1, 1, 1) and (2, 2, 2) are parallel and their cross product is exactly zero, so
    // no tolerance is needed.
    EXPECT_EQ(TriangleArea(a, tVector3f(2.0f, 3.0f, 4.0f), tVector3f(3.0f, 4.0f, 5.0f)), 0.0) << "collinear";
    // Far from the origin the float edge vectors are still exact for these values.
    const tVector3f far(1.0e6f, 1.0e6f, 0.0f);
    EXPECT_EQ(TriangleArea(far, far + tVector3f(2.0f, 0.0f, 0.0f), far + tVector3f(0.0f, 1.0f, 0.0f)), 1.0);

    const double p[3] = {1.0, 2.0, 3.0};
    const float q[3] = {0.1f, -2.0f, 0.0f};
    double out[3];
    EXPECT_EQ(SubtractFloatPoint(p, out, q), out);
    // 0.1f is not the double 0.1, so the expected value is written with the widened float and not
    // as 0.9.
    EXPECT_EQ(out[0], 1.0 - double(0.1f)) << "b is widened before the difference";
    EXPECT_EQ(out[1], 4.0);
    EXPECT_EQ(out[2], 3.0);
}

TEST(Vectors, UnsetMarker)
{
    struct Case
    {
        float value;
        bool unset;
    };
    // Only FLT_MAX itself and NaN mean unset. The next float below, -FLT_MAX and infinity are
    // ordinary values, so the test is neither a range check nor a check for finite numbers.
    const Case cases[] = {
        {FLT_MAX, true},   {std::numeric_limits<float>::quiet_NaN(), true}, {0.0f, false},
        {-FLT_MAX, false}, {std::numeric_limits<float>::infinity(), false}, {std::nextafter(FLT_MAX, 0.0f), false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsUndefinedFloat(c.value), c.unset) << c.value;
    float f = 1.0f;
    SetUndefinedFloat(f);
    EXPECT_TRUE(IsUndefinedFloat(f));
    EXPECT_TRUE(IsUndefinedFloat(UnsetPoint3f.y));
    EXPECT_EQ(Origin3d, Zero3d);
}

TEST(Boxes, ValidityAndGrowth)
{
    tAlignedBBox<float> box;
    EXPECT_FALSE(box.IsValid());
    // One coordinate left at its unset limit, FLT_MAX in max or -FLT_MAX in min, makes the whole
    // box invalid even though min does not exceed max.
    EXPECT_FALSE(tAlignedBBox<float>(tVector3f(0.0f, 0.0f, 0.0f), tVector3f(1.0f, 1.0f, FLT_MAX)).IsValid());
    EXPECT_FALSE(tAlignedBBox<float>(tVector3f(-FLT_MAX, 0.0f, 0.0f), tVector3f(1.0f, 1.0f, 1.0f)).IsValid());
    box.AddPoint(tVector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(box.IsValid()) << "min equal to max is valid";
    box.AddDoublePoint(tVector3d(-1.0, 5.0, 3.0));
    EXPECT_EQ(box.min, tVector3f(-1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.max, tVector3f(1.0f, 5.0f, 3.0f));

    const tAlignedBBox<float> before = box;
    // An empty box is refused and changes nothing; merging its limits blindly would spoil the
    // valid ones.
    EXPECT_FALSE(box.AddBox(tAlignedBBox<float>()));
    EXPECT_EQ(box, before);
    EXPECT_TRUE(box.AddBox(tAlignedBBox<float>(tVector3f(0.0f, 3.0f, 3.0f), tVector3f(0.5f, 4.0f, 3.0f))));
    EXPECT_EQ(box, before) << "a contained box still answers true";
    // This point is a corner of the box: the boundary counts as inside.
    EXPECT_TRUE(box.Contains(tVector3f(-1.0f, 5.0f, 3.0f)));
    EXPECT_FALSE(box.Contains(1.5f, 3.0f, 3.0f));

    tAlignedBBox<float> empty;
    // Growing an empty box by a valid one gives exactly that box.
    EXPECT_TRUE(empty.AddBox(box));
    EXPECT_EQ(empty, box);
    // Reset returns the box, which allows the chained call.
    EXPECT_FALSE(empty.Reset().IsValid());
}

TEST(Boxes, SizesCentreAndCube)
{
    const tAlignedBBox<float> box(tVector3f(0.0f, 0.0f, 0.0f), tVector3f(4.0f, 2.0f, 1.0f));
    EXPECT_EQ(box.GetMaxExtent(), 4.0);
    EXPECT_EQ(box.GetSizeY(), 2.0);
    EXPECT_EQ(box.GetLongestAxis(), 0);
    EXPECT_EQ(box.GetCenter(), tVector3f(2.0f, 1.0f, 0.5f));
    EXPECT_DOUBLE_EQ(box.GetHalfDiagonal(), std::sqrt(4.0 + 1.0 + 0.25));
    // The cube keeps the centre (2, 1, 0.5) and takes the longest side, 4, on each axis: y runs
    // from 1 - 2 = -1 to 1 + 2 = 3.
    tAlignedBBox<float> cube;
    box.GetBoundingCube(cube);
    EXPECT_EQ(cube.min, tVector3f(0.0f, -1.0f, -1.5f));
    EXPECT_EQ(cube.max, tVector3f(4.0f, 3.0f, 2.5f));

    struct Case
    {
        tVector3f size;
        int axis;
    };
    // Here ties go to the highest index, the opposite of the smallest-component rule for vectors:
    // a cube gives 2, and sizes (2, 2, 1) give 1.
    const Case axes[] = {
        {{1.0f, 1.0f, 1.0f}, 2}, {{2.0f, 2.0f, 1.0f}, 1}, {{2.0f, 1.0f, 2.0f}, 2}, {{1.0f, 3.0f, 2.0f}, 1}};
    for (const Case& c : axes)
        EXPECT_EQ(tAlignedBBox<float>(tVector3f(), c.size).GetLongestAxis(), c.axis);

    tAlignedBBox<float> centred;
    // The arguments are full sizes, so half of each is applied on either side: 1 - 0.5 / 2 = 0.75
    // for the lowest z.
    centred.SetCentreAndSize(tVector3f(1.0f, 1.0f, 1.0f), 2.0, 4.0, 0.5);
    EXPECT_EQ(centred.min, tVector3f(0.0f, -1.0f, 0.75f));
    EXPECT_EQ(centred.max, tVector3f(2.0f, 3.0f, 1.25f));

    double halfWidth = 0, halfHeight = 0;
    const tAlignedBBox<float> view(tVector3f(0.0f, 0.0f, 0.0f), tVector3f(2.0f, 4.0f, 6.0f));
    // With the default placement the view looks along z, so the depth of 6 plays no part: the half
    // sizes are 1 and 2, and the returned radius is sqrt(1 + 4).
    EXPECT_DOUBLE_EQ(view.GetViewHalfExtents(tMatrix34d(), halfWidth, halfHeight), std::sqrt(5.0));
    EXPECT_EQ(halfWidth, 1.0);
    EXPECT_EQ(halfHeight, 2.0);
}

TEST(Boxes, DoubleBox)
{
    tAlignedBBox<double> box;
    // Minimum and maximum start at opposite extremes, so the first point added replaces both.
    EXPECT_EQ(box.min.x, DBL_MAX);
    EXPECT_EQ(box.max.z, -DBL_MAX);
    box.AddPoint(tVector3d(1, 2, 3));
    box.AddPoint(tVector3d(3, 2, -1));
    // The box spans (1, 2, -1) to (3, 2, 3). It is flat in y and still has a centre and a half
    // diagonal, sqrt(1 + 0 + 4).
    EXPECT_EQ(box.GetCenter(), tVector3d(2, 2, 1));
    EXPECT_DOUBLE_EQ(box.GetHalfDiagonal(), std::sqrt(5.0));
    box.Reset();
    EXPECT_FALSE(box.IsValid());
}

TEST(Placements, TransformAndInverse)
{
    tMatrix34d m = QuarterTurnAboutZ();
    tVector3d p(1, 0, 0);
    // The point is changed in place. If the new x, 0, were stored before y was computed, y would
    // come out as 0 and not 1.
    m.Transform(p);
    EXPECT_EQ(p, tVector3d(0, 1, 0)) << "each coordinate from the old x, y and z";

    tMatrix34d shift;
    shift.SetTranslation(1, 2, 3);
    tVector3f local;
    shift.InverseTransformPoint(local, tVector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(local, tVector3f());

    tMatrix34d rigid = QuarterTurnAboutZ();
    rigid.SetTranslation(5, -2, 1);
    const tVector3d q(0.25, -3.0, 7.0);
    ExpectNear(rigid.TransformPointInverse(rigid.TransformPoint(q)), q);
    tMatrix34d twice = rigid;
    twice.Invert();
    ExpectNear(twice.TransformPoint(rigid.TransformPoint(q)), q);
    // Exact equality after two inversions holds because the axes consist of 0 and 1 or -1 and the
    // translation of small whole numbers, so nothing is rounded.
    twice.Invert();
    EXPECT_EQ(twice, rigid);
    EXPECT_EQ(rigid.Determinant(), 1.0);

    // Multiply applies the right operand first.
    const tMatrix34d both = shift.Multiply(rigid);
    // The point q goes through rigid, then through shift; with the operands swapped the shift
    // would be turned as well.
    ExpectNear(both.TransformPoint(q), shift.TransformPoint(rigid.TransformPoint(q)));
    tMatrix34d out;
    // The output is the middle argument of the static form, between the two operands.
    EXPECT_EQ(&tMatrix34d::Multiply(shift, out, rigid), &out);
    EXPECT_EQ(out, both);

    tMatrix34d target;
    target.SetTranslation(9, 9, 9);
    // The copy goes from the object into the argument, whose own translation must survive.
    rigid.CopyRotation(target);
    EXPECT_EQ(target.GetAxisX(), rigid.GetAxisX());
    EXPECT_EQ(target.GetTranslation(), tVector3d(9, 9, 9));

    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and adding (5, -2, 1) gives (5, -1, 1).
    EXPECT_EQ(rigid.TransformPoint(tVector3f(1.0f, 0.0f, 0.0f)), tVector3f(5.0f, -1.0f, 1.0f));
}

TEST(Placements, RotationsAboutOwnAxes)
{
    tMatrix34d m;
    m.SetTranslation(1, 2, 3);
    // A turn about the frame's own axis changes the other two axes and leaves the origin where it
    // is.
    m.RotateAroundAxisZ(std::numbers::pi / 2);
    ExpectNear(m.GetAxisX(), AxisY3d);
    ExpectNear(m.GetAxisY(), -AxisX3d);
    ExpectNear(m.GetAxisZ(), AxisZ3d);
    EXPECT_EQ(m.GetTranslation(), tVector3d(1, 2, 3));
    // The turned axis X now points along world y; a turn about it leaves it there.
    m.RotateAroundAxisX(0.3);
    ExpectNear(m.GetAxisX(), AxisY3d);
    EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);

    tMatrix34d n;
    // The axis has length 7: only its direction may count, so this is still a half turn.
    n.RotateAxisAngle(std::numbers::pi, tVector3d(0, 0, 7));
    ExpectNear(n.GetAxisX(), -AxisX3d);
}

TEST(Placements, FramesFromDirectionAndHint)
{
    struct Case
    {
        tVector3f direction, hint;
    };
    // The frame's z axis is the direction, and the hint's in-plane part becomes its y axis, with x
    // = hint cross z. The second hint is parallel to the direction and must fall back to world x,
    // giving the same frame as the first.
    const Case cases[] = {{{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f}}};
    for (const Case& c : cases)
    {
        tMatrix34d frame;
        frame.SetFrame(tVector3d(1, 2, 3), c.direction, c.hint);
        EXPECT_EQ(frame.GetAxisX(), tVector3d(0, -1, 0));
        EXPECT_EQ(frame.GetAxisY(), tVector3d(1, 0, 0));
        EXPECT_EQ(frame.GetAxisZ(), tVector3d(0, 0, 1));
        EXPECT_EQ(frame.GetTranslation(), tVector3d(1, 2, 3));
    }
    tMatrix34d degenerate;
    // A zero direction defines no rotation, so only the origin is taken over.
    degenerate.SetFrame(tVector3d(4, 5, 6), tVector3f(), tVector3f(1.0f, 0.0f, 0.0f));
    tMatrix34d expected;
    expected.SetTranslation(4, 5, 6);
    EXPECT_EQ(degenerate, expected);
}

TEST(Placements, OpenGLMatrixRoundTrip)
{
    tMatrix34d m = QuarterTurnAboutZ();
    m.SetTranslation(7, 8, 9);
    double gl[16];
    m.ToGLMatrix(gl);
    // The array is column by column: the axes start at elements 0, 4 and 8 and the translation at
    // 12, with the fourth entry of each column 0 except the last, which is 1.
    EXPECT_EQ(gl[1], 1.0) << "axis X in elements 0-2";
    EXPECT_EQ(gl[12], 7.0);
    EXPECT_EQ(gl[15], 1.0);
    EXPECT_EQ(gl[3], 0.0);
    tMatrix34d back;
    back.SetFromGLMatrix(gl);
    EXPECT_EQ(back, m);
    float glf[16];
    m.ToGLMatrixf(glf);
    EXPECT_EQ(glf[14], 9.0f);
}

TEST(PlaneRecord, SetOrthogonalisesTheAxis)
{
    struct Case
    {
        tVector3d normal, axis, expectedNormal, expectedAxis;
    };
    // The axis (1, 1, 5) loses its part along the normal and becomes (1, 1, 0), which has
    // components sqrt(0.5) once normalised.
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        // Axis parallel to the normal: the seed is world x and the axis becomes x cross n.
        {{0, 0, 2}, {0, 0, 1}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 1}, {1, 1, 5}, {0, 0, 1}, {h, h, 0.0}},
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 3, 0}, {2, 7, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        tPlane<double> plane;
        plane.Set(tVector3d(1, 2, 3), c.normal, c.axis, 4.0, 5.0);
        ExpectNear(plane.normal, c.expectedNormal);
        ExpectNear(plane.xDirection, c.expectedAxis);
        EXPECT_EQ(plane.origin, tVector3d(1, 2, 3));
        EXPECT_EQ(plane.width, 4.0);
        EXPECT_EQ(plane.height, 5.0);
        // d belongs to the unit normal, so that normal . p + d is a distance. For origin (1, 2, 3)
        // and normal (0, 0, 2) it is -3, where the raw normal would give -6.
        EXPECT_DOUBLE_EQ(plane.d, -tVector3d(1, 2, 3).Dot(plane.normal));
    }
    const double origin[3] = {1, 2, 3}, normal[3] = {0, 0, 2}, axis[3] = {0, 0, 1};
    tPlane<double> fromArrays;
    fromArrays.Set(origin, normal, axis, 4.0, 5.0);
    EXPECT_EQ(fromArrays.xDirection, tVector3d(0, -1, 0));
    EXPECT_EQ(fromArrays.d, -3.0);

    // Single-precision input, the direction along the normal: still a unit in-plane axis.
    tPlane<double> fromFloats;
    fromFloats.SetFromFloat(tVector3f(1, 2, 3), tVector3f(0, 0, 2), tVector3f(0, 0, 1), 4.0, 5.0);
    EXPECT_EQ(fromFloats.xDirection, tVector3d(0, -1, 0));
    EXPECT_EQ(fromFloats.normal, tVector3d(0, 0, 1));
    EXPECT_EQ(fromFloats.d, -3.0);

    tPlane<double> plane;
    plane.Set(tVector3d(0, 0, 3), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 1, 1);
    // The second in-plane axis is normal cross xDirection, which makes x, y and the normal
    // right-handed.
    EXPECT_EQ(plane.GetYDirection(), tVector3d(0, 1, 0));
    // The distance is positive on the side the normal points to: 5 - 3 = 2.
    EXPECT_EQ(plane.SignedDistance(tVector3d(5, 5, 5)), 2.0);
}

TEST(Colour, FourFloats)
{
    ColorRGBA c(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_EQ(c.g, 0.2f);
    // Set must replace all four components and store them unrounded, as the comparison is exact.
    c.Set(1.0f, 0.0f, 0.5f, 0.25f);
    EXPECT_EQ(c, ColorRGBA(1.0f, 0.0f, 0.5f, 0.25f));
}
