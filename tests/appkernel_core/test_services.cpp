// The null progress reporter, the GDI+ start guard and the image buffers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/core/system/cimagebuffer.h"

// The null reporter takes any call and keeps nothing: after a step count of 0 and a position of
// 1e9 it still answers 1 step and 100 percent. It reads as running and not cancelled, so work that
// polls it carries on to the end.
TEST(NullProgress, AnswersOfTheNullReporter)
{
    cProcProgressNull null;
    IProcProgress& p = null;
    p.Begin(true);
    p.SetTitle(L"%d of %d", 1, 2);
    p.SetMessage(3, L"%ls", L"x");
    p.SetStepCount(0);
    p.SetPosition(1e9);
    EXPECT_TRUE(p.IsRunning());
    EXPECT_FALSE(p.SetCancellable(true, 1));
    EXPECT_FALSE(p.IsCancellable());
    EXPECT_EQ(p.Poll(), IProcProgress::PollContinue);
    EXPECT_FALSE(p.IsCancelled());
    EXPECT_EQ(p.GetStepCount(), 1u);
    EXPECT_EQ(p.GetStep(), 1u);
    p.End();
    EXPECT_EQ(null.GetPercent(), 100.0f);
    // A null pointer becomes the shared default instance, so code can hold a reference and skip
    // null checks; a real reporter comes back as the same object.
    EXPECT_EQ(&ProgressOrNull(nullptr), &cProcProgressNull::Default());
    EXPECT_EQ(&ProgressOrNull(&p), &p);
}

namespace
{
int g_Starts = 0;
int g_Stops = 0;
bool g_FailStart = false;
// A token of 0 stands for a failed start. Any other value is kept and must be handed back to the
// shutdown function.
std::uintptr_t CountingStartup()
{
    ++g_Starts;
    return g_FailStart ? 0 : 0x1234;
}
void CountingShutdown(std::uintptr_t token)
{
    EXPECT_EQ(token, 0x1234u);
    ++g_Stops;
}
} // namespace

TEST(GdiPlusGuard, ReferenceCountedStartAndStop)
{
    // The functions must be in place before the first guard is built, since that guard makes the
    // start call.
    cGdiPlusGuard::SetPlatform(CountingStartup, CountingShutdown);
    {
        cGdiPlusGuard first;
        {
            cGdiPlusGuard second;
            EXPECT_EQ(g_Starts, 1);
            EXPECT_EQ(cGdiPlusGuard::GetUseCount(), 2u);
        }
        EXPECT_TRUE(cGdiPlusGuard::IsStarted()) << "two starts and one stop keep it started";
        EXPECT_EQ(g_Stops, 0);
    }
    EXPECT_FALSE(cGdiPlusGuard::IsStarted());
    EXPECT_EQ(g_Stops, 1);

    g_Starts = g_Stops = 0;
    g_FailStart = true;
    {
        // The guard is built even though its start fails. The next guard finds nothing started and
        // calls startup again, hence two starts.
        cGdiPlusGuard failed;
        EXPECT_FALSE(cGdiPlusGuard::IsStarted());
        g_FailStart = false;
        cGdiPlusGuard retried;
        EXPECT_EQ(g_Starts, 2) << "a start after a failed one tries again";
        EXPECT_TRUE(cGdiPlusGuard::IsStarted());
    }
    // Two guards were destroyed but only one start succeeded, so shutdown runs once.
    EXPECT_EQ(g_Stops, 1);
    // Takes the counting functions out again, so guards built later in the process do not call
    // them.
    cGdiPlusGuard::SetPlatform(nullptr, nullptr);
}

namespace
{
class cCountingAllocator : public cImageMemAllocator
{
public:
    void* Allocate(std::uint32_t bytes) override
    {
        ++allocations;
        return cImageMemAllocator::Allocate(bytes);
    }
    void Free(void* memory) override
    {
        ++frees;
        cImageMemAllocator::Free(memory);
    }
    int allocations = 0;
    int frees = 0;
};
} // namespace

TEST(ImageBuffer, StrideAndSize)
{
    struct Case
    {
        std::uint32_t width, height, alignment, stride, bytes;
    };
    // A pixel takes 3 bytes: width 5 gives 15, padded to 16 with alignment 4, and two rows make
    // 32. Alignment 0 means no padding. A zero width succeeds but leaves no pixels.
    const Case cases[] = {{5, 2, 4, 16, 32}, {4, 2, 4, 12, 24}, {5, 2, 0, 15, 30}, {0, 7, 4, 0, 0}};
    for (const Case& c : cases)
    {
        cImageBuffer image;
        ASSERT_TRUE(image.Allocate(c.width, c.height, c.alignment));
        EXPECT_EQ(image.GetStride(), c.stride);
        EXPECT_EQ(image.GetByteSize(), c.bytes);
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.HasPixels(), c.bytes != 0);
    }
    cImageBuffer32 rgba;
    ASSERT_TRUE(rgba.Allocate(3, 2));
    EXPECT_EQ(rgba.GetStride(), 12u);
    EXPECT_EQ(rgba.GetRow(1), rgba.GetPixels() + 12);
    EXPECT_EQ(cImageBuffer32::GetBytesPerPixel(), 4u);
    EXPECT_EQ(rgba.GetPlaneCount(), 1u);
}

TEST(ImageBuffer, SameByteSizeKeepsTheMemory)
{
    // Declared outside the inner scope so that it outlives the image, which frees through it.
    cCountingAllocator allocator;
    {
        cImageBuffer image(&allocator);
        ASSERT_TRUE(image.Allocate(10, 20, 0));
        std::memset(image.GetPixels(), 0xAB, image.GetByteSize());
        std::uint8_t* pixels = image.GetPixels();
        // 10 x 20 and 20 x 10 both take 600 bytes without padding, so the block is reused and byte
        // 599, the last, keeps its value. 21 x 10 needs 630 and forces a new block.
        ASSERT_TRUE(image.Allocate(20, 10, 0));
        EXPECT_EQ(image.GetPixels(), pixels);
        EXPECT_EQ(image.GetPixels()[599], 0xAB) << "content kept";
        EXPECT_EQ(allocator.allocations, 1);
        ASSERT_TRUE(image.Allocate(21, 10, 0));
        EXPECT_EQ(allocator.frees, 1) << "another size frees the old memory first";
        EXPECT_EQ(allocator.allocations, 2);

        image.Release();
        EXPECT_EQ(image.GetWidth(), 0u);
        EXPECT_EQ(image.GetPixels(), nullptr);
        image.Release();
        EXPECT_EQ(allocator.frees, 2);
    }
    // The count is still 2: after Release the destructor has nothing left to free.
    EXPECT_EQ(allocator.frees, 2);
}

TEST(ImageBuffer, SizesBeyond32BitsAreRefused)
{
    cImageBuffer image;
    ASSERT_TRUE(image.Allocate(2, 2, 4));
    // A row takes 210000 bytes, and 70000 rows make 14.7 billion, beyond 32 bits. In the
    // UINT32_MAX case below, a single row already overflows.
    EXPECT_FALSE(image.Allocate(70000, 70000, 4));
    EXPECT_EQ(image.GetWidth(), 2u) << "a refused size leaves the buffer as it was";
    EXPECT_TRUE(image.HasPixels());
    EXPECT_FALSE(image.Allocate(UINT32_MAX, 1, 0));

    // Detach hands the memory to the caller, who must return it to the allocator it came from,
    // here the default one.
    std::uint8_t* detached = image.Detach();
    EXPECT_NE(detached, nullptr);
    EXPECT_FALSE(image.HasPixels());
    cImageMemAllocator::GetDefault().Free(detached);

    cImageBuffer heap(nullptr);
    ASSERT_TRUE(heap.Allocate(3, 3, 4));
    EXPECT_TRUE(heap.HasPixels()) << "without an allocator the heap serves";
}
