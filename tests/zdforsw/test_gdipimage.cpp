// The GDI+ image: strides per format, keeping a bitmap of the same size and format, locking, and
// the refusals that leave an empty image.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/scratchfolder.h"
#include "zdforsw/image/cgdipimage.h"

namespace
{

// Blue, green, red of the pixel at (x, y) of a 24-bit image.
std::uint32_t PixelAt(cGDIPImage& image, int x, int y)
{
    const auto* bytes = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    const std::uint8_t* p = bytes + y * image.GetStride() + 3 * x;
    const std::uint32_t bgr = p[0] | p[1] << 8 | p[2] << 16;
    image.UnlockBits();
    return bgr;
}

TEST(GDIPImageTest, StridesFollowThePixelFormat)
{
    struct stCase
    {
        std::uint32_t format;
        std::int32_t width, stride;
    };
    for (const stCase c :
         {stCase{0, 10, 20}, stCase{1, 10, 32}, stCase{2, 10, 40}, stCase{0, 1, 4}, stCase{1, 1, 4}, stCase{2, 1, 4}})
        EXPECT_EQ(cGDIPImage::FormatStride(c.format, c.width), c.stride) << c.format << " " << c.width;
    cGDIPImage image;
    EXPECT_EQ(image.GetWidth(), -1);
    EXPECT_EQ(image.GetStride(), -1);
    ASSERT_TRUE(image.Create(10, 3, 1, 0, false));
    EXPECT_EQ(image.GetStride(), 32);
}

TEST(GDIPImageTest, CreatingTheSameSizeAgainKeepsTheBitmapAndClearsIt)
{
    cGDIPImage image;
    ASSERT_TRUE(image.Create(165, 16, 1, 0x000000FF, true)); // opaque red
    EXPECT_TRUE(image.HasGraphics());
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000u);
    // Mark one pixel, then create again: same bitmap (same surface), cleared to the new colour.
    Gdiplus::Graphics* surface = image.GetGraphics();
    auto* bytes = static_cast<std::uint8_t*>(image.LockBits(nullptr, false));
    bytes[0] = 7;
    image.UnlockBits();
    ASSERT_TRUE(image.Create(165, 16, 1, 0x00FF0000, true)); // opaque blue
    EXPECT_EQ(image.GetGraphics(), surface);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 164, 15), 0x0000FFu);
    // Another size makes a new bitmap.
    ASSERT_TRUE(image.Create(4, 4, 2, 0, false));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetStride(), 16);
}

TEST(GDIPImageTest, LockingTwiceAnswersTheSameScanLineAndTheLockStride)
{
    cGDIPImage image;
    ASSERT_TRUE(image.Create(10, 10, 1, 0, false));
    const std::int32_t rect[4] = {2, 3, 6, 8};
    void* first = image.LockBits(rect, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(image.LockBits(nullptr, false), first);
    image.UnlockBits();
    EXPECT_EQ(image.GetStride(), 32);
    EXPECT_NE(image.LockBits(nullptr, true), nullptr);
    // Releasing while locked unlocks first.
    EXPECT_TRUE(image.Release());
    EXPECT_EQ(image.LockBits(nullptr, true), nullptr);
}

TEST(GDIPImageTest, RefusalsLeaveAnEmptyImage)
{
    cGDIPImage image;
    ASSERT_TRUE(image.Create(8, 8, 1, 0, false));
    EXPECT_FALSE(image.Create(9, 9, 3, 0, false)); // format 3 after a bitmap of another size
    EXPECT_EQ(image.GetWidth(), -1);
    ASSERT_TRUE(image.Create(8, 8, 1, 0, false));
    EXPECT_FALSE(image.Create(0, 8, 1, 0, false));
    EXPECT_EQ(image.GetWidth(), -1);
    EXPECT_FALSE(image.Draw(nullptr, 0, 0, 1, 1, 0, 0, 1, 1));
    EXPECT_FALSE(image.SaveToFile(L"never.bmp"));
}

TEST(GDIPImageTest, SavedFilesLoadBackAndUnreadableOnesAreRefused)
{
    cScratchFolder folder;
    const std::wstring path = folder.Path("bar.bmp").wstring();
    cGDIPImage image;
    ASSERT_TRUE(image.Create(5, 3, 1, 0x00336699, false));
    ASSERT_TRUE(image.SaveToFile(path.c_str()));

    cGDIPImage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str(), 1));
    EXPECT_EQ(loaded.GetWidth(), 5);
    EXPECT_EQ(loaded.GetHeight(), 3);
    EXPECT_TRUE(loaded.HasGraphics());
    EXPECT_EQ(PixelAt(loaded, 4, 2), 0x996633u); // the COLORREF 0x00336699 as blue, green, red

    EXPECT_FALSE(loaded.LoadFromFile(folder.Path("missing.bmp").wstring().c_str(), 1));
    EXPECT_EQ(loaded.GetWidth(), -1);
    EXPECT_FALSE(loaded.LoadFromFile(path.c_str(), 3));
    EXPECT_FALSE(loaded.LoadFromFile(nullptr, 1));
}

} // namespace
