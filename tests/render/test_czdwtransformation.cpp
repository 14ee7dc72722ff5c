// The view transformation between world points and window pixels: its round trip, its pixel
// lengths under zoom and rotation, and the rounding and range of the pixels it answers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "render/view/czdwtransformation.h"

namespace
{

// A view turned 30 degrees about z and 20 about x, zoomed by scale and moved by (tx, ty, tz).
cZDWTransformation TurnedView(double scale, double tx = 310.0, double ty = -45.0, double tz = 7.0)
{
    tMatrix34d m;
    m.RotateAboutOrigin(tVector3d(0, 0, 1), std::numbers::pi / 6);
    m.RotateAboutOrigin(tVector3d(1, 0, 0), std::numbers::pi / 9);
    m.SetTranslation(tx, ty, tz);
    cZDWTransformation view;
    view.Set(m, scale);
    return view;
}

TEST(ZDWTransformationTest, StartsAsTheIdentity)
{
    const cZDWTransformation view;
    EXPECT_EQ(view.GetScale(), 1.0);
    tVector3d p;
    view.ScreenToWorld(12, -7, p);
    EXPECT_EQ(p, tVector3d(12, -7, 0));
    EXPECT_DOUBLE_EQ(view.PixelsToWorldLength(25), 25.0);
    tMatrix34d m;
    m.SetTranslation(1, 2, 3);
    view.GetMatrix(m);
    EXPECT_EQ(m.GetTranslation(), tVector3d(0, 0, 0));
    EXPECT_EQ(m.GetAxisX(), tVector3d(1, 0, 0));
}

TEST(ZDWTransformationTest, ScreenToWorldThenWorldToScreenGivesThePixelBack)
{
    for (const double scale : {0.5, 1.0, 2.0, 0.37, 1500.0})
    {
        const cZDWTransformation view = TurnedView(scale);
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {639, 479}, {-20, 33}, {100000, -100000}})
        {
            tVector3d world;
            view.ScreenToWorld(x, y, world);
            std::int32_t px = 0, py = 0;
            view.WorldToScreen(world, px, py);
            EXPECT_EQ(px, x) << scale;
            EXPECT_EQ(py, y) << scale;
        }
    }
}

TEST(ZDWTransformationTest, PixelLengthsShrinkWithZoomAndIgnoreRotation)
{
    cZDWTransformation view;
    view.Set(tMatrix34d(), 2.0);
    EXPECT_DOUBLE_EQ(view.PixelsToWorldLength(10), 5.0);
    EXPECT_NEAR(TurnedView(2.0).PixelsToWorldLength(10), 5.0, 1e-12);
    EXPECT_NEAR(TurnedView(0.25).PixelsToWorldLength(-3), 12.0, 1e-12);
    EXPECT_EQ(TurnedView(4.0).PixelsToWorldLength(0), 0.0);
}

TEST(ZDWTransformationTest, PixelsRoundToTheNearestHalfUpWithinTheIntegerRange)
{
    cZDWTransformation view;
    struct stCase
    {
        double x;
        std::int32_t pixel;
    };
    // floor(x + 0.5): a point 0.7 pixels left of the window is outside it, not in column 0.
    for (const stCase c : {stCase{-0.7, -1},
                           {-0.5, 0},
                           {-0.51, -1},
                           {0.49, 0},
                           {0.5, 1},
                           {-1.6, -2},
                           {-2.5, -2},
                           {1e12, INT_MAX},
                           {-1e12, INT_MIN},
                           {std::nan(""), 0}})
    {
        std::int32_t x = 99, y = 99;
        view.WorldToScreen(tVector3d(c.x, 0.2, 0), x, y);
        EXPECT_EQ(x, c.pixel) << c.x;
        EXPECT_EQ(y, 0);
    }
}

TEST(ZDWTransformationTest, TheHostMatrixKeepsItsScaleInTheLastValue)
{
    const double rows[4][4] = {{0, -1, 0, 100}, {1, 0, 0, 50}, {0, 0, 1, 0}, {0.1, 0.2, 0.3, 4.0}};
    cZDWTransformation view;
    view.SetMatrix(rows);
    EXPECT_EQ(view.GetScale(), 4.0);
    // Pixel (x, y) = 4 R p + t with R a quarter turn: world (1, 0, 0) lies at (100, 54).
    std::int32_t x = 0, y = 0;
    view.WorldToScreen(tVector3d(1, 0, 0), x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 54);
    tVector3d world;
    view.ScreenToWorld(100, 54, world);
    EXPECT_NEAR((world - tVector3d(1, 0, 0)).Length(), 0.0, 1e-12);
    view.SetIdentity();
    EXPECT_EQ(view.GetScale(), 1.0);
}

} // namespace
