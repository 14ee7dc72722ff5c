// The choosing rules on a table of our own, so that they are pinned without a display.
#include "platform/wgl/cpixelformattable.h"
#include "platform/wgl/wglext.h"

#include <gtest/gtest.h>

namespace
{

// 1: RGBA d24 s8, 2: RGB d16, 3: RGBA d32, 4: RGBA d24 s8 x4 samples, 5: generic RGB d24.
cPixelFormatTable SmallTable()
{
    cPixelFormatTable table;
    table.Add(cPixelFormatTable::MakeFormat(8, 24, 8, 0, false, nullptr));
    table.Add(cPixelFormatTable::MakeFormat(0, 16, 0, 0, false, nullptr));
    table.Add(cPixelFormatTable::MakeFormat(8, 32, 0, 0, false, nullptr));
    table.Add(cPixelFormatTable::MakeFormat(8, 24, 8, 4, false, nullptr));
    table.Add(cPixelFormatTable::MakeFormat(0, 24, 0, 0, true, nullptr));
    return table;
}

PIXELFORMATDESCRIPTOR Wanted(DWORD flags, int colour, int depth, int stencil)
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(colour);
    pfd.cDepthBits = static_cast<BYTE>(depth);
    pfd.cStencilBits = static_cast<BYTE>(stencil);
    return pfd;
}

TEST(PixelFormatTableTest, ChoosePrefersWhatMeetsTheRequestThenTheClosest)
{
    const cPixelFormatTable table = SmallTable();
    constexpr DWORD window = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    struct stCase
    {
        PIXELFORMATDESCRIPTOR wanted;
        int format;
    };
    const stCase cases[] = {
        {Wanted(window, 32, 24, 8), 1},
        {Wanted(window, 24, 16, 0), 2},
        {Wanted(window, 32, 32, 0), 3},
        {Wanted(window, 32, 32, 8), 1}, // nothing has both: one short of depth beats no stencil
        {Wanted(window, 0, 0, 0), 2},   // the least beyond the request
        {Wanted(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 24, 24, 0), 5},
        {Wanted(PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER, 24, 24, 0), 0},
    };
    for (const stCase& c : cases)
        EXPECT_EQ(table.Choose(c.wanted), c.format)
            << int(c.wanted.cColorBits) << " " << int(c.wanted.cDepthBits) << " " << int(c.wanted.cStencilBits);
    EXPECT_EQ(cPixelFormatTable().Choose(Wanted(window, 32, 24, 8)), 0);
}

TEST(PixelFormatTableTest, ChooseARBFiltersAndRanks)
{
    const cPixelFormatTable table = SmallTable();
    std::vector<int> formats;
    const int multisampled[] = {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, 4, 0};
    ASSERT_TRUE(table.ChooseARB(multisampled, nullptr, formats));
    EXPECT_EQ(formats, std::vector<int>{4});

    const int depth[] = {WGL_DEPTH_BITS_ARB, 24, WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB, 0};
    ASSERT_TRUE(table.ChooseARB(depth, nullptr, formats));
    EXPECT_EQ(formats, (std::vector<int>{1, 3, 4})) << "fewest bits beyond the request first";

    const int single[] = {WGL_DOUBLE_BUFFER_ARB, 0, 0};
    ASSERT_TRUE(table.ChooseARB(single, nullptr, formats));
    EXPECT_EQ(formats, std::vector<int>{5});

    ASSERT_TRUE(table.ChooseARB(nullptr, nullptr, formats));
    EXPECT_EQ(formats.size(), 5u) << "no attributes: every format";

    const int unknown[] = {WGL_DEPTH_BITS_ARB, 24, 0x2099, 0, 0};
    EXPECT_FALSE(table.ChooseARB(unknown, nullptr, formats));
    EXPECT_TRUE(formats.empty());

    // A list that never ends within any sensible length is refused, not read on.
    std::vector<int> endless(1024, WGL_DEPTH_BITS_ARB);
    endless.back() = 0;
    EXPECT_FALSE(table.ChooseARB(endless.data(), nullptr, formats));
}

} // namespace
