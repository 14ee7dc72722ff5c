#pragma once
// Base of the objects that WaitForSingleObject and WaitForMultipleObjects wait on (events,
// threads). All of them share one lock and one condition, which keeps waiting on several objects
// at once simple and free of lost wake-ups; the calls that use them are short.
//
// A handle closed while another thread waits on it stays valid until that wait ends, as on Windows.
#include "platform/win32/kernelobject.h"

#include <condition_variable>
#include <mutex>

class cWaitableObject : public cKernelObject
{
public:
    static std::mutex& Lock();
    // Wakes every waiter; call with Lock() held after a state change.
    static void NotifyAll();
    static std::condition_variable& Condition();

    // The waitable behind a handle, or null; the caller holds Lock().
    static cWaitableObject* FromHandleLocked(HANDLE handle);

    // The state seen by a wait, read with Lock() held.
    virtual bool IsSignalled() const = 0;
    // A wait that succeeded takes the object: an auto-reset event resets.
    virtual void Acquire() {}

    // Waits in progress keep the object alive (Lock() held).
    void AddWaiter() { ++m_Waiters; }
    // Deletes the object when it was closed and this was its last wait (Lock() held); true then.
    bool RemoveWaiter();

    void Close() override;

private:
    int m_Waiters = 0;
    bool m_Closed = false;
};
