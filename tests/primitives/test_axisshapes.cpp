/*
 * Checks the plane, sphere, cylinder and cone shapes, first through the interface they share and
 * then one by one. The table tests call them through ST_IGeometry pointers, while the later tests
 * set known dimensions, run one operation and read the stored record back. Cylinder and cone tests
 * mostly start from a SetReference shape along +Z, so expected values are simple z positions.
 * Handle drags are parameter tables with a fresh shape for each row, and the merge tests need a
 * coloured mesh because seed triangles are matched by region.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "shapetesting.h"

using shapetest::ExpectNear;

namespace
{
constexpr double kPi = std::numbers::pi;

TEST(Records, ConeAndSphereConstructors)
{
    const tCone<double> cone({1, 2, 3}, {0, 0, 4}, 0.5, 1.0, 2.0);
    ExpectNear(cone.apex, {1, 2, 3});
    // The constructor normalises the direction: (0, 0, 4) is stored as (0, 0, 1).
    ExpectNear(cone.direction, {0, 0, 1});
    EXPECT_EQ(cone.halfAngle, 0.5);
    EXPECT_EQ(cone.startOffset, 1.0);
    EXPECT_EQ(cone.length, 2.0);
    const tCone<double> degenerate({0, 0, 0}, {0, 0, 0}, 0.5, 1.0, 2.0);
    // A zero direction stays zero; dividing by its length would have given NaN.
    ExpectNear(degenerate.direction, {0, 0, 0});
    const tSphere<double> sphere({1, 2, 3}, 4.0);
    ExpectNear(sphere.centre, {1, 2, 3});
    EXPECT_EQ(sphere.radius, 4.0);
}

// How the four scene shapes implement the shared interface.
TEST(Shapes, FamilyTable)
{
    ZD_Plane plane;
    ZD_Sphere sphere;
    ZD_Cylinder cylinder;
    ZD_Cone cone;
    // One row holds the answers expected of one shape; the type name also labels failures through
    // SCOPED_TRACE.
    struct stRow
    {
        ST_IGeometry* shape;
        bool direction, centre, developable, enlarges;
        std::uint8_t capabilities;
        std::uint32_t handles;
        bool filter1, filter2, filter4;
        const wchar_t* type;
    };
    const stRow rows[] = {
        {&plane, true, false, true, true, 1, 10, true, false, true, L"PLANE"},
        {&sphere, false, true, false, false, 2, 0, true, false, true, L"SPHERE"},
        {&cylinder, true, false, true, true, 7, 3, false, true, false, L"CYLINDER"},
        {&cone, true, true, true, true, 3, 3, false, true, false, L"CONE"},
    };
    for (const stRow& r : rows)
    {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(r.shape->HasDirection(), r.direction);
        EXPECT_EQ(r.shape->HasCentre(), r.centre);
        EXPECT_EQ(r.shape->IsDevelopable(), r.developable);
        EXPECT_EQ(r.shape->GetCapabilityMask(), r.capabilities);
        EXPECT_EQ(r.shape->GetHandleCount(), r.handles);
        EXPECT_EQ(r.shape->MatchesFilter(1), r.filter1);
        EXPECT_EQ(r.shape->MatchesFilter(2), r.filter2);
        EXPECT_EQ(r.shape->MatchesFilter(4), r.filter4);
        // The shapes are only default-constructed here, and an unset shape must report itself
        // invalid.
        EXPECT_FALSE(r.shape->IsValid());
        std::wstring name;
        r.shape->GetTypeName(name);
        EXPECT_EQ(name, r.type);
        // A factor of 0 leaves only the return value of interest: the sphere alone answers false.
        EXPECT_EQ(r.shape->Enlarge(0.0), r.enlarges);
        // Each answers its own interfaces through the query and nothing of another kind.
        EXPECT_EQ(r.shape->Query(ST_IGeometry::ClassId), r.shape);
        // A base class can sit at another address inside the object, so these queries ask only for
        // a non-null answer.
        EXPECT_NE(r.shape->Query(ZD_Surface::ClassId), nullptr);
        EXPECT_NE(r.shape->Query(IBase::ClassId), nullptr);
    }
    // Query answers with the address of the complete object here, hence the cast of the expected
    // pointer to void*.
    EXPECT_EQ(sphere.Query(ZD_Sphere::ClassId), static_cast<void*>(&sphere));
    EXPECT_NE(sphere.Query(ST_CSphere::ClassId), nullptr);
    EXPECT_EQ(sphere.Query(ST_CPlane::ClassId), nullptr);
    EXPECT_EQ(cone.Query(ZD_Cone::ClassId), static_cast<void*>(&cone));
    EXPECT_NE(cone.Query(ST_CCone::ClassId), nullptr);
    EXPECT_EQ(cylinder.Query(ST_CCone::ClassId), nullptr);
    EXPECT_EQ(plane.Query(ZD_Plane::ClassId), static_cast<void*>(&plane));

    // Partner tests.
    EXPECT_TRUE(sphere.AcceptsPartner1(&sphere));
    // The sphere is offered to itself: the first test accepts it, so it does not exclude the
    // shape's own address, while the second refuses.
    EXPECT_FALSE(sphere.AcceptsPartner2(&sphere));
    EXPECT_FALSE(sphere.AcceptsPartner3(&plane));
    // The casts give the braced list one element type, which the loop needs. Cylinder and cone
    // take the same answers: axis shapes pass the first two tests, a plane passes only the third,
    // and null is refused.
    for (ST_IGeometry* axisShape : {static_cast<ST_IGeometry*>(&cylinder), static_cast<ST_IGeometry*>(&cone)})
    {
        EXPECT_TRUE(axisShape->AcceptsPartner1(&cone));
        EXPECT_TRUE(axisShape->AcceptsPartner2(&cylinder));
        EXPECT_FALSE(axisShape->AcceptsPartner1(&plane));
        EXPECT_TRUE(axisShape->AcceptsPartner3(&plane));
        EXPECT_FALSE(axisShape->AcceptsPartner3(nullptr));
    }
}

TEST(Shapes, Descriptions)
{
    ZD_Plane plane;
    plane.Set({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, 1, 1);
    plane.SetRMS(0.0123456);
    ZD_Sphere sphere;
    sphere.Set({1, 2, 3}, 4.5);
    ZD_Cylinder cylinder;
    cylinder.Set({0, 0, 0}, {0, 2, 0}, 1.25, 3);
    cylinder.SetRMS(1.0);
    ZD_Cone cone;
    cone.Set({0, 0, 0}, {1, 0, 0}, 0.3, 1, 2);
    // Numbers are printed with five decimals, so an RMS of 0.0123456 reads 0.01235, and directions
    // appear normalised: (0, 2, 0) becomes 0, 1, 0. There is no line break after the last line.
    const std::pair<ST_IGeometry*, const wchar_t*> cases[] = {
        {&plane, L"RMS: 0.01235\nNormal: 0.00000, 0.00000, 1.00000"},
        {&sphere, L"RMS: 0.00000\nRadius: 4.50000\nCenter: 1.00000, 2.00000, 3.00000"},
        {&cylinder, L"RMS: 1.00000\nRadius: 1.25000\nDirection: 0.00000, 1.00000, 0.00000"},
        {&cone, L"RMS: 0.00000\nDirection: 1.00000, 0.00000, 0.00000"}, // no angle shown
    };
    for (const auto& [shape, text] : cases)
    {
        std::wstring description;
        shape->GetDescription(description);
        EXPECT_EQ(description, text);
    }
}

TEST(Shapes, ResetClearsTheSharedState)
{
    ZD_Cylinder cylinder;
    cylinder.SetRMS(2.0);
    cylinder.SetIndex(4);
    cylinder.GetSeedTriangles() = {1, 2};
    cylinder.Reset();
    EXPECT_EQ(cylinder.GetRMS(), 0.0);
    // The index goes back to -1, not to 0.
    EXPECT_EQ(cylinder.GetIndex(), -1);
    EXPECT_TRUE(cylinder.GetSeedTriangles().empty());
}

TEST(Sphere, RecordFramesAndDistance)
{
    ZD_Sphere sphere;
    // A tiny but positive radius still counts as valid.
    sphere.Set({1, 2, 3}, 2.0 * FLT_EPSILON);
    EXPECT_TRUE(sphere.IsValid());
    sphere.Set({1, 2, 3}, 2.0);
    tMatrix34d m;
    sphere.GetLocalFrame(m, 4, 2, false);
    // Here only the centre's z is brought to 0. The next call moves the whole centre (1, 2, 3) to
    // the origin and keeps the x axis.
    ExpectNear(m.GetTranslation(), {0, 0, -3});
    sphere.GetLocalFrame(m, 1, 2, true);
    ExpectNear(m.GetTranslation(), {-1, -2, -3});
    ExpectNear(m.GetAxisX(), {1, 0, 0});
    tAlignedBBox<float> box;
    sphere.GetBoundingBox(box);
    EXPECT_EQ(box.min, tVector3f(-1, 0, 1));
    EXPECT_EQ(box.max, tVector3f(3, 4, 5));
    tVector3d v;
    // A sphere has no direction, and the two getters say so differently: this one writes a zero
    // vector, GetAxisDirection puts FLT_MAX in x.
    sphere.GetDirection(v);
    ExpectNear(v, {0, 0, 0});
    sphere.GetAxisDirection(v);
    EXPECT_EQ(v.x, double(FLT_MAX));
    // The distance is signed and negative inside: the point is 1 from the centre and the radius is
    // 2. The next point is 8 from the surface, beyond the limit of 5, and gets FLT_MAX.
    EXPECT_DOUBLE_EQ(sphere.DistanceToPoint({1, 2, 4}, 10.0), -1.0);
    EXPECT_EQ(sphere.DistanceToPoint({1, 2, 13}, 5.0), double(FLT_MAX));

    tMatrix34d scale; // a scaling moves the centre, never the radius
    scale.At(0, 0) = scale.At(1, 1) = scale.At(2, 2) = 2.0;
    sphere.Transform(scale);
    ExpectNear(sphere.GetSphere().centre, {2, 4, 6});
    EXPECT_EQ(sphere.GetSphere().radius, 2.0);
}

TEST(Sphere, MergeAveragesAndKeepsOneSeedPerColour)
{
    // Two cells of two triangles each: triangles 0 and 1 have colour 0, triangles 2 and 3 colour
    // 1.
    cMesh mesh;
    shapetest::BuildGridMesh(
        mesh, 2, 1, [](unsigned i, unsigned j) { return tVector3d(i, j, 0); }, [](unsigned i, unsigned) { return i; });
    ZD_Sphere a, b;
    a.Set({0, 0, 0}, 1.0);
    a.GetSeedTriangles() = {0};
    b.Set({2, 0, 0}, 3.0);
    b.GetSeedTriangles() = {1, 2, 99}; // colour 0 again, colour 1, past the mesh
    EXPECT_TRUE(a.MergeWith(mesh, b));
    // Centre and radius are plain means: (0 + 2) / 2 = 1 and (1 + 3) / 2 = 2.
    ExpectNear(a.GetSphere().centre, {1, 0, 0});
    EXPECT_EQ(a.GetSphere().radius, 2.0);
    // Seed 1 repeats the colour of seed 0 and 99 is no triangle of the mesh, so only 2 is added.
    EXPECT_EQ(a.GetSeedTriangles(), (std::vector<std::uint32_t>{0, 2}));
}

// Along +Z from the origin, radius 1, length 2.
void SetReference(ST_CCylinder& cylinder) { cylinder.Set({0, 0, 0}, {0, 0, 3}, 1.0, 2.0); }

TEST(Cylinder, ValidityBoxAndHandles)
{
    ZD_Cylinder cylinder;
    SetReference(cylinder);
    EXPECT_TRUE(cylinder.IsValid());
    tAlignedBBox<float> box;
    cylinder.GetBoundingBox(box);
    EXPECT_EQ(box.min, tVector3f(-1, -1, 0));
    EXPECT_EQ(box.max, tVector3f(1, 1, 2));
    // Handle 0 sits at the start and 1 at the end, both pointing outwards; handle 2 sits on the
    // wall at half length and points away from the axis.
    tVector3d p[3], d[3];
    cylinder.GetHandles(p, d);
    ExpectNear(p[0], {0, 0, 0});
    ExpectNear(d[0], {0, 0, -1});
    ExpectNear(p[1], {0, 0, 2});
    ExpectNear(d[1], {0, 0, 1});
    ExpectNear(p[2], {0, -1, 1}); // u = X x d
    ExpectNear(d[2], {0, -1, 0});

    ZD_Cylinder tilted;
    tilted.Set({0, 0, 0}, {1, 0, 1}, 1.0, 2.0);
    tilted.GetBoundingBox(box);
    // With a unit direction (d, 0, d), d = sqrt(0.5), the far centre lies at x = 2d. A disc of
    // radius 1 reaches sqrt(1 - d * d) = 0.707 along x, so x runs from -0.707 to 2.121, while y
    // keeps the full radius.
    const double e = std::sqrt(0.5), end = 2.0 * std::sqrt(0.5);
    EXPECT_NEAR(box.min.x, -e, 1e-6);
    EXPECT_NEAR(box.max.x, end + e, 1e-6);
    EXPECT_NEAR(box.min.y, -1.0, 1e-6);
}

// Index and distance are the input; start, length and radius are expected afterwards.
struct stCylinderDrag
{
    std::uint32_t index;
    double distance;
    tVector3d start;
    double length, radius;
};

class CylinderDrag : public ::testing::TestWithParam<stCylinderDrag>
{
};

TEST_P(CylinderDrag, MovesOneEndOrTheRadius)
{
    const stCylinderDrag& c = GetParam();
    ZD_Cylinder cylinder;
    SetReference(cylinder);
    // The distance counts along the handle's own direction, so pulling handle 0 by 1 moves the
    // start to z = -1 and the length grows to 3.
    cylinder.DragHandle(c.index, c.distance);
    ExpectNear(cylinder.GetCylinder().axisPoint, c.start);
    EXPECT_NEAR(cylinder.GetCylinder().length, c.length, 1e-12);
    EXPECT_EQ(cylinder.GetCylinder().radius, c.radius);
    ExpectNear(cylinder.GetCylinder().direction, {0, 0, 1});
}

// A radius of 1 dragged by -2 stops at 0.0001 instead of going negative, and index 3, which is no
// handle, changes nothing. Handle indices repeat, so the row number is added to keep the test
// names unique.
INSTANTIATE_TEST_SUITE_P(
    Handles, CylinderDrag,
    ::testing::Values(stCylinderDrag{0, 1.0, {0, 0, -1}, 3, 1},
                      stCylinderDrag{0, -2.0, {0, 0, 0}, 2, 1}, // onto the end: unchanged
                      stCylinderDrag{1, 1.0, {0, 0, 0}, 3, 1}, stCylinderDrag{2, 0.5, {0, 0, 0}, 2, 1.5},
                      stCylinderDrag{2, -2.0, {0, 0, 0}, 2, 0.0001}, stCylinderDrag{3, 5.0, {0, 0, 0}, 2, 1}),
    [](const auto& info) { return "Handle" + std::to_string(info.param.index) + "_" + std::to_string(info.index); });

TEST(Cylinder, EnlargeFramesAndDistance)
{
    ZD_Cylinder cylinder;
    cylinder.Set({0, 0, 0}, {0, 0, 1}, 1.0, 10.0);
    // The factor applies to the length: 0.2 * 10 = 2 is added, half at each end, so the start
    // moves to -1 and the length becomes 12.
    EXPECT_TRUE(cylinder.Enlarge(0.2));
    ExpectNear(cylinder.GetCylinder().axisPoint, {0, 0, -1});
    EXPECT_NEAR(cylinder.GetCylinder().length, 12.0, 1e-12);

    cylinder.Set({1, 2, 3}, {0, 0, 1}, 1.0, 2.0);
    for (int axis = 0; axis < 3; ++axis)
        for (bool flip : {false, true})
        {
            tMatrix34d m;
            cylinder.GetLocalFrame(m, 0, axis, flip);
            shapetest::ExpectRigid(m);
            const tVector3d d = m.RotateVector({0, 0, 1});
            const double along = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
            EXPECT_NEAR(std::fabs(along), 1.0, 1e-12); // the axis lies on the world axis
            const tVector3d t = m.GetTranslation();
            // The axis is moved sideways onto the world axis; no shift is made along it.
            EXPECT_EQ(axis == 0 ? t.x : axis == 1 ? t.y : t.z, 0.0);
        }

    EXPECT_DOUBLE_EQ(cylinder.DistanceToPoint({1, 2, 100}, 5.0), -1.0); // the axis is unbounded
    // The point is 3 from the axis, less the radius 1. A distance equal to the limit is still
    // reported, as the next check shows; only beyond it does FLT_MAX come back.
    EXPECT_DOUBLE_EQ(cylinder.DistanceToPoint({4, 2, 3}, 5.0), 2.0);
    EXPECT_DOUBLE_EQ(cylinder.DistanceToPoint({4, 2, 3}, 2.0), 2.0);
    EXPECT_EQ(cylinder.DistanceToPoint({4, 2, 3}, 1.5), double(FLT_MAX));

    tVector3d out;
    const tVector3d v(1, 0, 0);
    cylinder.GetDirectionAcross(out, v, true);
    ExpectNear(out, v);
    cylinder.GetDirectionAlong(out, v, true);
    // With these vectors d x v is (0, 1, 0), and crossing that with v gives (0, 0, -1).
    ExpectNear(out, CrossProduct(CrossProduct(tVector3d(0, 0, 1), v), v));
}

TEST(Cylinder, FrameAlongTheAxisTakesTheHalfTurn)
{
    ZD_Cylinder cylinder;
    cylinder.Set({1, 2, 3}, {0, 0, 1}, 1.0, 2.0);
    tMatrix34d m;
    cylinder.GetLocalFrame(m, 0, 2, false);
    // -d with a turn of pi about the frame's third column.
    ExpectNear(m.GetAxisX(), {-1, 0, 0});
    // The cone's frame for the same arguments has y = (0, -1, 0); the half turn is what makes it
    // +y here.
    ExpectNear(m.GetAxisY(), {0, 1, 0});
    ExpectNear(m.GetAxisZ(), {0, 0, -1});
    // The axis point (1, 2, 3) is first turned to (-1, 2, -3); adding (1, -2, 0) puts it on the z
    // axis.
    ExpectNear(m.GetTranslation(), {1, -2, 0});
}

TEST(Cylinder, SetFromEndPointsAndTrim)
{
    tCylinder<double> record;
    // Coinciding end points give no direction, and the next call is refused for its zero radius.
    EXPECT_FALSE(ST_CCylinder::SetFromEndPoints(record, {0, 0, 0}, {0, 0, 0}, 1.0));
    EXPECT_FALSE(ST_CCylinder::SetFromEndPoints(record, {0, 0, 0}, {0, 0, 1}, 0.0));
    ASSERT_TRUE(ST_CCylinder::SetFromEndPoints(record, {0, 0, 1}, {0, 0, 5}, 2.0));
    EXPECT_EQ(record.length, 4.0);
    ExpectNear(record.direction, {0, 0, 1});

    ZD_Cylinder cylinder;
    cylinder.Set({0, 0, 0}, {0, 0, 1}, 1.0, 10.0);
    EXPECT_FALSE(cylinder.TrimToPoints({}, true));
    // The points are projected onto the axis and averaged: z = 3 and 5 put the far end at 4. Their
    // distance from the axis plays no part.
    EXPECT_TRUE(cylinder.TrimToPoints({{5, 0, 3}, {0, 5, 5}}, true));
    EXPECT_NEAR(cylinder.GetCylinder().length, 4.0, 1e-12);
    // With false the near end moves to z = 1 and the far end stays at 4, leaving a length of 3.
    EXPECT_TRUE(cylinder.TrimToPoints({{0, 0, 1}}, false));
    ExpectNear(cylinder.GetCylinder().axisPoint, {0, 0, 1});
    EXPECT_NEAR(cylinder.GetCylinder().length, 3.0, 1e-12);
}

// A tube of radius 2 about +Z from z = 0 to z = 10, one colour.
class CylinderMerge : public ::testing::Test
{
protected:
    // Column 16 wraps to the angle of column 0, so the tube's seam has coinciding vertices. The
    // two cylinders differ in radius, direction and place so that the averages can be told apart
    // from either input.
    void SetUp() override
    {
        shapetest::BuildGridMesh(
            m_Mesh, 16, 10,
            [](unsigned i, unsigned j) {
                const double a = 2.0 * kPi * (i % 16) / 16.0;
                return tVector3d(2.0 * std::cos(a), 2.0 * std::sin(a), j);
            },
            [](unsigned, unsigned) { return 5u; });
        m_A.Set({0, 0, 2}, {0, 0, 1}, 1.0, 2.0);
        m_A.GetSeedTriangles() = {0};
        // An opposite-facing cylinder: its end point (0, 0, 7) is averaged with the start.
        m_B.Set({0, 0, 8}, {0, 0, -1}, 3.0, 1.0);
        m_B.GetSeedTriangles() = {40};
    }
    cMesh m_Mesh;
    ZD_Cylinder m_A, m_B;
};

TEST_F(CylinderMerge, AveragesTheAxisAndSpansTheScanExtent)
{
    ASSERT_TRUE(m_A.MergeWith(m_Mesh, m_B));
    // The mean of radii 1 and 3.
    EXPECT_EQ(m_A.GetCylinder().radius, 2.0);
    ExpectNear(m_A.GetCylinder().direction, {0, 0, 1});
    // Seed 40 lies in the same colour as seed 0, so the first one stands for both.
    EXPECT_EQ(m_A.GetSeedTriangles(), (std::vector<std::uint32_t>{0}));
    // The points reach z = 0 .. 10; the cylinder covers them with half their extent added at each
    // end, so it starts at -5 and is 20 long (the averaged start 4.5 would leave it off the scan).
    ExpectNear(m_A.GetCylinder().axisPoint, {0, 0, -5}, 1e-6);
    EXPECT_NEAR(m_A.GetCylinder().length, 20.0, 1e-6);
}

// A false result does not mean an unchanged cylinder. Without seeds no mesh points are gathered,
// but radius and start are already averaged, the start from z = 2 and 7 to 4.5; only the length
// keeps its old value.
TEST_F(CylinderMerge, WithoutScanPointsTheLengthStays)
{
    m_A.GetSeedTriangles().clear();
    m_B.GetSeedTriangles().clear();
    EXPECT_FALSE(m_A.MergeWith(m_Mesh, m_B));
    EXPECT_EQ(m_A.GetCylinder().length, 2.0);
    EXPECT_EQ(m_A.GetCylinder().radius, 2.0);
    ExpectNear(m_A.GetCylinder().axisPoint, {0, 0, 4.5});
}

// Apex at the origin along +Z, 45 degrees, near disc at 1, length 2.
void SetReference(ZD_Cone& cone) { cone.Set({0, 0, 0}, {0, 0, 5}, kPi / 4.0, 1.0, 2.0); }

TEST(Cone, ValidityBoxHandlesAndFrame)
{
    ZD_Cone cone;
    SetReference(cone);
    EXPECT_TRUE(cone.IsValid());
    tAlignedBBox<float> box;
    cone.GetBoundingBox(box);
    // The far disc lies 1 + 2 = 3 from the apex, and at 45 degrees its radius is also 3. The box
    // begins at the near disc, z = 1, and not at the apex.
    EXPECT_NEAR(box.min.x, -3.0, 1e-6);
    EXPECT_NEAR(box.max.y, 3.0, 1e-6);
    EXPECT_NEAR(box.min.z, 1.0, 1e-6);
    EXPECT_NEAR(box.max.z, 3.0, 1e-6);
    tVector3d p[3], d[3];
    cone.GetHandles(p, d);
    // Handles 0 and 1 sit at the near and far discs and 2 at the apex. Unlike the cylinder's, the
    // three point along +d, so a positive drag of handle 0 shortens the cone.
    ExpectNear(p[0], {0, 0, 1});
    ExpectNear(p[1], {0, 0, 3});
    ExpectNear(p[2], {0, 0, 0});
    for (const tVector3d& direction : d)
        ExpectNear(direction, {0, 0, 1});
    tVector3d centre;
    cone.GetCentre(centre);
    // The centre of a cone is its apex.
    ExpectNear(centre, {0, 0, 0});

    cone.Set({1, 2, 3}, {0, 0, 1}, kPi / 4.0, 1.0, 2.0);
    tMatrix34d m;
    cone.GetLocalFrame(m, 0, 2, false); // -d, and no half-turn
    ExpectNear(m.GetAxisZ(), {0, 0, -1});
    ExpectNear(m.GetAxisY(), {0, -1, 0});
    ExpectNear(m.GetTranslation(), {-1, 2, 0});
    cone.GetLocalFrame(m, 0, 0, true);
    shapetest::ExpectRigid(m);
    ExpectNear(m.RotateVector({0, 0, 1}), {-1, 0, 0});
}

// The reference cone lies on the z axis, so one coordinate is enough for the expected apex.
struct stConeDrag
{
    std::uint32_t index;
    double distance;
    double apexZ, offset, length;
};

class ConeDrag : public ::testing::TestWithParam<stConeDrag>
{
};

TEST_P(ConeDrag, MovesAnEndOrSlidesTheCone)
{
    const stConeDrag& c = GetParam();
    ZD_Cone cone;
    SetReference(cone);
    cone.DragHandle(c.index, c.distance);
    ExpectNear(cone.GetCone().apex, {0, 0, c.apexZ});
    EXPECT_NEAR(cone.GetCone().startOffset, c.offset, 1e-12);
    EXPECT_NEAR(cone.GetCone().length, c.length, 1e-12);
}

// Moving the near disc keeps the far one at 3: 0.5 gives offset 1.5 and length 1.5. The offset
// stops at 0, at the apex, and the length never falls below FLT_EPSILON. Handle 2 slides the whole
// cone, keeping offset and length, and index 3 changes nothing.
INSTANTIATE_TEST_SUITE_P(Handles, ConeDrag,
                         ::testing::Values(stConeDrag{0, 0.5, 0, 1.5, 1.5}, stConeDrag{0, -2.0, 0, 0, 3},
                                           stConeDrag{0, 5.0, 0, 3.0 - double(FLT_EPSILON), FLT_EPSILON},
                                           stConeDrag{1, 1.0, 0, 1, 3}, stConeDrag{1, -3.0, 0, 1, FLT_EPSILON},
                                           stConeDrag{2, 1.5, 1.5, 1, 2}, stConeDrag{3, 1.0, 0, 1, 2}),
                         [](const auto& info) {
                             return "Handle" + std::to_string(info.param.index) + "_" + std::to_string(info.index);
                         });

TEST(Cone, DistanceEnlargeMergeAndTrim)
{
    ZD_Cone cone;
    SetReference(cone);
    EXPECT_DOUBLE_EQ(cone.DistanceToPoint({0, 0, -2}, 10.0), 2.0);             // behind the apex
    EXPECT_EQ(cone.DistanceToPoint({1, 0, 0}, 10.0), double(FLT_MAX));         // in the apex's plane
    // At z = 1 the cone's radius is 1, so the point is 1 outside it across the axis; times cos 45
    // that is 0.707 to the wall. The next point is 0.5 from the axis where the radius is 2, hence
    // -1.5 times the same factor.
    EXPECT_NEAR(cone.DistanceToPoint({2, 0, 1}, 10.0), std::sqrt(0.5), 1e-12); // outside
    EXPECT_NEAR(cone.DistanceToPoint({0.5, 0, 2}, 10.0), -1.5 * std::sqrt(0.5), 1e-12);
    EXPECT_EQ(cone.DistanceToPoint({2, 0, 1}, 0.5), double(FLT_MAX));

    EXPECT_EQ(ZD_Cone().DistanceToPoint({1, 2, 3}, 10.0), double(FLT_MAX)); // never set: no axis

    EXPECT_TRUE(cone.Enlarge(0.5));
    ZD_Cone other;
    SetReference(other);
    cMesh mesh;
    EXPECT_FALSE(cone.MergeWith(mesh, other)); // says it did not merge
    cone.SetPointAndLength({5, 5, 5}, 9.0);
    // Still the reference values: after Enlarge, MergeWith and SetPointAndLength the cone's extent
    // is the same as before.
    EXPECT_EQ(cone.GetCone().length, 2.0);
    EXPECT_EQ(cone.GetCone().startOffset, 1.0);

    EXPECT_FALSE(cone.TrimToPoints({}, true));
    // A refused trim leaves the cone as it was, so the successful ones below still start from
    // offset 1 and length 2.
    EXPECT_FALSE(cone.TrimToPoints({{0, 0, -1}}, true));  // behind the apex
    EXPECT_FALSE(cone.TrimToPoints({{0, 0, 0.5}}, true)); // far end before the near one
    // Only the position along the axis counts: z = 2.5 becomes the far end, and 2.5 - 1 = 1.5 is
    // the new length.
    EXPECT_TRUE(cone.TrimToPoints({{1, 0, 2.5}}, true));
    EXPECT_NEAR(cone.GetCone().length, 1.5, 1e-12);
    EXPECT_TRUE(cone.TrimToPoints({{0, 1, 1.5}}, false));
    // Trimming the near end raises the offset to 1.5 and keeps the far end at 2.5, so the length
    // drops to 1.
    EXPECT_NEAR(cone.GetCone().startOffset, 1.5, 1e-12);
    EXPECT_NEAR(cone.GetCone().length, 1.0, 1e-12);
}
} // namespace
