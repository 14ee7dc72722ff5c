/*
 * Implements events and waits on top of cWaitableObject, plus thin wrappers for time and atomic
 * operations. All event state is read and changed under the one lock from cWaitableObject::Lock().
 * Setting an event changes its flag and wakes the waiters; each then tests its own set of objects
 * again and either takes what it needs or goes back to waiting. Testing and taking happen without
 * releasing the lock in between, so two waits cannot both take the same auto-reset signal.
 */
#include "platform/win32/synch.h"

#include "platform/win32/waitable.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace
{

class cEvent final : public cWaitableObject
{
public:
    cEvent(bool manualReset, bool signalled) : m_ManualReset(manualReset), m_Signalled(signalled) {}

    bool IsSignalled() const override { return m_Signalled; }
    // Called once a wait is satisfied. An auto-reset event is cleared here, so one SetEvent lets
    // one wait through; a manual-reset event stays signalled until ResetEvent.
    void Acquire() override
    {
        if (!m_ManualReset)
            m_Signalled = false;
    }
    void Set(bool signalled) { m_Signalled = signalled; }

private:
    const bool m_ManualReset;
    bool m_Signalled;
};

BOOL ChangeEvent(HANDLE handle, bool signalled)
{
    std::lock_guard lock(cWaitableObject::Lock());
    // The cast gives null for an unknown handle and also for a waitable object that is not an
    // event, such as a thread.
    auto* event = dynamic_cast<cEvent*>(cWaitableObject::FromHandleLocked(handle));
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Set(signalled);
    // Clearing an event cannot satisfy a wait, so only setting one wakes the waiters.
    if (signalled)
        cWaitableObject::NotifyAll();
    return TRUE;
}

// The index of the object that satisfies the wait, or -1.
int Satisfied(const std::vector<cWaitableObject*>& objects, bool waitAll)
{
    if (waitAll)
    {
        // Test everything before taking anything. With A signalled and B not, the result is -1 and
        // A keeps its signal for other waits.
        for (const cWaitableObject* object : objects)
            if (!object->IsSignalled())
                return -1;
        for (cWaitableObject* object : objects)
            object->Acquire();
        return 0;
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        if (objects[i]->IsSignalled())
        {
            // Only the first signalled object is taken; later ones keep their signal for the next
            // wait.
            objects[i]->Acquire();
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR name)
{
    if (name)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Clears an error left by an earlier call, so a caller that checks the last error after a
    // successful create does not misread it.
    SetLastError(ERROR_SUCCESS);
    return (new cEvent(bManualReset != FALSE, bInitialState != FALSE))->GetHandle();
}

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, true); }
BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(cWaitableObject::Lock());
    std::vector<cWaitableObject*> objects;
    for (DWORD i = 0; i < count; ++i)
    {
        cWaitableObject* object = cWaitableObject::FromHandleLocked(handles[i]);
        bool repeated = false;
        // The list holds no null entries, so a null object never counts as repeated and is
        // reported as an invalid handle instead.
        for (const cWaitableObject* seen : objects)
            repeated |= seen == object;
        if (!object || repeated)
        {
            SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(object);
    }
    // Done only after every handle has been accepted, so the early returns above leave no waiter
    // registered. Each object gets one RemoveWaiter below, whether the wait succeeds or times out.
    for (cWaitableObject* object : objects)
        object->AddWaiter();
    int index = -1;
    // The condition releases the lock only while sleeping, so a signal cannot slip in between this
    // test and the wait. Testing first also lets a timeout of 0 take an object that is already
    // signalled.
    while ((index = Satisfied(objects, waitAll != FALSE)) < 0)
    {
        // INFINITE needs its own branch: used as a number of milliseconds it would expire after
        // about 49.7 days.
        if (milliseconds == INFINITE)
        {
            cWaitableObject::Condition().wait(lock);
        }
        else if (cWaitableObject::Condition().wait_until(lock, deadline) == std::cv_status::timeout)
        {
            // An object may have been signalled between the deadline passing and the lock being
            // held again, so test once more before reporting a timeout.
            index = Satisfied(objects, waitAll != FALSE);
            break;
        }
    }
    for (cWaitableObject* object : objects)
        object->RemoveWaiter();
    return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

DWORD GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                    static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    // The cast keeps the low 32 bits. Unsigned subtraction still gives the right interval across
    // the wrap: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
    return static_cast<DWORD>(ms);
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    // On a mismatch the builtin stores the current value in comparand; on a match comparand
    // already equals it. Either way comparand ends as the old value: with target 5 and comparand
    // 3, target stays 5 and 5 is returned.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONG InterlockedExchangeAdd(volatile LONG* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
