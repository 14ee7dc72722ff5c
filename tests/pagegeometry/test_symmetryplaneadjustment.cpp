// Moving a symmetry plane by numbers and by manipulator steps: the adjustment starts from the base
// frame every time, a drag step is scaled by the strength, and only rigid steps count.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pagegeometry/primitives/symmetryplaneadjustment.h"
#include "primitives/shapes/stcplane.h"

namespace
{

constexpr double kTolerance = 1e-12;

// A plane of half extents 20 x 10 mm.
void PlaceThrough(ST_CPlane& plane, const tVector3d& origin, const tVector3d& normal, const tVector3d& x)
{
    plane.Set(normal, origin, x, 0.02, 0.01);
}

void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(SymmetryPlaneAdjustment, TheFrameIsTheOriginWithThePlanesAxesAndItsNormal)
{
    ST_CPlane plane;
    PlaceThrough(plane, {0.01, 0.02, 0.03}, {1, 0, 0}, {0, 1, 0});
    const tMatrix34d frame = SymmetryPlaneFrame(plane);
    ExpectNear(frame.GetTranslation(), {0.01, 0.02, 0.03}, kTolerance);
    ExpectNear(frame.GetAxisZ(), {1, 0, 0}, kTolerance);
    ExpectNear(frame.GetAxisX(), {0, 1, 0}, kTolerance);
    ExpectNear(frame.GetAxisY(), plane.GetPlane().GetYDirection(), kTolerance);
}

TEST(SymmetryPlaneAdjustment, AnOffsetReplacesThePreviousOneInsteadOfAddingToIt)
{
    ST_CPlane plane;
    PlaceThrough(plane, {0, 0, 0.005}, {0, 0, 1}, {1, 0, 0});
    const tMatrix34d base = SymmetryPlaneFrame(plane);
    PlaceSymmetryPlane(plane, AdjustSymmetryFrame(base, 0, 0, 0, 0.001));
    PlaceSymmetryPlane(plane, AdjustSymmetryFrame(base, 0, 0, 0, 0.002));
    ExpectNear(plane.GetPlane().origin, {0, 0, 0.007}, kTolerance);
    ExpectNear(plane.GetPlane().normal, {0, 0, 1}, kTolerance);
    // The half extents stay.
    EXPECT_NEAR(plane.GetPlane().width, 0.02, 1e-9);
    EXPECT_NEAR(plane.GetPlane().height, 0.01, 1e-9);
}

TEST(SymmetryPlaneAdjustment, RotationsTurnAboutTheFramesOwnAxesAfterTheOffset)
{
    ST_CPlane plane;
    PlaceThrough(plane, {0.01, 0, 0}, {0, 0, 1}, {1, 0, 0});
    const tMatrix34d base = SymmetryPlaneFrame(plane);
    const double quarter = std::numbers::pi / 2;
    // About X by a quarter turn: the normal swings from Z onto -Y of the frame (Y of the frame is
    // world Y here), the origin moved 1 mm along the old normal first.
    const tMatrix34d turned = AdjustSymmetryFrame(base, quarter, 0, 0, 0.001);
    ExpectNear(turned.GetTranslation(), {0.01, 0, 0.001}, kTolerance);
    ExpectNear(turned.GetAxisZ(), -base.GetAxisY(), 1e-9);
    ExpectNear(turned.GetAxisX(), base.GetAxisX(), 1e-9);
    // About Z: the normal stays, X turns onto Y.
    const tMatrix34d spun = AdjustSymmetryFrame(base, 0, 0, quarter, 0);
    ExpectNear(spun.GetAxisZ(), base.GetAxisZ(), 1e-9);
    ExpectNear(spun.GetAxisX(), base.GetAxisY(), 1e-9);
}

TEST(SymmetryPlaneAdjustment, ADragStepIsScaledByTheStrengthAndNormalisedOffTheAxes)
{
    const tVector3d step(3, 4, 0);
    const struct
    {
        std::int32_t strength;
        bool alongAxis;
        tVector3d expected;
    } cases[] = {
        {0, true, {0, 0, 0}},   {0, false, {0, 0, 0}},      {50, true, {1.5, 2, 0}},
        {100, true, {3, 4, 0}}, {50, false, {0.3, 0.4, 0}}, {100, false, {0.6, 0.8, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << (c.alongAxis ? " along" : " turning"));
        ExpectNear(ScaleDragStep(step, c.strength, c.alongAxis), c.expected, kTolerance);
    }
    // No movement stays no movement rather than a NaN direction.
    const tVector3d none = ScaleDragStep({0, 0, 0}, 100, false);
    EXPECT_FALSE(std::isnan(none.x));
}

TEST(SymmetryPlaneAdjustment, OnlyRigidStepsCount)
{
    tMatrix34d move;
    move.SetTranslation(0.01, 0, 0);
    EXPECT_TRUE(IsRigidStep(move));
    tMatrix34d scaled;
    scaled.At(0, 0) = 1.01;
    EXPECT_FALSE(IsRigidStep(scaled));
    tMatrix34d nearly;
    nearly.At(0, 0) = 1.0005;
    EXPECT_TRUE(IsRigidStep(nearly));
}

TEST(SymmetryPlaneAdjustment, ARotationStepTurnsAboutTheManipulatorsCentre)
{
    tMatrix34d before;
    tMatrix34d after;
    after.RotateAroundAxisZ(std::numbers::pi / 2);
    const tVector3d centre(0.01, 0, 0);
    const tMatrix34d step = RotationStepAbout(before, after, centre);
    ExpectNear(step.TransformPoint(centre), centre, kTolerance);
    ExpectNear(step.TransformPoint(centre + tVector3d(0.01, 0, 0)), centre + tVector3d(0, 0.01, 0), 1e-12);
    EXPECT_TRUE(IsRigidStep(step));
}

} // namespace
