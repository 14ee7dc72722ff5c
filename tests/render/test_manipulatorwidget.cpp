// The manipulator widget's steps and handle picking: translation along an arrow with its cosine
// gain and cut-off, plane handles, scale spheres with their floor, ring rotations, the handle read
// from a pick pixel; and its display drawing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "glstatesnapshot.h"
#include "overlaytest.h"
#include "render/manipulator/czdwidget.h"
#include "render/view/czdwtransformation.h"

namespace
{

constexpr std::int32_t kBase = 190000;
constexpr double kDegrees = std::numbers::pi / 180.0;

// A widget shown and placed at the world origin in a view of `scale` pixels per unit looking down
// the world z axis, its origin at pixel (200, 200).
class WidgetStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tMatrix34d placement;
        placement.SetTranslation(200, 200, 0);
        m_View.Set(placement, 4.0);
        m_Widget.SetShown(true);
        m_Widget.SetFrame(tVector3f(0, 0, 0), m_View, true);
    }
    // Makes `handle` current through a one-pixel pick image and starts a step at (260, 200).
    void Grab(std::int32_t handle)
    {
        Pick(std::uint32_t(kBase + handle));
        ASSERT_EQ(m_Widget.GetCurrentHandle(), handle);
        ASSERT_TRUE(m_Widget.BeginDrag(260, 200, m_View));
    }
    bool Pick(std::uint32_t value)
    {
        m_Pixel = {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
        return m_Widget.PickHandle(0, 0, stPickPixels{m_Pixel.data(), 1, 1, 3});
    }
    // s0: a third of the world length of the widget's 400 pixels.
    double S0() const { return static_cast<float>(m_View.PixelsToWorldLength(400) / 3.0); }

    cZDWTransformation m_View;
    cZDWidget m_Widget{kBase, 400};
    std::array<std::uint8_t, 3> m_Pixel{};
};

TEST_F(WidgetStepTest, ArrowMovesByTheMouseOverTheCosineAndNotBeyondEightyDegrees)
{
    struct
    {
        std::int32_t handle;
        double degrees;
        tVector3d expected;
    } const cases[] = {
        {4, 0.0, {1, 0, 0}},
        {4, 60.0, {2, 0, 0}},
        {4, 85.0, {0, 0, 0}},
        {4, 120.0, {-2, 0, 0}},
        {5, 60.0, {0, 2, 0}},
        {5, 85.0, {0, 0, 0}},
        {6, 45.0, {0, 0, std::sqrt(2.0)}},
    };
    for (const auto& c : cases)
    {
        Grab(c.handle);
        // A world movement of length 1 at that angle from the handle's axis, in the plane of the
        // axis and the next one.
        const int axis = c.handle - 4;
        double along[3] = {}, across[3] = {};
        along[axis] = std::cos(c.degrees * kDegrees);
        across[(axis + 1) % 3] = std::sin(c.degrees * kDegrees);
        const tVector3f d(along[0] + across[0], along[1] + across[1], along[2] + across[2]);
        ASSERT_TRUE(m_Widget.ComputeDrag(d, tVector3f(270, 200, 0), m_View));
        const tVector3d moved = m_Widget.GetStepResult().GetTranslation();
        // The displacement arrives in floats.
        EXPECT_NEAR(moved.x, c.expected.x, 1e-6) << c.handle << " at " << c.degrees;
        EXPECT_NEAR(moved.y, c.expected.y, 1e-6) << c.handle << " at " << c.degrees;
        EXPECT_NEAR(moved.z, c.expected.z, 1e-6) << c.handle << " at " << c.degrees;
        EXPECT_EQ(m_Widget.GetPlacement().GetTranslation().x, 0.0) << "the page applies the step";
    }
}

TEST_F(WidgetStepTest, PlaneHandlesDropTheNormalComponent)
{
    const tVector3f d(1, 2, 3);
    const tVector3d expected[] = {{0, 2, 3}, {1, 0, 3}, {1, 2, 0}};
    for (std::int32_t handle = 1; handle <= 3; ++handle)
    {
        Grab(handle);
        ASSERT_TRUE(m_Widget.ComputeDrag(d, tVector3f(270, 210, 0), m_View));
        const tVector3d moved = m_Widget.GetStepResult().GetTranslation();
        EXPECT_DOUBLE_EQ(moved.x, expected[handle - 1].x) << handle;
        EXPECT_DOUBLE_EQ(moved.y, expected[handle - 1].y) << handle;
        EXPECT_DOUBLE_EQ(moved.z, expected[handle - 1].z) << handle;
    }
}

// A scale sphere moved by s0 along its axis doubles that axis; moved back by s0 or further the
// factor stops at the minimum instead of collapsing or mirroring; across the axis it stays 1.
TEST_F(WidgetStepTest, ScaleSpheresGiveOnePlusTheMovementOverSZeroWithAPositiveFloor)
{
    const double s0 = S0();
    struct
    {
        std::int32_t handle;
        tVector3f d;
        double factor;
    } const cases[] = {
        {13, tVector3f(s0, 0, 0), 2.0},
        {13, tVector3f(s0 / 2, 0, 0), 1.5},
        {13, tVector3f(-s0, 0, 0), cZDWidget::kMinScaleFactor},
        {13, tVector3f(-3 * s0, 0, 0), cZDWidget::kMinScaleFactor},
        {14, tVector3f(0, s0, 0), 2.0},
        {15, tVector3f(s0, 0, 0), 1.0},
    };
    for (const auto& c : cases)
    {
        Grab(c.handle);
        ASSERT_TRUE(m_Widget.ComputeDrag(c.d, tVector3f(270, 200, 0), m_View));
        const tMatrix34d& step = m_Widget.GetStepResult();
        const int axis = c.handle - 13;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(step.At(i, i), i == axis ? c.factor : 1.0, 1e-6) << c.handle << " " << c.d.x;
        EXPECT_EQ(step.GetTranslation().Length(), 0.0);
    }
}

// A quarter turn of the mouse about the widget's origin turns ring 12 by 0.4 |d| of it, about z,
// and the orientation drawn during the step with it; the sense follows the mouse.
TEST_F(WidgetStepTest, RingsTurnAboutTheirAxisByTheMouseAngleAroundTheOrigin)
{
    Grab(12);
    ASSERT_TRUE(m_Widget.ComputeDrag(tVector3f(1, 0, 0), tVector3f(200, 260, 0), m_View));
    const tMatrix34d& step = m_Widget.GetStepResult();
    const double angle = std::atan2(step.At(1, 0), step.At(0, 0));
    EXPECT_NEAR(std::abs(angle), 0.4 * std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(step.At(2, 2), 1.0, 1e-12) << "about z only";
    EXPECT_NEAR(m_Widget.GetStepOrientationFrame().At(1, 0), step.At(1, 0), 1e-12);

    Grab(12);
    ASSERT_TRUE(m_Widget.ComputeDrag(tVector3f(1, 0, 0), tVector3f(200, 140, 0), m_View));
    EXPECT_NEAR(std::atan2(m_Widget.GetStepResult().At(1, 0), m_Widget.GetStepResult().At(0, 0)), -angle, 1e-9);
}

TEST_F(WidgetStepTest, NoHandleOrAReservedOneGivesNoStep)
{
    EXPECT_FALSE(m_Widget.BeginDrag(260, 200, m_View)) << "no current handle";
    EXPECT_FALSE(m_Widget.IsDragging());
    Grab(8);
    EXPECT_FALSE(m_Widget.ComputeDrag(tVector3f(1, 0, 0), tVector3f(270, 200, 0), m_View));
    m_Widget.SetShown(false);
    EXPECT_FALSE(m_Widget.IsDragging());
    EXPECT_FALSE(m_Widget.IsActive());
    EXPECT_FALSE(m_Widget.BeginDrag(260, 200, m_View)) << "hidden";
}

// Base 190000: handle 5 is the colour value 0x02E635 (red 0x35, green 0xE6, blue 0x02); the same
// handle twice answers true once; background, values past base + 15 and pixels outside the image
// give handle 0 or nothing.
TEST_F(WidgetStepTest, PickHandleDecodesBasePlusHandleAndReportsOnlyChanges)
{
    EXPECT_EQ(kBase + 5, 0x02E635);
    EXPECT_TRUE(Pick(kBase + 5));
    EXPECT_EQ(m_Widget.GetCurrentHandle(), 5);
    EXPECT_FALSE(Pick(kBase + 5)) << "no change";
    EXPECT_TRUE(Pick(0));
    EXPECT_EQ(m_Widget.GetCurrentHandle(), 0);
    EXPECT_TRUE(Pick(kBase + 15));
    EXPECT_TRUE(Pick(kBase + 16));
    EXPECT_EQ(m_Widget.GetCurrentHandle(), 0);
    EXPECT_TRUE(Pick(kBase + 1));
    EXPECT_FALSE(m_Widget.PickHandle(1, 0, stPickPixels{m_Pixel.data(), 1, 1, 3})) << "outside";
    EXPECT_FALSE(m_Widget.PickHandle(0, -1, stPickPixels{m_Pixel.data(), 1, 1, 3})) << "outside";
    EXPECT_EQ(m_Widget.GetCurrentHandle(), 1);
}

TEST(WidgetOrientation, ModesChooseWorldPlacementOrViewAxes)
{
    tMatrix34d turned;
    turned.RotateAroundAxisZ(0.5);
    cZDWTransformation view;
    tMatrix34d viewRotation;
    viewRotation.RotateAroundAxisX(0.3);
    view.Set(viewRotation, 2.0);

    cZDWidget widget(kBase, 400);
    widget.SetShown(true);
    widget.SetOrientationFrame(turned);
    widget.SetOrientationMode(cZDWidget::kPlacementAxes);
    widget.SetFrame(tVector3f(1, 2, 3), view, true);
    EXPECT_NEAR(widget.GetPlacement().At(1, 0), turned.At(1, 0), 1e-12);
    EXPECT_EQ(widget.GetPlacement().GetTranslation().z, 3.0);

    widget.SetOrientationMode(cZDWidget::kWorldAxes);
    widget.SetFrame(tVector3f(1, 2, 3), view, true);
    EXPECT_EQ(widget.GetPlacement().At(1, 0), 0.0);

    widget.SetOrientationMode(cZDWidget::kViewAxes);
    widget.SetFrame(tVector3f(1, 2, 3), view, true);
    // The orientation's axes, seen through the view frame, are the screen's.
    const tMatrix34d viewFrame = cZDWidget::GetViewFrame(view);
    const tVector3d screenZ = viewFrame.RotateVector(widget.GetOrientationFrame().GetAxisZ());
    EXPECT_NEAR(screenZ.z, 1.0, 1e-12);
}

// The widget drawn for display in a 256 x 256 context whose world x and y are window pixels
// (OpenGL's y up), looking down -z: the arrows in their axis colours, the current handle in
// yellow, nothing while hidden, and the GL state left as it was found.
class WidgetDrawTest : public tOverlayTest<256, 256>
{
protected:
    void SetUp() override
    {
        tOverlayTest<256, 256>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Widget.SetShown(true);
        m_Widget.SetFrame(tVector3f(100, 100, 0), m_View, true);
    }

    cZDWTransformation m_View; // one world unit a pixel
    // Size 200: arrows from 30 to 60 pixels, spheres at 72.
    cZDWidget m_Widget{kBase, 200};
};

TEST_F(WidgetDrawTest, ArrowsTakeTheirAxisColoursAndTheCurrentHandleYellow)
{
    const stGLStateSnapshot before = stGLStateSnapshot::Read();
    m_Widget.Draw(m_View);
    ExpectSameState(before, stGLStateSnapshot::Read());
    EXPECT_EQ(Pixel(145, 100), (std::array<std::uint8_t, 3>{204, 0, 0})) << "x arrow";
    EXPECT_EQ(Pixel(100, 145), (std::array<std::uint8_t, 3>{0, 204, 0})) << "y arrow";
    EXPECT_EQ(Pixel(125, 100), (std::array<std::uint8_t, 3>{0, 0, 0})) << "before the arrow starts";
    EXPECT_EQ(Pixel(172, 100), (std::array<std::uint8_t, 3>{204, 0, 0})) << "x sphere";

    const std::uint32_t value = kBase + 4;
    const std::array<std::uint8_t, 3> pick = {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
    ASSERT_TRUE(m_Widget.PickHandle(0, 0, stPickPixels{pick.data(), 1, 1, 3}));
    Clear();
    m_Widget.Draw(m_View);
    EXPECT_EQ(Pixel(145, 100), (std::array<std::uint8_t, 3>{255, 255, 0})) << "current";
    EXPECT_EQ(Pixel(100, 145), (std::array<std::uint8_t, 3>{0, 204, 0}));

    Clear();
    m_Widget.SetShown(false);
    m_Widget.Draw(m_View);
    m_Widget.DrawPickImage(m_View);
    EXPECT_EQ(CountLit(), 0) << "hidden";
}

} // namespace
