#include "zdforsw/application/cthreadbase.h"

#include "platform/win32/kernelobject.h"
#include "platform/win32/synch.h"
#include "platform/win32/thread.h"

cThreadBase::~cThreadBase()
{
    WaitForEnd();
    if (m_hThread)
        CloseHandle(m_hThread);
}

void cThreadBase::WaitForEnd()
{
    if (m_hThread && m_ThreadId != GetCurrentThreadId())
        WaitForSingleObject(m_hThread, INFINITE);
}

bool cThreadBase::Start()
{
    if (m_hThread)
    {
        // One thread at a time: a second start while the first has not ended would run two
        // threads on one object.
        if (WaitForSingleObject(m_hThread, 0) != WAIT_OBJECT_0)
            return false;
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_ThreadId = 0;
    }
    HANDLE started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!started)
        return false;
    m_Lifecycle.fetch_and(~kFinished);
    stStartRecord record{started, this};
    m_hThread = CreateThread(nullptr, 0, &cThreadBase::Entry, &record, CREATE_SUSPENDED, &m_ThreadId);
    if (!m_hThread)
    {
        CloseHandle(started);
        m_ThreadId = 0;
        return false;
    }
    ResumeThread(m_hThread);
    const HANDLE either[] = {started, m_hThread};
    const DWORD first = WaitForMultipleObjects(2, either, FALSE, INFINITE);
    CloseHandle(started);
    if (first == WAIT_OBJECT_0)
        return true;
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_ThreadId = 0;
    return false;
}

DWORD cThreadBase::Entry(LPVOID parameter)
{
    const auto* record = static_cast<const stStartRecord*>(parameter);
    if (!record || !record->object || !record->started)
        return 0xFFFFFFFFu;
    cThreadBase* object = record->object;
    // Counted before the starter returns, so that IsRunning holds from Start's true on.
    object->m_Running.fetch_add(1);
    SetEvent(record->started); // the starter's record is not touched after this
    object->Run();
    object->m_Running.fetch_sub(1);
    object->Finish();
    return 0;
}

void cThreadBase::Finish()
{
    if (m_Lifecycle.fetch_or(kFinished) & kAutoDelete)
        delete this;
}

void cThreadBase::SetAutoDelete(bool autoDelete)
{
    if (!autoDelete)
    {
        m_Lifecycle.fetch_and(~kAutoDelete);
        return;
    }
    // Nothing of the object is read after the exchange: the thread may delete it from then on.
    const bool started = m_hThread != nullptr;
    if ((m_Lifecycle.fetch_or(kAutoDelete) & kFinished) && started)
        delete this;
}

bool cThreadBase::WaitFor(DWORD milliseconds)
{
    return !m_hThread || WaitForSingleObject(m_hThread, milliseconds) == WAIT_OBJECT_0;
}

int cThreadBase::GetPriority() const
{
    if (!IsRunning() || !m_hThread)
        return kNoThreadPriority;
    switch (GetThreadPriority(m_hThread))
    {
    case THREAD_PRIORITY_LOWEST:
        return -2;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return -1;
    case THREAD_PRIORITY_NORMAL:
        return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return 1;
    default:
        return 2;
    }
}

void cWorkerThread::Run()
{
    if (m_Job)
        m_Job(m_Parameter);
}

cWorkerThread* cWorkerThread::CreateAndStart(tJob job, void* parameter)
{
    auto* worker = new cWorkerThread(job, parameter);
    worker->Start();
    return worker;
}
