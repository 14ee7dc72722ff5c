/*
 * Checks the rectangular plane patch, both as the bare shape and as the scene plane built on it.
 * Nearly every test starts from one reference rectangle and compares the stored record (normal,
 * origin, X direction, half extents and d) after a single operation such as a drag, a transform or
 * a new equation. The record satisfies n·p + d = 0, so d has to follow each change of normal or
 * origin. The last tests merge two patches over a coloured grid mesh, where the mesh regions
 * decide the new rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/stcsphere.h"
#include "primitives/shapes/zdplane.h"
#include "shapetesting.h"

using shapetest::ExpectNear;

namespace
{
// Component of a unit vector along a diagonal, as the corner handles have.
const double kRoot = 1.0 / std::sqrt(2.0);

// n = +Z, o = (1, 2, 3), X = +X, w = 2, h = 1.
void SetReference(ST_CPlane& plane) { plane.Set({0, 0, 5}, {1, 2, 3}, {1, 0, 0}, 2.0, 1.0); }

TEST(Plane, NewIsInvalidAndSetNormalisesTheNormal)
{
    ZD_Plane plane;
    EXPECT_FALSE(plane.IsValid());
    EXPECT_EQ(plane.GetIndex(), -1);
    EXPECT_EQ(plane.GetRMS(), 0.0);
    // The X direction given here leans out of the plane; its part along the normal is removed and
    // the rest normalised, leaving {1, 0, 0}.
    plane.Set({0, 0, 5}, {1, 2, 3}, {1, 0, 0.5}, 2.1, 1.0);
    EXPECT_TRUE(plane.IsValid());
    ExpectNear(plane.GetPlane().normal, {0, 0, 1});
    ExpectNear(plane.GetPlane().xDirection, {1, 0, 0});
    EXPECT_EQ(plane.GetPlane().width, double(2.1f)); // rounded to float
    // d = -n·o = -(0 x 1 + 0 x 2 + 1 x 3) = -3.
    EXPECT_DOUBLE_EQ(plane.GetPlane().d, -3.0);
    // The normal comes from the two axes as first x second: +Y x +Z = +X. Swapping them would turn
    // the plane over.
    plane.SetFromAxes({0, 0, 0}, {0, 1, 0}, 0.3, {0, 0, 1}, 0.7);
    ExpectNear(plane.GetPlane().normal, {1, 0, 0});
    EXPECT_EQ(plane.GetPlane().height, double(0.7f));
}

TEST(Plane, HandlesOfTheShapeAndOfTheScenePlane)
{
    struct stHandle
    {
        tVector3d point, direction;
    };
    // Width and height are half extents: handle 0 sits at x = 1 + 2 = 3. The order is the four
    // sides (+X, -X, +Y, -Y), the four corners, the turning handle 2.5 from the origin along X,
    // and last the handle along the normal, which only the scene plane has. Drags address handles
    // by these indices, so the order is part of the interface.
    const stHandle expected[10] = {
        {{3, 2, 3}, {1, 0, 0}},           {{-1, 2, 3}, {-1, 0, 0}},          {{1, 3, 3}, {0, 1, 0}},
        {{1, 1, 3}, {0, -1, 0}},          {{3, 3, 3}, {kRoot, kRoot, 0}},    {{3, 1, 3}, {kRoot, -kRoot, 0}},
        {{-1, 3, 3}, {-kRoot, kRoot, 0}}, {{-1, 1, 3}, {-kRoot, -kRoot, 0}}, {{3.5, 2, 3}, {0, 1, 0}},
        {{1, 2, 3}, {0, 0, 1}},
    };
    ST_CPlane shape;
    ZD_Plane scene;
    SetReference(shape);
    SetReference(scene);
    EXPECT_EQ(shape.GetHandleCount(), 9u);
    EXPECT_EQ(scene.GetHandleCount(), 10u);
    // GetHandles receives bare pointers, so both arrays need room for as many entries as
    // GetHandleCount reports.
    tVector3d points[10], directions[10];
    scene.GetHandles(points, directions);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(points[i], expected[i].point);
        ExpectNear(directions[i], expected[i].direction);
    }
    scene.SetHandleRestriction(true);
    EXPECT_EQ(scene.GetHandleCount(), 8u);
}

// One drag of the reference plane: the first two fields are the input, the others the expected
// rectangle.
struct stDrag
{
    std::uint32_t index;
    double distance;
    tVector3d origin;
    double width, height;
    double angle; // of the new X direction about +Z
};

class PlaneDrag : public ::testing::TestWithParam<stDrag>
{
};

// A side handle adds half the distance to the half extent and moves the origin by the same half.
// Dragging handle 0 by 2 takes the right side from 3 to 5, giving origin x = 2 and half width 3,
// while the left side stays at -1.
TEST_P(PlaneDrag, MovesTheHandleAndKeepsTheOppositeSide)
{
    const stDrag& c = GetParam();
    ZD_Plane plane;
    SetReference(plane);
    plane.DragHandle(c.index, c.distance);
    ExpectNear(plane.GetPlane().origin, c.origin);
    EXPECT_NEAR(plane.GetPlane().width, c.width, 1e-12);
    EXPECT_NEAR(plane.GetPlane().height, c.height, 1e-12);
    ExpectNear(plane.GetPlane().xDirection, {std::cos(c.angle), std::sin(c.angle), 0});
    ExpectNear(plane.GetPlane().normal, {0, 0, 1});
}

// A corner drag applies the distance to both sides, not along the diagonal: 2 on handle 4 moves
// the corner from (3, 3) to (5, 5). Handle 8 turns X by atan(1/2), about 26.6 degrees, for a drag
// of 2, and not by the atan(2/2.5) its own distance would suggest. The scene plane also takes
// index 12 as a move along the normal, just like 9.
INSTANTIATE_TEST_SUITE_P(Handles, PlaneDrag,
                         ::testing::Values(stDrag{0, 2.0, {2, 2, 3}, 3, 1, 0}, stDrag{1, 2.0, {0, 2, 3}, 3, 1, 0},
                                           stDrag{2, 2.0, {1, 3, 3}, 2, 2, 0}, stDrag{3, -1.0, {1, 2.5, 3}, 2, 0.5, 0},
                                           stDrag{4, 2.0, {2, 3, 3}, 3, 2, 0}, stDrag{5, 2.0, {2, 1, 3}, 3, 2, 0},
                                           stDrag{6, 2.0, {0, 3, 3}, 3, 2, 0}, stDrag{7, 2.0, {0, 1, 3}, 3, 2, 0},
                                           stDrag{8, 2.0, {1, 2, 3}, 2, 1, std::atan2(1.0, 2.0)},
                                           stDrag{8, -2.0, {1, 2, 3}, 2, 1, -std::atan2(1.0, 2.0)},
                                           stDrag{8, 0.0, {1, 2, 3}, 2, 1, 0}, stDrag{9, 1.5, {1, 2, 4.5}, 2, 1, 0},
                                           stDrag{12, -1.0, {1, 2, 2}, 2, 1, 0}),
                         [](const auto& info) {
                             // Handle 8 appears three times and test names must be unique, so the
                             // running index is appended.
                             return "Handle" + std::to_string(info.param.index) + "_" + std::to_string(info.index);
                         });

TEST(Plane, ShapeIgnoresHandlesBeyondItsNine)
{
    ST_CPlane plane;
    SetReference(plane);
    // The scene plane would move along its normal here; the bare shape has no such handle and must
    // stay put.
    plane.DragHandle(9, 1.5);
    ExpectNear(plane.GetPlane().origin, {1, 2, 3});
}

TEST(Plane, DragsAreNotRoundedButEnlargeIs)
{
    ZD_Plane plane;
    SetReference(plane);
    plane.DragHandle(0, 0.2);
    // 2 + 0.2 / 2 = 2.1, exact to the last bit of the double.
    EXPECT_EQ(plane.GetPlane().width, 2.1);
    EXPECT_TRUE(plane.Enlarge(0.1));
    // Enlarge multiplies both half extents by 1 + 0.1 and only then rounds to float. The origin
    // stays where the drag left it, at x = 1.1.
    EXPECT_EQ(plane.GetPlane().width, double(float(2.1 * 1.1)));
    EXPECT_EQ(plane.GetPlane().height, double(float(1.1)));
    ExpectNear(plane.GetPlane().origin, {1.1, 2, 3});
}

TEST(Plane, BoundingBoxHoldsTheFourCorners)
{
    ST_CPlane plane;
    // The second side direction is normal x X = +X x +Y = +Z, so the half width 2 spans y, the
    // half height 1 spans z, and the box has no thickness in x.
    plane.Set({1, 0, 0}, {5, 0, 0}, {0, 1, 0}, 2.0, 1.0);
    tAlignedBBox<float> box;
    plane.GetBoundingBox(box);
    EXPECT_EQ(box.min, tVector3f(5, -2, -1));
    EXPECT_EQ(box.max, tVector3f(5, 2, 1));
}

TEST(Plane, LocalFrameLaysThePlaneOntoTheAxis)
{
    struct stCase
    {
        tVector3d normal;
        int axis;
        bool flip;
        double expectedNormalOnAxis; // R n along the axis
    };
    // For a normal of +Z on the Z axis the flip changes nothing, and -1 is expected both times.
    // For the slanted normal {1, 1, 0} it does swap the side.
    const stCase cases[] = {
        {{0, 0, 1}, 2, false, -1}, {{0, 0, -1}, 2, false, 1}, {{0, 0, 1}, 2, true, -1}, {{1, 1, 0}, 0, false, -1},
        {{1, 1, 0}, 0, true, 1},   {{0, 1, 0}, 1, false, -1}, {{1, 2, 3}, 1, true, 1},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.axis);
        ST_CPlane plane;
        // In the first three cases the X direction is parallel to the normal and has no part in
        // the plane, so these also check that the frame is still rigid for such input.
        plane.Set(c.normal, {1, 2, 3}, {0, 0, 1}, 2.0, 1.0);
        tMatrix34d m;
        plane.GetLocalFrame(m, 4, c.axis, c.flip);
        shapetest::ExpectRigid(m);
        const tVector3d n = m.RotateVector(plane.GetPlane().normal);
        ExpectNear(n, shapetest::WorldAxis(c.axis) * c.expectedNormalOnAxis);
        // Every point of the plane lands on coordinate 0 of the axis.
        tVector3d corners[9], unused[9];
        plane.GetHandles(corners, unused);
        for (const tVector3d& p : corners)
        {
            const tVector3d q = m.TransformPoint(p);
            EXPECT_NEAR(c.axis == 0 ? q.x : c.axis == 1 ? q.y : q.z, 0.0, 1e-12);
        }
    }
    ST_CPlane plane;
    SetReference(plane);
    tMatrix34d m;
    // Mode 1 moves the origin of the plane to zero, so the translation is minus the origin.
    plane.GetLocalFrame(m, 1, 0, false);
    ExpectNear(m.GetTranslation(), {-1, -2, -3});
    tMatrix34d untouched;
    // A marker value in the translation column shows whether mode 2 writes to the matrix; it must
    // not.
    untouched.At(0, 3) = 7.0;
    plane.GetLocalFrame(untouched, 2, 0, false);
    EXPECT_EQ(untouched.At(0, 3), 7.0);
}

TEST(Plane, TransformMovesPlaneAndAttachedPoints)
{
    ZD_Plane plane;
    SetReference(plane);
    plane.GetAttachedPoints().push_back({1, 2, 3});
    tMatrix34d m;
    // The same quarter turn takes +Z onto -Y, so the normal becomes {0, -1, 0} and the origin (1,
    // 2, 3) becomes (1, -3, 2) before the shift by 10.
    m.RotateAboutOrigin({1, 0, 0}, std::acos(-1.0) / 2.0); // +Y onto +Z
    m.SetTranslation(10, 0, 0);
    plane.Transform(m);
    ExpectNear(plane.GetPlane().normal, {0, -1, 0});
    ExpectNear(plane.GetPlane().origin, {11, -3, 2});
    // d is recomputed from the moved plane: -(-1 x -3) = -3. That it equals the old value is a
    // coincidence of these numbers.
    EXPECT_NEAR(plane.GetPlane().d, -3.0, 1e-12);
    // Attached points are held in single precision, hence the wider tolerance.
    ExpectNear(tVector3d(plane.GetAttachedPoints()[0]), {11, -3, 2}, 1e-5);
}

TEST(Plane, SetPlaneEquationProjectsTheOrigin)
{
    ZD_Plane plane;
    SetReference(plane);
    // The equation reads y - 5 = 0. It fixes no origin, so the old one is dropped onto the new
    // plane: (1, 2, 3) becomes (1, 5, 3).
    plane.SetPlaneEquation({0, 1, 0}, -5.0);
    ExpectNear(plane.GetPlane().origin, {1, 5, 3});
    ExpectNear(plane.GetPlane().normal, {0, 1, 0});
    tVector3d foot;
    EXPECT_DOUBLE_EQ(ProjectPointOntoPlane({4, 8, 0}, {0, 1, 0}, {1, 5, 3}, foot), 3.0);
    ExpectNear(foot, {4, 5, 0});
}

TEST(Plane, DistanceKeepsItsSignWithinTheMaximum)
{
    ZD_Plane plane;
    SetReference(plane);
    EXPECT_DOUBLE_EQ(plane.DistanceToPoint({0, 0, 1}, 5.0), -2.0);
    EXPECT_DOUBLE_EQ(plane.DistanceToPoint({0, 0, 5}, 2.0), 2.0); // equal to the maximum
    // The distance 2.5 exceeds the limit of 2, and FLT_MAX stands for "no distance". Callers must
    // test for it before using the result as a number.
    EXPECT_EQ(plane.DistanceToPoint({0, 0, 5.5}, 2.0), double(FLT_MAX));
}

TEST(Plane, DirectionQueriesAndPartners)
{
    ZD_Plane plane, other;
    SetReference(plane);
    const tVector3d v(1, 0, 0);
    tVector3d out;
    plane.GetDirectionAcross(out, v, true);
    // With n = +Z and v = +X this is (+Y) x (+X) = -Z; the order of the factors decides the sign.
    ExpectNear(out, CrossProduct(CrossProduct(tVector3d(0, 0, 1), v), v));
    plane.GetDirectionAcross(out, v, false);
    ExpectNear(out, v);
    plane.GetDirectionAlong(out, v, true);
    ExpectNear(out, v);
    ST_CCylinder cylinder;
    ST_CSphere sphere;
    // The scene plane takes a plane as first or second partner and a cylinder as third. The bare
    // shape refuses even a partner that the scene plane accepts.
    EXPECT_TRUE(plane.AcceptsPartner1(&other));
    EXPECT_TRUE(plane.AcceptsPartner2(&other));
    EXPECT_FALSE(plane.AcceptsPartner3(&other));
    EXPECT_TRUE(plane.AcceptsPartner3(&cylinder));
    EXPECT_FALSE(plane.AcceptsPartner1(&sphere));
    EXPECT_FALSE(plane.AcceptsPartner1(nullptr));
    EXPECT_FALSE(ST_CPlane().AcceptsPartner1(&other));
    // The shape answers for its aggregated plane record, and the record for the shape.
    EXPECT_EQ(plane.Query(cPlane::ClassId), static_cast<const void*>(&plane.GetPlane()));
    // The way back needs the record to know its owner, so the link between the two has to survive
    // any change to how the record is stored.
    const IBase& record = plane.GetPlane();
    EXPECT_EQ(record.Query(ZD_Plane::ClassId), static_cast<const void*>(&plane));
}

// Two plane patches of one 4 x 2 grid in z = 0: the left half coloured 1, the right half 2.
class PlaneMerge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each grid cell holds two triangles, numbered row by row, so cell i of the first row
        // starts at triangle 2i.
        shapetest::BuildGridMesh(
            m_Mesh, 4, 2, [](unsigned i, unsigned j) { return tVector3d(i, j, 0); },
            [](unsigned i, unsigned) { return i < 2 ? 1u : 2u; });
        // Triangle 0 lies in the left half, triangle 6 in the right half, triangle 2 in the left.
        m_A.Set({0, 0, 1}, {1, 1, 0}, {1, 0, 0}, 1, 1);
        m_A.GetSeedTriangles() = {0};
        // Faces the other way and lies 0.2 higher, so its d is +0.2 and has to be negated together
        // with the normal before averaging. Without that, the normals would cancel out.
        m_B.Set({0, 0, -1}, {3, 1, 0.2}, {1, 0, 0}, 1, 1);
        m_B.GetSeedTriangles() = {2, 6};
    }
    cMesh m_Mesh;
    ZD_Plane m_A, m_B;
};

TEST_F(PlaneMerge, FlipsAveragesAndRefitsTheRectangleToBothRegions)
{
    ASSERT_TRUE(m_A.MergeWith(m_Mesh, m_B));
    EXPECT_EQ(m_A.GetSeedTriangles(), (std::vector<std::uint32_t>{0, 6})); // 2 has colour 1 already
    ExpectNear(m_A.GetPlane().normal, {0, 0, 1});
    EXPECT_NEAR(m_A.GetPlane().d, -0.1, 1e-12); // mean of 0 and the flipped -0.2
    // The grid spans 4 x 2; margin 1 adds half the larger half extent (2) to both.
    ExpectNear(m_A.GetPlane().origin, {2, 1, 0.1}, 1e-9);
    // The fit does not fix which side becomes the width, so the two are compared as larger and
    // smaller.
    const double w = m_A.GetPlane().width, h = m_A.GetPlane().height;
    EXPECT_NEAR(std::max(w, h), 3.0, 1e-6);
    EXPECT_NEAR(std::min(w, h), 2.0, 1e-6);
}

TEST_F(PlaneMerge, WithoutColouredRegionsTheRectangleStays)
{
    // Without region colours there are no points to fit the rectangle to; the merge reports false
    // and the rectangle keeps its place and size.
    for (unsigned i = 0; i < m_Mesh.GetTriangleCount(); ++i)
        m_Mesh.GetTriangle(i)->ClearRegion();
    EXPECT_FALSE(m_A.MergeWith(m_Mesh, m_B));
    ExpectNear(m_A.GetPlane().origin, {1, 1, 0});
    EXPECT_EQ(m_A.GetPlane().width, 1.0);
}
} // namespace
