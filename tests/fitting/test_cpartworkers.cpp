#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpartworkers.h"

namespace
{
// Over many rounds in a row (the case the threads spin for), every part runs once a round, and what
// a part wrote in one round is seen by whichever thread runs it in the next.
TEST(PartWorkers, EveryPartRunsOnceARoundAndSeesTheLastRound)
{
    for (const std::uint32_t parts : {1u, 3u, 15u, 64u})
    {
        cPartWorkers workers(parts);
        EXPECT_GE(workers.GetThreadCount(), 1u);
        EXPECT_LE(workers.GetThreadCount(), parts);
        std::vector<unsigned> runs(parts, 0);
        std::vector<unsigned> last(parts, 0);
        std::vector<char> ordered(parts, 1);
        for (unsigned round = 1; round <= 500; ++round)
        {
            workers.Run([&](std::uint32_t k) {
                ordered[k] = ordered[k] && last[k] + 1 == round;
                last[k] = round;
                ++runs[k];
            });
            for (std::uint32_t k = 0; k < parts; ++k)
                ASSERT_EQ(runs[k], round) << parts << " parts, part " << k;
        }
        for (std::uint32_t k = 0; k < parts; ++k)
            EXPECT_TRUE(ordered[k]) << parts << " parts, part " << k;
    }
}

TEST(PartWorkers, TheWorkerLimitBoundsTheThreads)
{
    const cParallelWorkerLimit one(1);
    cPartWorkers workers(8);
    EXPECT_EQ(workers.GetThreadCount(), 1u);
    std::vector<std::thread::id> ran(8);
    workers.Run([&](std::uint32_t k) { ran[k] = std::this_thread::get_id(); });
    for (const std::thread::id& id : ran)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// A part that throws ends the round with its exception after the other parts have run; the next
// round runs as usual.
TEST(PartWorkers, APartsExceptionReachesTheCallerAndTheWorkersCarryOn)
{
    cPartWorkers workers(6);
    std::atomic<unsigned> ran{0};
    EXPECT_THROW(workers.Run([&](std::uint32_t k) {
        ++ran;
        if (k == 4)
            throw std::runtime_error("part 4");
    }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 6u);
    ran = 0;
    workers.Run([&](std::uint32_t) { ++ran; });
    EXPECT_EQ(ran.load(), 6u);
}
} // namespace
