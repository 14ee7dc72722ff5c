#pragma once
// The one parallel-for of the system, over oneTBB. An index range of n items is cut into P
// consecutive ranges (by default P = ProcessorCount): range k starts where range k - 1 ended,
// holds max(1, n / P) indices, the last one ends at n, and every bound is clamped to n (so with
// n < P the first n ranges hold one index and the rest are empty). Each range is one task; the
// call returns when all have finished and rethrows the first exception a range threw.
//
// cParallelWorkerLimit caps the worker threads for a scope (1 = every range in order on the
// calling thread), so results can be compared between one worker and all cores with the very
// same ranges.
//
// Under ThreadSanitizer the ranges run on plain threads instead: oneTBB's library is not
// instrumented, so its scheduler's own hand-offs would read as races and hide the real ones.

#include <atomic>
#include <cstdint>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#define ZYLDOR_PARALLEL_ON_THREADS 1
#endif

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "appkernel/core/system/processorcount.h"

struct stIndexRange
{
    std::uint32_t begin;
    std::uint32_t end;
    constexpr bool operator==(const stIndexRange&) const = default;
};

// Range k of n items cut into parts ranges.
constexpr stIndexRange GetProcessorRange(std::uint32_t n, std::uint32_t parts, std::uint32_t k)
{
    const std::uint32_t step = parts ? (n / parts ? n / parts : 1u) : n;
    const std::uint64_t begin = std::uint64_t(step) * k;
    const std::uint64_t end = k + 1 >= parts ? n : begin + step;
    return {static_cast<std::uint32_t>(begin < n ? begin : n), static_cast<std::uint32_t>(end < n ? end : n)};
}

// 0 = no limit (all cores).
inline std::atomic<unsigned> g_ParallelWorkerLimit{0};

class cParallelWorkerLimit
{
public:
    explicit cParallelWorkerLimit(unsigned workers) : m_Previous(g_ParallelWorkerLimit.exchange(workers)) {}
    ~cParallelWorkerLimit() { g_ParallelWorkerLimit.store(m_Previous); }
    cParallelWorkerLimit(const cParallelWorkerLimit&) = delete;
    cParallelWorkerLimit& operator=(const cParallelWorkerLimit&) = delete;

private:
    unsigned m_Previous;
};

// Runs body(k, begin, end) for each of the parts ranges of [0, n).
template <typename Body>
void ParallelForRanges(std::uint32_t n, std::uint32_t parts, Body&& body)
{
    if (parts == 0)
        return;
    auto run = [&](std::uint32_t k) {
        const stIndexRange r = GetProcessorRange(n, parts, k);
        body(k, r.begin, r.end);
    };
    const unsigned limit = g_ParallelWorkerLimit.load();
    if (parts == 1 || limit == 1)
    {
        for (std::uint32_t k = 0; k < parts; ++k)
            run(k);
        return;
    }
#if defined(ZYLDOR_PARALLEL_ON_THREADS)
    std::atomic<std::uint32_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    std::vector<std::thread> threads(std::min<std::uint32_t>(parts, limit ? limit : parts));
    for (std::thread& thread : threads)
        thread = std::thread([&] {
            for (std::uint32_t k; (k = next.fetch_add(1)) < parts;)
                try
                {
                    run(k);
                }
                catch (...)
                {
                    std::lock_guard<std::mutex> hold(failureLock);
                    if (!failure)
                        failure = std::current_exception();
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
#else
    auto loop = [&] { tbb::parallel_for(std::uint32_t(0), parts, run); };
    if (limit > 1)
    {
        tbb::task_arena arena(static_cast<int>(limit));
        arena.execute(loop);
    }
    else
        loop();
#endif
}
template <typename Body>
void ParallelForRanges(std::uint32_t n, Body&& body)
{
    ParallelForRanges(n, ProcessorCount, std::forward<Body>(body));
}

// Runs body(i) for every index of [0, n), range by range.
template <typename Body>
void ParallelFor(std::uint32_t n, Body&& body)
{
    ParallelForRanges(n, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            body(i);
    });
}
