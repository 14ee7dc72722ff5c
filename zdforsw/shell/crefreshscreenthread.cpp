/*
 * Runs a worker that polls for refresh requests and posts them to the user-interface thread. Two
 * events join the threads: Stop signals one to end the loop and waits on the other, which Run sets
 * as its last act. A non-null m_StopEvent marks the object as started.
 */
#include "zdforsw/shell/crefreshscreenthread.h"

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
    // A second call while the worker runs must not replace the events it is using.
    if (m_StopEvent)
        return;
    m_StopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_FinishedEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    cWorkerThread* worker = m_StopEvent && m_FinishedEvent ? cWorkerThread::CreateAndStart(&Job, this) : nullptr;
    if (worker && worker->HasThread())
    {
        worker->SetAutoDelete(true);
        return;
    }
    // Reached when an event or the thread could not be made. Clearing both handles lets Stop
    // return at once and a later Start try again.
    delete worker;
    for (HANDLE* event : {&m_StopEvent, &m_FinishedEvent})
        if (*event)
        {
            CloseHandle(*event);
            *event = nullptr;
        }
}

void cRefreshScreenThread::Stop()
{
    // Without a worker nobody would signal the finished event, and the endless wait below would
    // hang.
    if (!m_StopEvent)
        return;
    SetEvent(m_StopEvent);
    // The worker uses both handles until this returns, so they may be closed only afterwards.
    WaitForSingleObject(m_FinishedEvent, INFINITE);
    CloseHandle(m_StopEvent);
    CloseHandle(m_FinishedEvent);
    m_StopEvent = nullptr;
    m_FinishedEvent = nullptr;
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
        // Cleared before the post, so a request that arrives from here on causes another refresh
        // and is not lost.
        SetPending(false);
        // A post to a thread without a queue fails; the request is dropped with it.
        if (const std::uint32_t thread = m_UIThreadId.load())
            PostThreadMessageW(thread, kRefreshMessage, 0, static_cast<LPARAM>(m_Parameter));
    }
    // The object may be gone once this is signalled.
    SetEvent(m_FinishedEvent);
}
