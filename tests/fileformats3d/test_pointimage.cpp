/*
 * Checks how a grid of three doubles per point lays out its rows, when it keeps or gives back its
 * memory, and how it refuses sizes it cannot have. A counting allocator passed to the grid shows
 * how often memory was really asked for and released. It is declared before the grid because the
 * grid's destructor still calls it.
 */
#include <cstdint>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/system/cimagememallocator.h"

namespace
{

class cCountingAllocator : public cImageMemAllocator
{
public:
    void* Allocate(std::uint32_t bytes) override
    {
        // Counted before the refusal, so a refused attempt shows up in the count too.
        ++allocations;
        if (refuse)
            throw std::bad_alloc();
        return cImageMemAllocator::Allocate(bytes);
    }
    void Free(void* memory) override
    {
        ++frees;
        cImageMemAllocator::Free(memory);
    }
    int allocations = 0;
    int frees = 0;
    bool refuse = false;
};

} // namespace

TEST(PointImage, StridesAndSizes)
{
    cPointImage grid;
    ASSERT_TRUE(grid.Allocate(10, 5, 4));
    EXPECT_EQ(grid.GetStride(), 240u);
    EXPECT_EQ(grid.GetByteSize(), 1200u);
    // A point takes 24 bytes, so a row of 3 is 72 bytes, rounded up to 80 by the alignment of 16.
    ASSERT_TRUE(grid.Allocate(3, 1, 16));
    EXPECT_EQ(grid.GetStride(), 80u);
    EXPECT_EQ(grid.GetPixel(2, 0) - grid.GetPixel(0, 0), 6);
    ASSERT_TRUE(grid.Allocate(3, 2, 16));
    EXPECT_EQ(reinterpret_cast<unsigned char*>(grid.GetPixel(0, 1)) -
                  reinterpret_cast<unsigned char*>(grid.GetPixel(0, 0)),
              80);
    ASSERT_TRUE(grid.Allocate(0, 7, 0));
    EXPECT_FALSE(grid.HasData());
    EXPECT_EQ(grid.GetHeight(), 7u);
}

TEST(PointImage, SameByteSizeKeepsTheMemory)
{
    cCountingAllocator allocator;
    {
        cPointImage grid(&allocator);
        ASSERT_TRUE(grid.Allocate(10, 10, 0));
        grid.GetPixel(9, 9)[2] = 42.0;
        const double* before = grid.GetPixel(0, 0);
        // Both shapes need 2400 bytes, so the block stays. With unpadded rows, (9, 9) and (19, 4)
        // are both element 99, which is why the 42 is found again.
        ASSERT_TRUE(grid.Allocate(20, 5, 0));
        EXPECT_EQ(grid.GetPixel(0, 0), before);
        EXPECT_EQ(grid.GetWidth(), 20u);
        EXPECT_EQ(grid.GetPixel(19, 4)[2], 42.0);
        EXPECT_EQ(allocator.allocations, 1);
        grid.Free();
        EXPECT_EQ(allocator.frees, 1);
        EXPECT_EQ(grid.GetWidth(), 0u);
        EXPECT_EQ(grid.GetStride(), 0u);
        grid.Free(); // an empty grid only zeroes its sizes
        EXPECT_EQ(allocator.frees, 1);
        ASSERT_TRUE(grid.Allocate(2, 2, 0));
    }
    EXPECT_EQ(allocator.frees, 2); // the destructor releases through the allocator
}

TEST(PointImage, RefusesWhatCannotBeHad)
{
    cCountingAllocator allocator;
    cPointImage grid(&allocator);
    // 24 x 0x10000000 x 0x100 wraps in 32 bits; it is refused, not allocated small.
    EXPECT_FALSE(grid.Allocate(0x10000000u, 0x100u, 4));
    EXPECT_FALSE(grid.Allocate(0xFFFFFFFFu, 0xFFFFFFFFu, 0));
    EXPECT_EQ(allocator.allocations, 0);
    allocator.refuse = true;
    // The allocator's exception must not leave Allocate: it becomes false, with the sizes at zero.
    EXPECT_FALSE(grid.Allocate(100, 100, 4));
    EXPECT_FALSE(grid.HasData());
    EXPECT_EQ(grid.GetByteSize(), 0u);
}
