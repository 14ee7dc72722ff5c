/*
 * Runs one worker that turns refresh requests into thread messages. Requests reach it through the
 * atomic pending flag, and Stop reaches it through an event on which the worker also does its
 * timed waiting, so a stop cuts the wait short.
 */
#include "zdforsw/common/crefreshscreenthread.h"

#include "platform/win32/messages.h"
#include "platform/win32/synch.h"
#include "zdforsw/application/cthreadbase.h"

cRefreshScreenThread::cRefreshScreenThread(const std::atomic<std::uint32_t>& uiThreadId, std::intptr_t parameter)
    : m_UIThreadId(uiThreadId), m_Parameter(parameter)
{
}

cRefreshScreenThread::~cRefreshScreenThread() { Stop(); }

void cRefreshScreenThread::Start()
{
    // The event handle doubles as the running mark, which is why a failed Start has to set it back
    // to null.
    if (m_StopEvent)
        return;
    m_StopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_StopEvent)
        return;
    m_Worker.reset(cWorkerThread::CreateAndStart(&Job, this));
    if (m_Worker->HasThread())
        return;
    m_Worker.reset();
    CloseHandle(m_StopEvent);
    m_StopEvent = nullptr;
}

void cRefreshScreenThread::Stop()
{
    if (!m_StopEvent)
        return;
    // Signal first, release the worker next, close the handle last: the release waits for a thread
    // that ends only on the signal and uses the handle until then.
    SetEvent(m_StopEvent);
    m_Worker.reset(); // waits for the thread to end
    CloseHandle(m_StopEvent);
    m_StopEvent = nullptr;
}

void cRefreshScreenThread::Job(void* self) { static_cast<cRefreshScreenThread*>(self)->Run(); }

void cRefreshScreenThread::Run()
{
    // A failed wait counts as a time-out.
    while (WaitForSingleObject(m_StopEvent, kPollMilliseconds) != WAIT_OBJECT_0)
    {
        if (!IsPending())
            continue;
        Sleep(kPauseMilliseconds);
        // Cleared before the post, so a request arriving from here on is kept for the next round.
        SetPending(false);
        // A post to a thread without a queue fails; the request is dropped with it.
        if (const std::uint32_t thread = m_UIThreadId.load())
            PostThreadMessageW(thread, kRefreshMessage, 0, static_cast<LPARAM>(m_Parameter));
    }
}
