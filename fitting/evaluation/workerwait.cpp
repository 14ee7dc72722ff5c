/*
 * Runs the work on a second thread while the caller polls a completion flag about every 5 ms,
 * serving the progress object in between.
 */
#include "fitting/evaluation/workerwait.h"

#include <chrono>
#include <thread>
#include <typeinfo>

#include "appkernel/core/interfaces/iprocprogress.h"

// Compares the exact dynamic type, so a class derived from the null reporter does not count as
// null.
bool IsNullProgress(IProcProgress& progress) { return typeid(progress) == typeid(cProcProgressNull); }

void RunWhileWaiting(const std::function<void()>& work, IProcProgress& progress, std::atomic<bool>& cancel,
                     unsigned tickMilliseconds)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    const bool report = !IsNullProgress(progress);
    const auto tick = std::chrono::milliseconds(tickMilliseconds);
    auto last = std::chrono::steady_clock::now();
    int position = 0;
    while (!done.load())
    {
        if (report)
        {
            progress.Pump();
            // This only raises the flag; the loop still waits until work notices it and returns.
            if (progress.Poll() == IProcProgress::PollCancelled)
                cancel.store(true);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last > tick)
        {
            progress.SetPosition(position);
            position = (position + 1) % 100;
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Needed even after done is set, since destroying a joinable thread ends the program.
    worker.join();
}
