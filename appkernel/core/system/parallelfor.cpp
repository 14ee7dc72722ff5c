/*
 * Runs the numbered parts of one loop on several threads and returns once they have finished.
 * Normally oneTBB schedules them, inside an arena of its own when a worker limit above one is set;
 * under ThreadSanitizer plain threads draw part numbers from a shared counter.
 */
#include "appkernel/core/system/parallelfor.h"

#include "appkernel/core/system/processorcount.h"

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#else
#include <algorithm>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

std::uint32_t ParallelWorkerCount()
{
    if (const unsigned limit = g_ParallelWorkerLimit.load())
        return limit;
#if defined(__SANITIZE_THREAD__)
    return ProcessorCount;
#else
    return std::uint32_t(std::max(tbb::this_task_arena::max_concurrency(), 1));
#endif
}

void RunParallelParts(std::uint32_t parts, void (*run)(void* context, std::uint32_t k), void* context)
{
    const unsigned limit = g_ParallelWorkerLimit.load();
#if defined(__SANITIZE_THREAD__)
    std::atomic<std::uint32_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    // As many threads as the pool would have: a thread made per part would make a loop of 64
    // parts start 64 threads, and ThreadSanitizer's cost grows with every thread it has seen.
    std::vector<std::thread> threads(std::min<std::uint32_t>(parts, limit ? limit : ProcessorCount));
    for (std::thread& thread : threads)
        thread = std::thread([&] {
            // fetch_add gives each part to exactly one thread, and a thread stops at its first
            // number past the end: 64 parts on 8 threads leave next at 72.
            for (std::uint32_t k; (k = next.fetch_add(1)) < parts;)
                try
                {
                    run(context, k);
                }
                catch (...)
                {
                    std::lock_guard<std::mutex> hold(failureLock);
                    if (!failure)
                        failure = std::current_exception();
                }
        });
    // Join before rethrowing: destroying a joinable std::thread terminates the process, and the
    // threads still use next, failure and the lock by reference.
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
#else
    auto loop = [&] { tbb::parallel_for(std::uint32_t(0), parts, [&](std::uint32_t k) { run(context, k); }); };
    if (limit > 1)
    {
        tbb::task_arena arena(static_cast<int>(limit));
        arena.execute(loop);
    }
    else
        loop();
#endif
}
