#pragma once
// The one parallel-for of the system, over oneTBB. An index range of n items is cut into P
// consecutive ranges (by default P = ProcessorCount): range k starts where range k - 1 ended,
// holds max(1, n / P) indices, the last one ends at n, and every bound is clamped to n (so with
// n < P the first n ranges hold one index and the rest are empty). Each range is one task; the
// call returns when all have finished and rethrows the first exception a range threw.
//
// cParallelWorkerLimit caps the worker threads for a scope (1 = every range in order on the
// calling thread), so results can be compared between one worker and all cores with the very
// same ranges. cSerialLoops does the same for the loops of one thread, for work too small to be
// worth waking the workers.
//
// Under ThreadSanitizer the ranges run on plain threads instead: oneTBB's library is not
// instrumented, so its scheduler's own hand-offs would read as races and hide the real ones.

#include <atomic>
#include <cstdint>
#include <utility>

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

inline thread_local bool t_SerialLoops = false;

// A loop over fewer elements than this runs its ranges on the calling thread (cSerialLoops): waking
// the workers would cost more than the loop.
inline constexpr std::uint32_t kSerialLoopsBelow = 4096;

// While active, this thread's loops run their ranges in order on it: the same ranges as on the
// workers, so the same results.
class cSerialLoops
{
public:
    explicit cSerialLoops(bool active) : m_Previous(t_SerialLoops) { t_SerialLoops = m_Previous || active; }
    ~cSerialLoops() { t_SerialLoops = m_Previous; }
    cSerialLoops(const cSerialLoops&) = delete;
    cSerialLoops& operator=(const cSerialLoops&) = delete;

private:
    bool m_Previous;
};

// How many threads the parts of a parallel loop run on: the worker limit when one is set, else as
// many as the process may run on (fewer than ProcessorCount when it is pinned to some cores).
std::uint32_t GetParallelThreadCount();

// Runs run(context, k) for every k of [0, parts) on the workers the limit allows, and rethrows the
// first exception a part threw. Out of line, so that the scheduler's headers stay out of every file
// that uses a container.
void RunParallelParts(std::uint32_t parts, void (*run)(void* context, std::uint32_t k), void* context);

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
    if (parts == 1 || t_SerialLoops || g_ParallelWorkerLimit.load() == 1)
    {
        for (std::uint32_t k = 0; k < parts; ++k)
            run(k);
        return;
    }
    RunParallelParts(
        parts, [](void* context, std::uint32_t k) { (*static_cast<decltype(run)*>(context))(k); }, &run);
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
