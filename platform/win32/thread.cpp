#include "platform/win32/thread.h"

#include "platform/win32/waitable.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace
{

std::atomic<DWORD> g_NextThreadId{1};
thread_local DWORD t_ThreadId = 0;

// What the running thread and its handle share; guarded by cWaitableObject::Lock().
struct stThreadState
{
    DWORD suspendCount = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
};

class cThread final : public cWaitableObject
{
public:
    explicit cThread(std::shared_ptr<stThreadState> state) : m_State(std::move(state)) {}
    bool IsSignalled() const override { return m_State->finished; }
    stThreadState& State() { return *m_State; }

private:
    std::shared_ptr<stThreadState> m_State;
};

// The thread behind a handle, with Lock() held by the caller.
cThread* ThreadLocked(HANDLE handle)
{
    auto* thread = dynamic_cast<cThread*>(cWaitableObject::FromHandleLocked(handle));
    if (!thread)
        SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

void RunThread(std::shared_ptr<stThreadState> state, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD id)
{
    t_ThreadId = id;
    {
        std::unique_lock lock(cWaitableObject::Lock());
        cWaitableObject::Condition().wait(lock, [&] { return state->suspendCount == 0; });
    }
    const DWORD exitCode = start(parameter);
    std::lock_guard lock(cWaitableObject::Lock());
    state->exitCode = exitCode;
    state->finished = true;
    cWaitableObject::NotifyAll();
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId)
{
    if (!start || (flags & ~CREATE_SUSPENDED) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<stThreadState>();
    state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    const DWORD id = g_NextThreadId.fetch_add(1);
    auto* handle = new cThread(state);
    try
    {
        std::thread(RunThread, state, start, parameter, id).detach();
    }
    catch (const std::system_error&)
    {
        delete handle;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId)
        *threadId = id;
    return handle->GetHandle();
}

DWORD ResumeThread(HANDLE handle)
{
    std::lock_guard lock(cWaitableObject::Lock());
    cThread* thread = ThreadLocked(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    const DWORD previous = thread->State().suspendCount;
    if (previous > 0 && --thread->State().suspendCount == 0)
        cWaitableObject::NotifyAll();
    return previous;
}

int GetThreadPriority(HANDLE handle)
{
    std::lock_guard lock(cWaitableObject::Lock());
    cThread* thread = ThreadLocked(handle);
    return thread ? thread->State().priority : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    std::lock_guard lock(cWaitableObject::Lock());
    cThread* thread = ThreadLocked(handle);
    if (!thread)
        return FALSE;
    if (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread->State().priority = priority;
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    std::lock_guard lock(cWaitableObject::Lock());
    cThread* thread = ThreadLocked(handle);
    if (!thread || !exitCode)
    {
        if (thread)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->State().exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    if (t_ThreadId == 0)
        t_ThreadId = g_NextThreadId.fetch_add(1);
    return t_ThreadId;
}
