#include "zdforsw/shell/crefreshscreenthread.h"

#include "platform/win32/messages.h"

#include <chrono>

cRefreshScreenThread::cRefreshScreenThread(const std::atomic<std::uint32_t>& uiThreadId, std::intptr_t parameter)
    : m_UIThreadId(uiThreadId), m_Parameter(parameter)
{
}

cRefreshScreenThread::~cRefreshScreenThread() { Stop(); }

void cRefreshScreenThread::Start()
{
    if (m_Thread.joinable())
        return;
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
}

void cRefreshScreenThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_StopEvent.notify_all();
    m_Thread.join();
}

void cRefreshScreenThread::Run()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_Mutex);
    while (!m_StopEvent.wait_for(lock, 15ms, [this] { return m_Stop; }))
    {
        if (!m_Pending)
            continue;
        lock.unlock();
        std::this_thread::sleep_for(10ms);
        m_Pending = false;
        if (const std::uint32_t thread = m_UIThreadId)
            PostThreadMessageW(thread, kRefreshMessage, 0, static_cast<LPARAM>(m_Parameter));
        lock.lock();
    }
}
