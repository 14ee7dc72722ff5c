// The Fit Sketch Entities page's drawing in an off-screen render: the end markers of the fitted
// entities and the brush circle.
#include "tests/zdforsw/brushfitpagetest.h"

#include "platform/wgl/headlesssurface.h"
#include "render/pick/pickpixels.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"

namespace
{
// Renders single passes of the page's drawing off screen and judges them by the pick ids read back
// from chosen pixels, where 0 is the cleared background. SetUp opens the page on a sketch in a
// fixed 640 x 480 viewport, so pixel positions are the same in each run. A test calls Render first
// and then Id or LitRunRight, which read what the last pass left in the image.
class BrushFitDrawing : public cBrushFitPageTest
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        cBrushFitPageTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        m_View->SetViewport(RECT{0, 0, 640, 480});
        EditSketch();
        Open();
    }
    std::uint32_t Id(int x, int y) const
    {
        const cLockedPickImage locked(m_View->GetImage());
        // Starts as neither background nor a likely id, so an unread pixel doesn't pass for an
        // empty one.
        std::uint32_t id = 0xFFFFFFFF;
        ReadPickId(locked.Pixels(), x, y, id);
        return id;
    }
    void Render(int pass)
    {
        ASSERT_TRUE(m_View->BeginGL());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Page->Draw(pass, m_View->GetTransformation());
        m_View->EndGL();
    }
    // How far the lit run reaches to the right of the pixel along its row.
    int LitRunRight(int x, int y) const
    {
        // The starting pixel isn't counted, so from a sphere's centre the result is its radius.
        // The limit of 40 ends the walk on a row that stays lit.
        int n = 0;
        while (n < 40 && Id(x + n + 1, y) != 0)
            ++n;
        return n;
    }
};
} // namespace

TEST_F(BrushFitDrawing, MarkedEndsAreSevenPixelSpheresAndUnmarkedFive)
{
    cPrimitive line = MakeLineEntity(tVector3d(-0.02, 0, 0), tVector3d(0.02, 0, 0));
    // Marks the second end only; the first stays unmarked for comparison in the same render.
    line.flag[1] = 1;
    m_Page->GetEntityList().Entities() = {line};
    Render(1);
    const auto [x0, y0] = PixelOf({-0.02, 0, 0});
    const auto [x1, y1] = PixelOf({0.02, 0, 0});
    EXPECT_NEAR(LitRunRight(x0, y0), 5, 1);
    EXPECT_NEAR(LitRunRight(x1, y1), 7, 1);
    Render(2);
    EXPECT_EQ(Id(x0, y0), 0u) << "line ends belong to the first pass";
}

TEST_F(BrushFitDrawing, BrushIsDrawnOnlyWhileAnEventHasSetItsPosition)
{
    m_Page->OnLButtonDown(320, 240, 0);
    const int radius = m_Page->GetBrushRadius();
    Render(2);
    EXPECT_NE(Id(320 + radius, 240), 0u);
    // The move sets the brush position for its own repaint and clears it afterwards, so the next
    // render shows no circle at the old place or the new one.
    m_Page->OnMouseMove(330, 240, 0);
    Render(2);
    EXPECT_EQ(Id(330 + radius, 240), 0u);
    EXPECT_EQ(Id(320 + radius, 240), 0u);
    m_Page->OnLButtonUp(330, 240, 0);
}
