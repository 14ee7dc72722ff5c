// GDI rectangles on a drawable: pens, brushes and raster operations where the pixels land, an
// inverting rectangle drawn twice leaving the pixels as they were, saved states, and the thread's
// current context kept.
#include "headlesstest.h"
#include "platform/wgl/gdidrawing.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{

// Shared by the tests below: Surface gives a known background, Read takes a full copy of the
// pixels so that states can be compared before and after drawing, and At picks one pixel out of
// such a copy.
class GdiDrawingTest : public HeadlessTest
{
protected:
    // A 40 x 30 drawable cleared to (10, 200, 60) with the renderer's context current on it.
    HDC Surface()
    {
        HDC dc = MakeCurrentSurface(40, 30);
        // Dividing by 255 makes the clear land on exact byte values. Three different components,
        // none at 0 or 255, let an inversion be told apart from a plain overwrite.
        glClearColor(10 / 255.0f, 200 / 255.0f, 60 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        return dc;
    }
    std::vector<std::uint8_t> Read(HDC dc)
    {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        EXPECT_TRUE(headless::ReadSurfacePixels(dc, rgba, width, height));
        return rgba;
    }
    static std::array<int, 4> At(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        // The 40 is the width Surface asks for, so the two have to change together.
        const std::size_t i = (std::size_t(y) * 40 + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

} // namespace

TEST_F(GdiDrawingTest, InvertingDashedBandDrawnTwiceLeavesThePixels)
{
    HDC dc = Surface();
    HGLRC renderer = wglGetCurrentContext();
    const std::vector<std::uint8_t> before = Read(dc);

    // SetROP2 returns the previous mode, which also shows that a new surface starts with
    // R2_COPYPEN. R2_NOTXORPEN stores NOT (pixel XOR pen); with the black pen below that is simply
    // NOT pixel, so a second pass restores the first.
    EXPECT_EQ(SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
    HPEN pen = CreatePen(PS_DASH, 2, 0);
    ASSERT_NE(pen, nullptr);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(HOLLOW_BRUSH)), GetStockObject(WHITE_BRUSH));
    // The corners are given as right, bottom, left, top. Put in order they cover x from 5 to 29
    // and y from 4 to 24, since the right and bottom edges are exclusive.
    ASSERT_TRUE(Rectangle(dc, 30, 25, 5, 4)) << "corners in either order";
    EXPECT_EQ(wglGetCurrentContext(), renderer) << "the caller's context is current again";
    EXPECT_EQ(wglGetCurrentDC(), dc);

    const std::vector<std::uint8_t> once = Read(dc);
    // 255 - 10 = 245, 255 - 200 = 55 and 255 - 60 = 195, while alpha stays at 255. A border pixel
    // drawn twice in one call, at a corner for instance, would be back at the background colour
    // and fail here.
    EXPECT_EQ(At(once, 5, 4), (std::array<int, 4>{245, 55, 195, 255})) << "a corner, inverted";
    EXPECT_EQ(At(once, 29, 24), (std::array<int, 4>{245, 55, 195, 255}));
    EXPECT_EQ(At(once, 6, 15), (std::array<int, 4>{245, 55, 195, 255})) << "two pixels wide: solid";
    EXPECT_EQ(At(once, 7, 15), At(before, 7, 15)) << "the hollow inside";
    EXPECT_EQ(At(once, 30, 25), At(before, 30, 25)) << "right and bottom are outside";
    EXPECT_EQ(At(once, 4, 4), At(before, 4, 4));

    ASSERT_TRUE(Rectangle(dc, 5, 4, 30, 25));
    EXPECT_EQ(Read(dc), before);

    // The pen is taken out of the DC before it is deleted, as GDI asks for any selected object.
    SelectObject(dc, oldPen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects stay";
}

TEST_F(GdiDrawingTest, CopyPenWithABrushAndSavedStates)
{
    HDC dc = Surface();
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    // SaveDC returns the depth of the saved-state stack. The state saved here still has the
    // default pen, brush and mode, as the selections come after it.
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, brush);
    SelectObject(dc, dotted);
    SetROP2(dc, R2_XORPEN);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_NOT);
    // A negative level counts back from the newest save, so -1 drops save 2 and brings back
    // R2_XORPEN. The positive level names save 1 itself and empties the stack.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_FALSE(RestoreDC(dc, 1)) << "that save is gone";

    // Selected again because restoring level 1 also brought back the pen and brush from before the
    // first selection.
    SelectObject(dc, brush);
    SelectObject(dc, dotted);
    ASSERT_TRUE(Rectangle(dc, 0, 0, 20, 10));
    const std::vector<std::uint8_t> rgba = Read(dc);
    EXPECT_EQ(At(rgba, 10, 5), (std::array<int, 4>{255, 0, 0, 255})) << "the brush inside";
    EXPECT_EQ(At(rgba, 0, 0), (std::array<int, 4>{0, 0, 255, 255})) << "a dot";
    // The brush fills only inside the border, so a gap in the dotted line shows the background and
    // not red.
    EXPECT_EQ(At(rgba, 4, 0), (std::array<int, 4>{10, 200, 60, 255})) << "between dots";
    EXPECT_EQ(At(rgba, 20, 5), (std::array<int, 4>{10, 200, 60, 255}));

    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(brush);
    DeleteObject(dotted);
}

TEST_F(GdiDrawingTest, FailsWithoutPixelsOrForUnknownHandles)
{
    HDC unformatted = MakeSurface(8, 8, 0);
    EXPECT_FALSE(Rectangle(unformatted, 0, 0, 4, 4));
    EXPECT_EQ(SetROP2(unformatted, 0), 0) << "no such operation";
    // The raster operations run from 1 to 16, so 0 and 17 are the nearest values outside. A return
    // of 0 means failure, as no valid previous mode has that value.
    EXPECT_EQ(SetROP2(unformatted, 17), 0);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(GetStockObject(3), nullptr);
    int bogus = 0;
    EXPECT_EQ(SelectObject(unformatted, reinterpret_cast<HGDIOBJ>(&bogus)), nullptr);
    EXPECT_EQ(SaveDC(reinterpret_cast<HDC>(&bogus)), 0);
}
