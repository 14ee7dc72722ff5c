#pragma once
// The screen-refresh thread of the add-in object: it runs from the object's creation to its
// release. Every 15 ms it looks whether a refresh was asked for; when so it waits 10 ms (so that a
// burst of requests makes one refresh), clears the request and posts thread message 3292 to the
// user-interface thread, whose message hook redraws the active view. Requests may come from any
// thread; the thread itself touches no host interface, page or scene. The object owns its worker,
// so that Stop returns only once the thread has ended and nothing of it outlives the module.

#include "platform/win32/windows.h"

#include <atomic>
#include <cstdint>
#include <memory>

class cWorkerThread;

class cRefreshScreenThread
{
public:
    static constexpr unsigned kRefreshMessage = 3292;
    static constexpr DWORD kPollMilliseconds = 15;
    static constexpr DWORD kPauseMilliseconds = 10;

    // uiThreadId: read at every post (0 until the add-in connects; nothing is posted then).
    // parameter: the posted message's LPARAM.
    cRefreshScreenThread(const std::atomic<std::uint32_t>& uiThreadId, std::intptr_t parameter);
    ~cRefreshScreenThread();
    cRefreshScreenThread(const cRefreshScreenThread&) = delete;
    cRefreshScreenThread& operator=(const cRefreshScreenThread&) = delete;

    // Starts the thread; nothing while it runs.
    void Start();
    // Ends the thread and waits until it has ended; harmless when it does not run.
    void Stop();
    bool IsRunning() const { return m_StopEvent != nullptr; }
    bool IsPending() const { return m_Pending.load() != 0; }
    // Answers the flag's previous value.
    bool SetPending(bool pending) { return m_Pending.exchange(pending ? 1 : 0) != 0; }

private:
    static void Job(void* self);
    void Run();

    const std::atomic<std::uint32_t>& m_UIThreadId;
    const std::intptr_t m_Parameter;
    HANDLE m_StopEvent = nullptr;
    std::unique_ptr<cWorkerThread> m_Worker;
    std::atomic<std::int32_t> m_Pending{0};
};
