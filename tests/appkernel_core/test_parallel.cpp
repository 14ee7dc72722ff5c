// Processor ranges, the parallel-for and the chunked pointer work list.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "appkernel/core/containers/tpointerchunkarray.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/core/system/splitrangebyprocessors.h"

TEST(ProcessorCount, AtLeastTwo)
{
    // hardware_concurrency may return 0 when the number is unknown; 0 and 1 are both raised to 2.
    EXPECT_EQ(ProcessorCountFor(0), 2u);
    EXPECT_EQ(ProcessorCountFor(1), 2u);
    EXPECT_EQ(ProcessorCountFor(6), 6u);
    EXPECT_EQ(ProcessorCount, ProcessorCountFor(std::thread::hardware_concurrency()));
    // Two names for one object, so they cannot hold different values.
    EXPECT_EQ(&g_ProcessorCount, &ProcessorCount);
}

TEST(ProcessorRanges, SplitsAsTheTableSays)
{
    struct Case
    {
        std::uint32_t n, parts;
        std::vector<stIndexRange> ranges;
    };
    // Each range takes n / parts items, but at least one while items last, and the last range
    // takes the remainder. So 10 in 4 gives 2, 2, 2 and 4, and 3 in 4 leaves an empty range at the
    // end. The number of ranges stays equal to parts even for n = 0. The UINT32_MAX row checks
    // that the bounds do not wrap.
    const Case cases[] = {
        {10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {3, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 3}}},
        {0, 3, {{0, 0}, {0, 0}, {0, 0}}},
        {8, 2, {{0, 4}, {4, 8}}},
        {1, 2, {{0, 1}, {1, 1}}},
        {UINT32_MAX, 2, {{0, UINT32_MAX / 2}, {UINT32_MAX / 2, UINT32_MAX}}},
    };
    for (const Case& c : cases)
    {
        const auto ranges = SplitRangeByProcessors<stRangeSums>(c.n, c.parts);
        ASSERT_EQ(ranges.size(), c.ranges.size());
        for (std::size_t k = 0; k < ranges.size(); ++k)
        {
            EXPECT_EQ(stIndexRange({ranges[k].begin, ranges[k].end}), c.ranges[k]) << c.n << " range " << k;
            // A single range can be computed without the whole split, and both ways must agree.
            EXPECT_EQ(GetProcessorRange(c.n, c.parts, std::uint32_t(k)), c.ranges[k]);
        }
    }
    // Without a part count there is one range per processor, even if there are fewer items.
    EXPECT_EQ(SplitRangeByProcessors<stRangePair>(5).size(), ProcessorCount);
}

TEST(ProcessorRanges, RecordsStartWithTheirStartValues)
{
    const auto boxes = SplitRangeByProcessors<stRangeBox>(10, 2);
    EXPECT_FALSE(boxes[1].box.IsValid());
    // An inverted start lets the first point or value replace both bounds, and a range without
    // items adds nothing when the records are merged.
    EXPECT_EQ(boxes[1].box.min.x, FLT_MAX);
    const auto minMax = SplitRangeByProcessors<stRangeMinMax>(10, 2);
    EXPECT_EQ(minMax[0].minimum, double(FLT_MAX));
    EXPECT_EQ(minMax[0].maximum, -double(FLT_MAX));
    EXPECT_EQ(minMax[0].counters[2], 0u);
    const auto sums = SplitRangeByProcessors<stRangeSums>(10, 2);
    EXPECT_EQ(sums[1].sums[5], 0);
}

TEST(ParallelFor, EveryIndexOnceAndOneWorkerGivesTheSameRanges)
{
    // A prime, so that no split into several ranges comes out even and the remainder is exercised.
    const std::uint32_t n = 100003;
    // Plain ints suffice: an index belongs to one range, so no two threads write the same element.
    std::vector<int> hits(n, 0);
    ParallelFor(n, [&](std::uint32_t i) { ++hits[i]; });
    for (std::uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(hits[i], 1) << i;

    // Per-range accumulators merged in range order: the same result with one worker or all.
    auto rangeSums = [&] {
        auto ranges = SplitRangeByProcessors<stRangeSums>(n);
        ParallelForEachRange(ranges, [](stRangeSums& r) {
            for (std::uint32_t i = r.begin; i < r.end; ++i)
                r.sums[0] += i;
            r.sums[1] = r.end - r.begin;
        });
        std::vector<std::int64_t> merged;
        // One number per range, kept in range order, so a shifted boundary shows up even where the
        // grand total would be the same.
        for (const auto& r : ranges)
            merged.push_back(r.sums[0] * 3 + r.sums[1]);
        return merged;
    };
    const auto all = rangeSums();
    std::vector<std::int64_t> one;
    std::thread::id caller = std::this_thread::get_id();
    bool onCaller = true;
    {
        // The limit changes how many threads work, not how the items are split, so both results
        // have the same length and order.
        cParallelWorkerLimit limit(1);
        one = rangeSums();
        ParallelForRanges(n, [&](std::uint32_t, std::uint32_t, std::uint32_t) {
            // Unsynchronised writes to onCaller are sound here because the limit of one keeps
            // every range on this thread.
            onCaller = onCaller && std::this_thread::get_id() == caller;
        });
    }
    EXPECT_EQ(all, one);
    EXPECT_TRUE(onCaller) << "one worker runs every range on the calling thread";
    EXPECT_EQ(g_ParallelWorkerLimit.load(), 0u) << "the limit ends with its scope";
}

TEST(ParallelFor, RangesRunAsTasksAndErrorsReachTheCaller)
{
    // Atomic, since ranges may run on different threads at once.
    std::atomic<std::uint32_t> ranges{0};
    ParallelForRanges(7, 4, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        EXPECT_EQ(GetProcessorRange(7, 4, k), stIndexRange({begin, end}));
        ++ranges;
    });
    EXPECT_EQ(ranges.load(), 4u);
    int calls = 0;
    ParallelFor(0, [&](std::uint32_t) { ++calls; });
    EXPECT_EQ(calls, 0) << "no items, no calls";
    {
        // Fewer workers than ranges: the two workers share the four ranges, and the callback still
        // runs four times.
        cParallelWorkerLimit limit(2);
        ranges = 0;
        ParallelForRanges(7, 4, [&](std::uint32_t, std::uint32_t, std::uint32_t) { ++ranges; });
        EXPECT_EQ(ranges.load(), 4u);
    }
    // An exception that escaped a std::thread function would end the program, so it has to be
    // carried over to the calling thread with its type intact.
    EXPECT_THROW(ParallelFor(10,
                             [](std::uint32_t i) {
                                 if (i == 7)
                                     throw std::runtime_error("range failed");
                             }),
                 std::runtime_error);
}

TEST(ParallelFor, ThreadCountFollowsTheLimit)
{
    const std::uint32_t workers = GetParallelThreadCount();
    EXPECT_GE(workers, 1u);
    EXPECT_LE(workers, ProcessorCount) << "never more than the machine has";
    {
        cParallelWorkerLimit limit(3);
        EXPECT_EQ(GetParallelThreadCount(), 3u);
        // Limits nest: the later one replaces 3 by 1 while both exist. They are destroyed in
        // reverse order, after which the former count is back.
        cParallelWorkerLimit one(1);
        EXPECT_EQ(GetParallelThreadCount(), 1u);
    }
    EXPECT_EQ(GetParallelThreadCount(), workers);
}

TEST(PointerChunkArray, GrowsWithoutMovingElements)
{
    tPointerChunkArray<int> list;
    int values[3] = {1, 2, 3};
    ASSERT_TRUE(list.Resize(8192));
    EXPECT_EQ(list.GetCapacity(), 8192u);
    // SetAt returns the address of the slot, not the stored pointer; that address must survive
    // later growth.
    int** first = list.SetAt(0, &values[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*list.GetAt(5), nullptr) << "new chunks are zeroed";
    // GetAt is not a plain read: an index just past the capacity makes the list grow, here by the
    // first 64 places of a second chunk.
    int** grown = list.GetAt(8192);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(list.GetCapacity(), 8192u + 64u);
    EXPECT_EQ(*grown, nullptr) << "grown room is zeroed";
    EXPECT_EQ(list.GetAt(0), first);
    EXPECT_EQ(*first, &values[0]);

    ASSERT_TRUE(list.Resize(3 * 8192));
    *list.GetAt(3) = &values[1];
    // Rounded up to one whole chunk, so slot 3 keeps its pointer although it lies beyond the
    // requested size.
    ASSERT_TRUE(list.Resize(1));
    EXPECT_EQ(list.GetChunkCount(), 1u);
    EXPECT_EQ(list.GetAt(0), first);
    EXPECT_EQ(*list.GetAt(3), &values[1]);
}

TEST(PointerChunkArray, WorkListOperations)
{
    tPointerChunkArray<int> list;
    int value = 0;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetLast(), nullptr);
    // 9000 entries run past the first chunk of 8192. Even indices store &value and odd ones &value
    // + 1, an address that is compared but not dereferenced, so the last entry, 8999, holds the
    // latter.
    for (int i = 0; i < 9000; ++i)
        ASSERT_TRUE(list.Add(&value + (i % 2)));
    EXPECT_EQ(list.GetCount(), 9000u);
    EXPECT_EQ(list.GetLast(), &value + 1);
    EXPECT_EQ(list[4], &value);
    list.RemoveLast();
    EXPECT_EQ(list.GetCount(), 8999u);

    ASSERT_TRUE(list.Resize(0));
    EXPECT_EQ(list.GetCapacity(), 0u);
    EXPECT_EQ(list.GetCount(), 0u) << "no count beyond the chunks";
    list.Add(&value);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetChunkCount(), 0u);
    // An index too large to make room for gives null, so callers of GetAt have to check the
    // result.
    EXPECT_EQ(list.GetAt(UINT32_MAX), nullptr);
}
