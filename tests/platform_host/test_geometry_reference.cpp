// Reference planes, axes and points.
#include "platform/host/geometry/math/cmathtransform.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "tests/platform_host/hostarrays.h"

#include <numbers>

namespace
{
// Checks the constructors of reference planes, axes and points against coordinates worked out by
// hand. ToModel reads a plane's host transform as a gp_Trsf that carries frame coordinates into
// the model, and ExpectPoint compares the result axis by axis. A test either sends the frame's
// origin forward through that transform or inverts it to see a model point from the frame. Input
// that defines no plane or axis is expected to give an empty pointer, so successful results are
// asserted before they are dereferenced.
gp_Trsf ToModel(IRefPlane* plane)
{
    CComPtr<IMathTransform> transform;
    plane->get_Transform(&transform);
    gp_Trsf trsf;
    EXPECT_TRUE(TrsfFromHostTransform(transform, trsf));
    return trsf;
}

void ExpectPoint(const gp_Pnt& got, double x, double y, double z)
{
    EXPECT_NEAR(got.X(), x, 1e-12);
    EXPECT_NEAR(got.Y(), y, 1e-12);
    EXPECT_NEAR(got.Z(), z, 1e-12);
}
} // namespace

TEST(ReferencePlanes, StandardPlanesMapModelPointsIntoTheirSketchFrames)
{
    const auto planes = MakeStandardPlanes();
    EXPECT_STREQ(planes[0].name, L"Front Plane");
    EXPECT_STREQ(planes[1].name, L"Top Plane");
    EXPECT_STREQ(planes[2].name, L"Right Plane");
    // Model (1, 2, 3) seen in each plane's frame: (x, y, z), (x, -z, y), (-z, y, x).
    const double expected[3][3] = {{1, 2, 3}, {1, -3, 2}, {-3, 2, 1}};
    for (int i = 0; i < 3; ++i)
        ExpectPoint(gp_Pnt(1, 2, 3).Transformed(ToModel(planes[i].plane).Inverted()), expected[i][0], expected[i][1],
                    expected[i][2]);
}

TEST(ReferencePlanes, OffsetPlanesMoveAlongTheNormalAndAgainstItWhenFlipped)
{
    const auto planes = MakeStandardPlanes();
    struct stCase
    {
        // Index into MakeStandardPlanes: 0 Front, 1 Top, 2 Right.
        int base;
        long constraint;
        double x, y, z; // where the new plane's origin lands
    };
    // The constraint is a bit mask: the flip is or'ed onto the distance kind, and the distance
    // itself stays positive.
    const long distance = swRefPlaneReferenceConstraint_Distance;
    const long flipped = distance | swRefPlaneReferenceConstraint_OptionFlip; // 264
    // The rows follow from the normals, +z for Front, +y for Top and +x for Right. Top with 0.02
    // puts the origin at y = 0.02, and the flip puts it at y = -0.02.
    const stCase cases[] = {{0, distance, 0, 0, 0.02},
                            {0, flipped, 0, 0, -0.02},
                            {1, distance, 0, 0.02, 0},
                            {1, flipped, 0, -0.02, 0},
                            {2, flipped, -0.02, 0, 0}};
    for (const stCase& c : cases)
    {
        const CComPtr<cRefPlane> plane = cRefPlane::FromConstraint(*planes[c.base].plane, c.constraint, 0.02);
        ASSERT_TRUE(plane) << c.base << " " << c.constraint;
        const gp_Trsf trsf = ToModel(plane);
        ExpectPoint(gp_Pnt(0, 0, 0).Transformed(trsf), c.x, c.y, c.z);
        // The offset plane keeps its base's orientation, flipped or not.
        EXPECT_TRUE(plane->Frame().Direction().IsEqual(planes[c.base].plane->Frame().Direction(), 1e-12));
    }
    EXPECT_FALSE(cRefPlane::FromConstraint(*planes[0].plane, 4, 0.02)) << "an unknown constraint";
    EXPECT_FALSE(cRefPlane::Offset(*planes[0].plane, std::numeric_limits<double>::infinity(), false));
}

TEST(ReferencePlanes, ThreePointPlanesAndAnglePlanes)
{
    // The edges from the first point run along +x and +y, so the normal is +z. The first point
    // becomes the origin, and one unit up the normal is (1, 1, 2).
    const CComPtr<cRefPlane> fixed = cRefPlane::ThroughPoints(gp_Pnt(1, 1, 1), gp_Pnt(2, 1, 1), gp_Pnt(1, 2, 1));
    ASSERT_TRUE(fixed);
    const gp_Trsf trsf = ToModel(fixed);
    ExpectPoint(gp_Pnt(0, 0, 0).Transformed(trsf), 1, 1, 1);
    ExpectPoint(gp_Pnt(0, 0, 1).Transformed(trsf), 1, 1, 2);
    EXPECT_FALSE(cRefPlane::ThroughPoints(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 1), gp_Pnt(2, 2, 2))) << "collinear";
    EXPECT_FALSE(cRefPlane::ThroughPoints(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0))) << "coincident";

    const auto planes = MakeStandardPlanes();
    const gp_Ax1 xAxis(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    const CComPtr<cRefPlane> tilted =
        cRefPlane::FromConstraint(*planes[0].plane, swRefPlaneReferenceConstraint_Angle, std::numbers::pi / 2, &xAxis);
    ASSERT_TRUE(tilted);
    // A right-handed quarter turn about x carries the Front normal +z onto -y. A turn the other
    // way would give +y, so this also pins the sense of the angle.
    EXPECT_TRUE(tilted->Frame().Direction().IsEqual(gp_Dir(0, -1, 0), 1e-12));
    // This axis is parallel to the Front plane but one unit above it, so a check of direction
    // alone would accept it.
    const gp_Ax1 offPlane(gp_Pnt(0, 0, 1), gp_Dir(1, 0, 0));
    EXPECT_FALSE(cRefPlane::AtAngle(*planes[0].plane, offPlane, 0.3, false)) << "the axis must lie in the plane";
}

TEST(ReferenceAxes, PlanesMeetInAnAxisThatMeetsTheThirdPlaneAtItsPoint)
{
    const auto planes = MakeStandardPlanes();
    // The offsets put the planes at z = 0.5 and x = 0.25, so they meet in a line parallel to y
    // through (0.25, *, 0.5).
    const CComPtr<cRefPlane> front = cRefPlane::Offset(*planes[0].plane, 0.5, false);
    const CComPtr<cRefPlane> right = cRefPlane::Offset(*planes[2].plane, 0.25, false);
    const CComPtr<cRefAxis> axis = cRefAxis::WherePlanesMeet(*front, *right);
    ASSERT_TRUE(axis);
    stOwnedVariant params;
    axis->GetRefAxisParams(&params.v);
    // The six numbers are two end points, so p[1] and p[4] are the y values. Their difference is
    // taken without sign because either end may come first.
    const std::vector<double> p = params.Doubles();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_NEAR(p[0], 0.25, 1e-12);
    EXPECT_NEAR(p[2], 0.5, 1e-12);
    EXPECT_NEAR(std::abs(p[4] - p[1]), 0.1, 1e-12);
    // Top moved by 2 against its normal lies at y = -2, which fixes the last coordinate. The
    // temporary plane lives until the end of this statement, long enough for the call.
    const CComPtr<cRefPoint> point =
        cRefPoint::WhereAxisMeetsPlane(*axis, *cRefPlane::Offset(*planes[1].plane, 2, true));
    ASSERT_TRUE(point);
    ExpectPoint(point->Point(), 0.25, -2, 0.5);

    EXPECT_FALSE(cRefAxis::WherePlanesMeet(*planes[0].plane, *front)) << "parallel planes";
}
