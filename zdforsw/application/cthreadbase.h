#pragma once
// A thread object: Start runs the object's Run on a new thread and returns once that thread has
// begun, IsRunning tells whether it is inside Run, WaitFor waits for it to end. An object whose
// auto-delete is set is deleted by its thread when Run returns; SetAutoDelete may be called after
// Start, even after Run has already returned: the object is then deleted exactly once, by
// whichever of the two comes second.
//
// Destroying an object from another thread waits for its thread to end first, so Run never
// outlives its object. Derived classes whose Run uses their own members call WaitForEnd in their
// destructors (cWorkerThread does).

#include "platform/win32/windows.h"

#include <atomic>
#include <cstdint>

class cThreadBase
{
public:
    static constexpr int kNoThreadPriority = -100000;

    cThreadBase() = default;
    cThreadBase(const cThreadBase&) = delete;
    cThreadBase& operator=(const cThreadBase&) = delete;
    // Waits for a running thread (unless called on it), then closes its handle.
    virtual ~cThreadBase();
    virtual void Run() = 0;

    // True when a new thread has begun to run; false while one still runs or when none could be made.
    bool Start();
    bool IsRunning() const { return m_Running.load() != 0; }
    // True when no thread runs or it ended within the time-out (milliseconds, INFINITE allowed).
    bool WaitFor(DWORD milliseconds);
    // kNoThreadPriority when no thread runs; else -2 lowest, -1 below normal, 0 normal, 1 above
    // normal, 2 anything else.
    int GetPriority() const;
    // Set after Start on a thread that has already left Run, the object is deleted at once; the
    // caller must not touch it afterwards. Without a started thread nothing is deleted.
    void SetAutoDelete(bool autoDelete);
    bool HasThread() const { return m_hThread != nullptr; }

protected:
    void WaitForEnd();

private:
    struct stStartRecord
    {
        HANDLE started;
        cThreadBase* object;
    };
    static DWORD Entry(LPVOID parameter);
    // The thread's last touch of the object: deletes it when auto-delete was already set.
    void Finish();

    static constexpr std::uint32_t kAutoDelete = 1;
    static constexpr std::uint32_t kFinished = 2;

    HANDLE m_hThread = nullptr;
    DWORD m_ThreadId = 0;
    std::atomic<std::uint32_t> m_Lifecycle{0};
    std::atomic<std::int32_t> m_Running{0};
};

// Runs job(parameter) on its thread.
class cWorkerThread final : public cThreadBase
{
public:
    using tJob = void (*)(void* parameter);

    cWorkerThread(tJob job, void* parameter) : m_Job(job), m_Parameter(parameter) {}
    ~cWorkerThread() override { WaitForEnd(); }
    void Run() override;

    // A new worker owned by the caller, already started; when the start failed it is returned all
    // the same, without a thread.
    static cWorkerThread* CreateAndStart(tJob job, void* parameter);

private:
    tJob m_Job;
    void* m_Parameter;
};
