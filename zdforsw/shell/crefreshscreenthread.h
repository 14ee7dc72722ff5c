#pragma once
// The screen-refresh thread of the add-in object: it runs from the object's creation to its
// release. Every 15 ms it looks whether a refresh was asked for; when so it waits 10 ms (so that a
// burst of requests makes one refresh), clears the request and posts thread message 3292 to the
// user-interface thread, whose message hook redraws the active view. Requests may come from any
// thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class cRefreshScreenThread
{
public:
    static constexpr unsigned kRefreshMessage = 3292;

    // uiThreadId: read at every post (0 until the add-in connects; nothing is posted then).
    // parameter: the posted message's LPARAM.
    cRefreshScreenThread(const std::atomic<std::uint32_t>& uiThreadId, std::intptr_t parameter);
    ~cRefreshScreenThread();
    cRefreshScreenThread(const cRefreshScreenThread&) = delete;
    cRefreshScreenThread& operator=(const cRefreshScreenThread&) = delete;

    void Start();
    // Ends the thread and waits for it.
    void Stop();
    bool IsRunning() const { return m_Thread.joinable(); }
    void RequestRefresh() { m_Pending = true; }

private:
    void Run();

    const std::atomic<std::uint32_t>& m_UIThreadId;
    const std::intptr_t m_Parameter;
    std::atomic<bool> m_Pending{false};
    std::mutex m_Mutex;
    std::condition_variable m_StopEvent;
    bool m_Stop = false;
    std::thread m_Thread;
};
