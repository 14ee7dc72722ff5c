// Fitted cylinders, cones and spheres become host reference geometry: planes through the axis or
// the centre, the axis where they meet, a sphere's centre point, on request a revolved surface or
// solid, a folder, and the planes made (a sphere's axis too) hidden at the end.

#include "tests/zdforsw/geometryoutputtest.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <numbers>

#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "primitives/shapes/stccone.h"
#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/stcsphere.h"
#include "zdforsw/swdocument/primitivereferencegeometry.h"

namespace
{

constexpr double kPi = std::numbers::pi;

// A fitted cone as the fitting leaves it in the shape.
class cFittedCone : public ST_CCone
{
public:
    // Writes the inherited m_Cone directly, so a test can hand over a cone with a chosen start
    // offset without running a fit first.
    explicit cFittedCone(const tCone<double>& cone) { m_Cone = cone; }
};

class PrimitiveReferenceTest : public cGeometryOutputTest
{
protected:
    // Runs the call under test on a cylinder built from plain numbers and returns its verdict. The
    // default empty folder name asks for no folder, which the first test checks by finding none.
    bool Cylinder(const tVector3d& base, const tVector3d& axis, double r, double length, bool surface, bool solid,
                  const std::wstring& folder = L"")
    {
        ST_CCylinder shape;
        shape.Set(base, axis, r, length);
        return CreateHostCylinderReferences(shape, surface, solid, folder, App());
    }
    // Reads the part's features afresh at each call, so a list taken before a creation does not
    // show what the creation added.
    std::vector<cFeature*> Of(const wchar_t* type) { return FeaturesOfType(*m_Part, type); }
    // The planes the call added (after the three standard ones).
    std::vector<cFeature*> NewPlanes()
    {
        std::vector<cFeature*> planes = Of(L"RefPlane");
        // Relies on the standard planes coming first in the list. The list must hold at least
        // three planes, or the erase would run past its end.
        planes.erase(planes.begin(), planes.begin() + 3);
        return planes;
    }
    // Returns null when there is not exactly one sketch. The fatal ASSERT macros need a void
    // function, so the count is checked with EXPECT here and the caller asserts on the pointer.
    const cSketch* OnlySketch()
    {
        const std::vector<cFeature*> sketches = Of(L"ProfileFeature");
        EXPECT_EQ(sketches.size(), 1u);
        return sketches.size() == 1 ? cSketch::FromInterface(sketches.front()->Specific()) : nullptr;
    }
    // The only body's area and volume, and whether it is a solid.
    void ExpectBody(bool solid, double area, double volume)
    {
        // A failure here leaves this helper but not the calling test; it keeps front() below from
        // being called on an empty list.
        ASSERT_EQ(Geometry().AllBodies().size(), 1u);
        const cBody* body = cBody::FromInterface(Geometry().AllBodies().front());
        EXPECT_EQ(body->Type(), solid ? swSolidBody : swSheetBody);
        GProp_GProps surface, inside;
        // Without a density, the mass of surface properties is the area, and that of volume
        // properties further down is the volume. Both are compared to one part in a thousand.
        BRepGProp::SurfaceProperties(body->Shape(), surface);
        EXPECT_NEAR(surface.Mass(), area, 1e-3 * area);
        // A sheet encloses nothing, so callers that expect one pass 0.0 as the volume and it is
        // not looked at.
        if (solid)
        {
            BRepGProp::VolumeProperties(body->Shape(), inside);
            EXPECT_NEAR(inside.Mass(), volume, 1e-3 * volume);
        }
    }
    void ExpectSnapping(bool on)
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        m_App->GetUserPreferenceToggle(swSketchInference, &value);
        // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE instead of with a
        // C++ true.
        EXPECT_EQ(value != VARIANT_FALSE, on);
    }
    // The axis feature's line: its direction up to sign, and its distance from a point.
    static void ExpectAxisThrough(const cFeature* feature, const gp_Pnt& point, const gp_Dir& direction)
    {
        const cRefAxis* axis = cRefAxis::FromInterface(feature->Specific());
        ASSERT_NE(axis, nullptr);
        // IsParallel also accepts the opposite direction, so the test does not depend on which way
        // the axis runs.
        EXPECT_TRUE(axis->Axis().Direction().IsParallel(direction, 1e-9));
        // The distance is taken from the endless line, so the axis may have its own origin
        // anywhere along it.
        EXPECT_NEAR(gp_Lin(axis->Axis()).Distance(point), 0.0, 1e-9);
    }
};

TEST_F(PrimitiveReferenceTest, ACylinderAlongZGivesTwoPlanesThroughItsAxisAndARevolvedSurface)
{
    // Sketch snapping is set to a known state to see that the call leaves it as it was. This test
    // starts with it on and the solid test with it off, so a call that merely forced one value
    // would fail in one of them.
    m_App->SetUserPreferenceToggle(swSketchInference, VARIANT_TRUE);
    ASSERT_TRUE(Cylinder({0.01, 0.02, 0}, {0, 0, 1}, 0.005, 0.03, true, false));
    // Plane 1 has the normal -Y (an offset of the top plane), plane 2 the normal +X (of the right).
    const std::vector<cFeature*> planes = NewPlanes();
    ASSERT_EQ(planes.size(), 2u);
    const gp_Ax3& first = Geometry().Plane(planes[0]->Name())->Frame();
    EXPECT_TRUE(first.Direction().IsParallel(gp_Dir(0, 1, 0), 1e-12));
    // A plane's origin may lie anywhere in the plane, so just its coordinate along the normal is
    // checked: the axis runs at y = 0.02, and at x = 0.01 for the second plane.
    EXPECT_NEAR(first.Location().Y(), 0.02, 1e-12);
    const gp_Ax3& second = Geometry().Plane(planes[1]->Name())->Frame();
    EXPECT_TRUE(second.Direction().IsParallel(gp_Dir(1, 0, 0), 1e-12));
    EXPECT_NEAR(second.Location().X(), 0.01, 1e-12);
    ASSERT_EQ(Of(L"RefAxis").size(), 1u);
    ExpectAxisThrough(Of(L"RefAxis").front(), gp_Pnt(0.01, 0.02, 0), gp_Dir(0, 0, 1));
    // The profile: the centre line and one generator, fixed and parallel.
    const cSketch* sketch = OnlySketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->Segments().size(), 2u);
    // The count is asserted before the two relations are read by index; their order is part of
    // what is checked.
    ASSERT_EQ(sketch->Relations().size(), 2u);
    EXPECT_EQ(sketch->Relations()[0]->Type(), swConstraintType_FIXED);
    EXPECT_EQ(sketch->Relations()[1]->Type(), swConstraintType_PARALLEL);
    ASSERT_EQ(Of(L"Revolve").size(), 1u);
    // The revolved generator gives the side wall without end caps: 2 * pi * 0.005 * 0.03, about
    // 9.42e-4 square metres.
    ExpectBody(false, 2 * kPi * 0.005 * 0.03, 0.0);
    ExpectSnapping(true);
    // The planes end hidden and selected; the axis stays shown.
    EXPECT_TRUE(planes[0]->Hidden() && planes[1]->Hidden());
    EXPECT_FALSE(Of(L"RefAxis").front()->Hidden());
    EXPECT_EQ(m_Part->Selection().Items().size(), 2u);
    EXPECT_TRUE(Of(L"FtrFolder").empty());
}

TEST_F(PrimitiveReferenceTest, ASolidCylinderClosesItsRectangleWithMergedCornersAndTwoPerpendiculars)
{
    m_App->SetUserPreferenceToggle(swSketchInference, VARIANT_FALSE);
    ASSERT_TRUE(Cylinder({0.01, 0.02, 0.005}, {1, 0, 0}, 0.004, 0.02, false, true, L"Boss"));
    const cSketch* sketch = OnlySketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->Segments().size(), 4u);
    std::vector<long> types;
    for (const CComPtr<cSketchRelation>& relation : sketch->Relations())
        types.push_back(relation->Type());
    // Comparing whole vectors checks the number, the kinds and the order of the relations at once,
    // so a change in how the profile is constrained shows up here.
    const std::vector<long> expected = {42, 42, 42, 42, 17, 7, 8, 8};
    EXPECT_EQ(types, expected);
    // The solid has both end discs as well: 2 * pi * 0.004 * 0.024 is about 6.03e-4 square metres,
    // and the volume pi * 0.004^2 * 0.02 about 1.005e-6 cubic metres.
    ExpectBody(true, 2 * kPi * 0.004 * (0.004 + 0.02), kPi * 0.004 * 0.004 * 0.02);
    ExpectSnapping(false);
    // An axis along +X: plane 1 has the normal -Z, plane 2 the normal +Y.
    const std::vector<cFeature*> planes = NewPlanes();
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_TRUE(Geometry().Plane(planes[0]->Name())->Frame().Direction().IsParallel(gp_Dir(0, 0, 1), 1e-12));
    EXPECT_TRUE(Geometry().Plane(planes[1]->Name())->Frame().Direction().IsParallel(gp_Dir(0, 1, 0), 1e-12));
    ASSERT_EQ(Of(L"FtrFolder").size(), 1u);
    EXPECT_EQ(Of(L"FtrFolder").front()->Name(), L"Boss");
}

TEST_F(PrimitiveReferenceTest, StandardPlanesACylinderLiesOnAreUsedButNeitherFolderedNorHidden)
{
    // The axis is the Z axis itself, so the two planes through it are x = 0 and y = 0, which the
    // part already has.
    ASSERT_TRUE(Cylinder({0, 0, 0}, {0, 0, 1}, 0.005, 0.03, false, false, L"Holes"));
    EXPECT_TRUE(NewPlanes().empty());
    for (const cFeature* plane : Of(L"RefPlane"))
        EXPECT_FALSE(plane->Hidden()) << WideToUtf8(plane->Name());
    ASSERT_EQ(Of(L"RefAxis").size(), 1u);
    ExpectAxisThrough(Of(L"RefAxis").front(), gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    // Reference only: no sketch, no body.
    EXPECT_TRUE(Of(L"ProfileFeature").empty());
    EXPECT_TRUE(Geometry().AllBodies().empty());
    // The folder is made even though the call added no plane.
    EXPECT_EQ(Of(L"FtrFolder").size(), 1u);
}

// The start offset, and the segments of the solid profile: a start offset of 0 puts the near end
// on the apex, and its end line, of no length, is not drawn.
class ConeReferenceTest : public PrimitiveReferenceTest, public ::testing::WithParamInterface<std::pair<double, int>>
{
};

TEST_P(ConeReferenceTest, AConeRevolvesIntoASolidBetweenItsTwoRadii)
{
    const auto [startOffset, segments] = GetParam();
    const double a = 0.25;
    // The last two numbers are the start offset and the length, both measured along the axis from
    // the apex, as the radii below use them.
    const cFittedCone shape(tCone<double>({0.01, 0, 0}, {0, 1, 0}, a, startOffset, 0.02));
    ASSERT_TRUE(CreateHostConeReferences(shape, false, true, L"", App()));
    const cSketch* sketch = OnlySketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->Segments().size(), static_cast<std::size_t>(segments));
    // No relations beyond the merged corners.
    for (const CComPtr<cSketchRelation>& relation : sketch->Relations())
        EXPECT_EQ(relation->Type(), swConstraintType_COINCIDENT);
    // A radius is tan(a) times the distance from the apex. With offset 0.01 the radii are about
    // 0.00766 and 0.00255 and the frustum's volume about 1.775e-6; with offset 0, r2 is 0 and the
    // formula becomes that of a full cone.
    const double r1 = std::tan(a) * (startOffset + 0.02), r2 = std::tan(a) * startOffset;
    const double volume = kPi * 0.02 / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
    ASSERT_EQ(Geometry().AllBodies().size(), 1u);
    GProp_GProps inside;
    BRepGProp::VolumeProperties(cBody::FromInterface(Geometry().AllBodies().front())->Shape(), inside);
    EXPECT_NEAR(inside.Mass(), volume, 1e-3 * volume);
    ExpectAxisThrough(Of(L"RefAxis").front(), gp_Pnt(0.01, 0, 0), gp_Dir(0, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(StartOffsets, ConeReferenceTest,
                         ::testing::Values(std::make_pair(0.01, 4), std::make_pair(0.0, 3)));

TEST_F(PrimitiveReferenceTest, ASphereGivesThreePlanesAnAxisAndItsCentrePointHiddenAsListed)
{
    ST_CSphere shape;
    shape.Set(tVector3d(0.01, 0.02, 0.03), 0.01);
    ASSERT_TRUE(CreateHostSphereReferences(shape, true, false, L"Ball", App()));
    const std::vector<cFeature*> planes = NewPlanes();
    ASSERT_EQ(planes.size(), 3u);
    // The planes are compared by index, so the order in which they are made matters: normal Z
    // first, then X, then Y.
    const gp_Dir normals[3] = {gp_Dir(0, 0, 1), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)};
    for (int i = 0; i < 3; ++i)
    {
        const gp_Ax3& frame = Geometry().Plane(planes[i]->Name())->Frame();
        EXPECT_TRUE(frame.Direction().IsParallel(normals[i], 1e-12));
        EXPECT_NEAR(gp_Pln(frame).Distance(gp_Pnt(0.01, 0.02, 0.03)), 0.0, 1e-12);
        EXPECT_TRUE(planes[i]->Hidden());
    }
    ASSERT_EQ(Of(L"RefAxis").size(), 1u);
    // The line along Y through the centre is where the first two planes meet, their normals being
    // Z and X.
    ExpectAxisThrough(Of(L"RefAxis").front(), gp_Pnt(0.01, 0.02, 0.03), gp_Dir(0, 1, 0));
    EXPECT_TRUE(Of(L"RefAxis").front()->Hidden());
    const std::vector<cFeature*> points = Of(L"RefPoint");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_LT(cRefPoint::FromInterface(points.front()->Specific())->Point().Distance(gp_Pnt(0.01, 0.02, 0.03)), 1e-12);
    EXPECT_FALSE(points.front()->Hidden());
    ExpectBody(false, 4 * kPi * 0.01 * 0.01, 0.0);
    EXPECT_EQ(Of(L"FtrFolder").size(), 1u);
}

TEST_F(PrimitiveReferenceTest, InsideAnAssemblyTheShapeIsBroughtIntoTheEditedPart)
{
    // The part sits in the assembly moved by (0.1, 0.2, 0.3). The sphere is given in assembly
    // coordinates, so its centre (0.11, 0.22, 0.33) must arrive in the part as (0.01, 0.02, 0.03).
    AssemblyEditingPart(stMathTransform::Translation(0.1, 0.2, 0.3));
    ST_CSphere shape;
    shape.Set(tVector3d(0.11, 0.22, 0.33), 0.01);
    ASSERT_TRUE(CreateHostSphereReferences(shape, false, true, L"", App()));
    EXPECT_EQ(NewPlanes().size(), 3u);
    ASSERT_EQ(Of(L"RefPoint").size(), 1u);
    EXPECT_LT(cRefPoint::FromInterface(Of(L"RefPoint").front()->Specific())->Point().Distance(gp_Pnt(0.01, 0.02, 0.03)),
              1e-12);
    // Moving the shape into the part must not change its size: radius 0.01 gives the volume 4/3 *
    // pi * 1e-6.
    ExpectBody(true, 4 * kPi * 0.01 * 0.01, 4.0 / 3 * kPi * 1e-6);
    for (const cFeature* plane : NewPlanes())
        EXPECT_TRUE(plane->Hidden());
}

TEST_F(PrimitiveReferenceTest, WithoutATargetPartNothingChanges)
{
    std::string error;
    // The new drawing takes the place of the part as the document in use, while m_Part stays open
    // and serves as the witness that nothing was added.
    ASSERT_NE(m_App->NewDocument(kDrawingTemplate, error), nullptr) << error;
    const std::size_t before = m_Part->Features().Count();
    // Surface, solid and folder are all asked for, so a call that did part of the work before
    // refusing would change the feature count.
    EXPECT_FALSE(Cylinder({0, 0, 0}, {0, 0, 1}, 0.005, 0.03, true, true, L"Boss"));
    ST_CSphere sphere;
    sphere.Set(tVector3d(0, 0, 0), 0.01);
    EXPECT_FALSE(CreateHostSphereReferences(sphere, true, true, L"", App()));
    EXPECT_EQ(m_Part->Features().Count(), before);
}

} // namespace
