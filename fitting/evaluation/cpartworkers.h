#pragma once
// Threads kept for work cut into the same parts round after round, each part first offered to the
// same thread: thread t takes parts t, t + threads, ... (thread 0 being the caller's), then helps
// with the parts still untaken. What a part keeps from one round to the next then mostly stays in
// the cache of the core that uses it, and a round starts and ends on counters instead of a hand-off
// through the task pool. Between rounds a thread spins briefly before it sleeps: the next round
// usually follows within microseconds.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

class cPartWorkers
{
public:
    // As many threads as parts, at most as many as the parallel loops run on.
    explicit cPartWorkers(std::uint32_t parts);
    ~cPartWorkers();
    cPartWorkers(const cPartWorkers&) = delete;
    cPartWorkers& operator=(const cPartWorkers&) = delete;

    std::uint32_t GetThreadCount() const { return m_Threads; }

    // Runs run(k) for every part k and returns once all have ended; rethrows the first exception
    // a part threw, by part.
    template <typename Body>
    void Run(Body&& run)
    {
        using tBody = std::remove_reference_t<Body>;
        RunRound([](void* context, std::uint32_t k) { (*static_cast<tBody*>(context))(k); }, &run);
    }

private:
    void RunRound(void (*run)(void* context, std::uint32_t k), void* context);
    // Runs part k unless another thread has taken it this round; answers whether it ran it.
    bool TryPart(std::uint32_t k, std::uint32_t round);
    void TakeParts(std::uint32_t thread, std::uint32_t round);
    void CountDone(std::uint32_t parts);
    void Work(std::uint32_t thread);

    std::uint32_t m_Parts;
    std::uint32_t m_Threads;
    void (*m_Run)(void* context, std::uint32_t k) = nullptr;
    void* m_Context = nullptr;
    std::atomic<bool> m_Stop{false};
    // A line of its own per counter: the threads take and end parts on them all round long.
    struct alignas(64) stCounter
    {
        std::atomic<std::uint32_t> value{0};
    };
    alignas(64) std::atomic<std::uint32_t> m_Round{0};
    stCounter m_Done;
    // Per part, the last round that took it.
    std::unique_ptr<stCounter[]> m_Taken;
    std::vector<std::exception_ptr> m_Failures;
    std::vector<std::thread> m_Workers;
};
