#include "fitting/evaluation/cpartworkers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "appkernel/core/system/parallelfor.h"

namespace
{
// How long a thread spins on a counter before it sleeps on it.
constexpr auto kSpin = std::chrono::microseconds(200);

inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Returns the counter's value once it differs from seen.
std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& counter, std::uint32_t seen)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned spins = 1;; ++spins)
    {
        const std::uint32_t now = counter.load(std::memory_order_acquire);
        if (now != seen)
            return now;
        Pause();
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > until)
            break;
    }
    for (;;)
    {
        counter.wait(seen, std::memory_order_acquire);
        const std::uint32_t now = counter.load(std::memory_order_acquire);
        if (now != seen)
            return now;
    }
}
} // namespace

cPartWorkers::cPartWorkers(std::uint32_t parts)
    : m_Parts(parts), m_Threads(std::max(1u, std::min(parts, GetParallelThreadCount()))),
      m_Taken(std::make_unique<stCounter[]>(parts)), m_Failures(parts)
{
    m_Workers.reserve(m_Threads - 1);
    for (std::uint32_t t = 1; t < m_Threads; ++t)
        m_Workers.emplace_back([this, t] { Work(t); });
}

cPartWorkers::~cPartWorkers()
{
    m_Stop.store(true);
    m_Round.fetch_add(1, std::memory_order_release);
    m_Round.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
}

bool cPartWorkers::TryPart(std::uint32_t k, std::uint32_t round)
{
    // A thread still looking at an earlier round finds its parts taken and takes none of this one.
    // A part seen taken is passed over without claiming its line.
    std::atomic<std::uint32_t>& taken = m_Taken[k].value;
    std::uint32_t last = round - 1;
    if (taken.load(std::memory_order_relaxed) != last ||
        !taken.compare_exchange_strong(last, round, std::memory_order_acq_rel))
        return false;
    try
    {
        m_Run(m_Context, k);
    }
    catch (...)
    {
        m_Failures[k] = std::current_exception();
    }
    return true;
}

void cPartWorkers::TakeParts(std::uint32_t thread, std::uint32_t round)
{
    // The parts' ends are counted once for the thread's own parts and then one by one, so that
    // they do not all meet on the counter's line, and the round ends while threads still look.
    std::uint32_t ran = 0;
    for (std::uint32_t k = thread; k < m_Parts; k += m_Threads)
        ran += TryPart(k, round);
    CountDone(ran);
    for (std::uint32_t j = 1; j < m_Parts; ++j)
        if (TryPart((thread + j) % m_Parts, round))
            CountDone(1);
}

void cPartWorkers::CountDone(std::uint32_t parts)
{
    if (parts != 0 && m_Done.value.fetch_add(parts, std::memory_order_acq_rel) + parts == m_Parts)
        m_Done.value.notify_one();
}

void cPartWorkers::Work(std::uint32_t thread)
{
    std::uint32_t round = 0;
    for (;;)
    {
        round = AwaitChange(m_Round, round);
        if (m_Stop.load())
            return;
        TakeParts(thread, round);
    }
}

void cPartWorkers::RunRound(void (*run)(void* context, std::uint32_t k), void* context)
{
    m_Run = run;
    m_Context = context;
    m_Done.value.store(0, std::memory_order_relaxed);
    const std::uint32_t round = m_Round.fetch_add(1, std::memory_order_release) + 1;
    m_Round.notify_all();
    TakeParts(0, round);
    for (std::uint32_t done = m_Done.value.load(std::memory_order_acquire); done != m_Parts;)
        done = AwaitChange(m_Done.value, done);
    for (std::exception_ptr& failure : m_Failures)
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
}
