#include <gtest/gtest.h>

#include "appkernel/core/system/stframesnapshot.h"

namespace
{
constexpr RECT kHuge = {0, 0, 1 << 16, 1 << 16}; // 2^32 pixels: refused
} // namespace

TEST(FrameSnapshot, NewBuffersAreEmpty)
{
    stFrameSnapshot s;
    EXPECT_EQ(s.colour.data, nullptr);
    EXPECT_EQ(s.colour.format, 0u);
    EXPECT_EQ(GetPixelCount(s.colour.rect), 0u);
    EXPECT_EQ(s.depth.data, nullptr);
    EXPECT_EQ(s.depth.rasterZ, 0.0f);
}

TEST(FrameSnapshot, ResizeKeepsTheBlockOnlyWhenTheSizeStaysTheSame)
{
    stColourBuffer colour;
    stDepthBuffer depth;
    ASSERT_TRUE(ResizePixelBuffer(colour, {0, 0, 10, 20}));
    ASSERT_TRUE(ResizeDepthBuffer(depth, {0, 0, 10, 20}));
    colour.data[199] = 0xAABBCCDD;
    depth.data[199] = 0.25f;
    const auto* colourBlock = colour.data;

    // Same signed product: the colour block stays, the depth block (other width) is replaced.
    ASSERT_TRUE(ResizePixelBuffer(colour, {5, 5, 25, 15}));
    EXPECT_EQ(colour.data, colourBlock);
    EXPECT_EQ(colour.data[199], 0xAABBCCDDu);
    ASSERT_TRUE(ResizeDepthBuffer(depth, {5, 5, 25, 15}));
    EXPECT_EQ(depth.rect.right, 25);

    // right < left: the same size, but the signed product differs, so a new block; the pixel count
    // is still positive.
    ASSERT_TRUE(ResizePixelBuffer(colour, {25, 5, 5, 15}));
    EXPECT_EQ(GetPixelCount(colour.rect), 200u);
    ASSERT_NE(colour.data, nullptr);
    colour.data[199] = 1;
}

TEST(FrameSnapshot, AFailedAllocationIsNotTakenForAKeptBlock)
{
    stColourBuffer colour;
    EXPECT_FALSE(ResizePixelBuffer(colour, kHuge));
    EXPECT_EQ(colour.data, nullptr);
    EXPECT_EQ(colour.rect.right, kHuge.right);
    // Same rectangle again: it must allocate (and fail again), not report a kept null block.
    EXPECT_FALSE(ResizePixelBuffer(colour, kHuge));
    // Same product as the failed one would be kept by size alone; here a real block comes back.
    EXPECT_TRUE(ResizePixelBuffer(colour, {0, 0, 4, 4}));
    EXPECT_NE(colour.data, nullptr);
}

TEST(FrameSnapshot, AssignCopiesPixelsAndFields)
{
    stFrameSnapshot source;
    ASSERT_TRUE(source.Resize({1, 2, 4, 4}));
    for (int i = 0; i < 6; ++i)
    {
        source.colour.data[i] = 0x01020300u + i;
        source.depth.data[i] = 0.1f * i;
    }
    source.colour.format = 0x1908;
    source.colour.rasterX = 1.0f;
    source.depth.rasterZ = 0.5f;

    stFrameSnapshot copy;
    ASSERT_TRUE(copy.Assign(source));
    EXPECT_NE(copy.colour.data, source.colour.data);
    EXPECT_EQ(copy.colour.format, 0x1908u);
    EXPECT_EQ(copy.colour.rasterX, 1.0f);
    EXPECT_EQ(copy.depth.rasterZ, 0.5f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(copy.colour.data[i], 0x01020300u + i);
        EXPECT_EQ(copy.depth.data[i], 0.1f * i);
    }

    // An empty source: empty rectangle, nothing copied, success.
    stFrameSnapshot empty;
    ASSERT_TRUE(copy.Assign(empty));
    EXPECT_EQ(GetPixelCount(copy.colour.rect), 0u);
    EXPECT_EQ(copy.colour.data, nullptr);

    copy.Release();
    EXPECT_EQ(copy.depth.data, nullptr);
    EXPECT_EQ(copy.depth.rasterZ, 0.0f);
}

TEST(FrameSnapshot, AFailedColourPartStillCopiesTheDepthPart)
{
    stFrameSnapshot source;
    ASSERT_TRUE(ResizeDepthBuffer(source.depth, {0, 0, 2, 2}));
    source.depth.data[3] = 7.0f;
    source.colour.rect = kHuge;

    stFrameSnapshot copy;
    EXPECT_FALSE(copy.Assign(source));
    ASSERT_NE(copy.depth.data, nullptr);
    EXPECT_EQ(copy.depth.data[3], 7.0f);
}
