/*
 * Exercises worker threads, thread-message dispatch and the module-state helpers. The worker tests
 * hand an stWork to Work, which sets a flag and then an event, so the test can wait with a time
 * limit. The message test posts to its own thread and pumps the queue by hand.
 */
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winthread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

struct stWork
{
    // Manual reset and initially unsignalled, so the event stays set after a wait has seen it.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> ran{false};
    ~stWork() { CloseHandle(done); }
};

UINT Work(LPVOID parameter)
{
    auto* work = static_cast<stWork*>(parameter);
    // Stored before SetEvent, so a waiter released by the event already finds the flag true.
    work->ran = true;
    SetEvent(work->done);
    return 0;
}

TEST(AfxBeginThread, WorkerRunsAtTheAskedPriority)
{
    stWork work;
    // Starting suspended lets the test see ran still false and clear m_bAutoDelete before the
    // procedure can run.
    CWinThread* thread = AfxBeginThread(&Work, &work, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_NORMAL);
    EXPECT_FALSE(work.ran);
    // Kept, so the test can wait for the thread's end instead of racing its self-deletion.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(work.done, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(work.ran);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
    delete thread;
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}

TEST(AfxBeginThread, AutoDeletingThreadDeletesItselfWhenItsProcedureReturns)
{
    // Static because a local class such as cProbe cannot use automatic variables of the enclosing
    // function.
    static HANDLE deleted = nullptr;
    deleted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    class cProbe : public CWinThread
    {
    public:
        using CWinThread::CWinThread;
        ~cProbe() override { SetEvent(deleted); }
    };
    stWork work;
    auto* thread = new cProbe(&Work, &work);
    ASSERT_TRUE(thread->CreateThread());
    ASSERT_EQ(WaitForSingleObject(deleted, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(work.ran);

    // Without auto-delete the caller keeps the object and its handle.
    stWork kept;
    cProbe owned(&Work, &kept);
    owned.m_bAutoDelete = FALSE;
    // The first probe's destructor left this manual-reset event signalled; without the reset the
    // zero-length wait below would succeed at once.
    ResetEvent(deleted);
    ASSERT_TRUE(owned.CreateThread());
    ASSERT_EQ(WaitForSingleObject(owned.m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(deleted, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(owned.CreateThread()) << "one thread per object";
    CloseHandle(deleted);
}

TEST(CWinApp, ThreadMessagesReachTheirMapEntry)
{
    class cApp : public CWinApp
    {
    public:
        cApp() : CWinApp(L"ZYLDOR") {}
        BOOL InitInstance() override
        {
            AddThreadMessageHandler(3292, [this](WPARAM, LPARAM lParam) { received = lParam; });
            return TRUE;
        }
        LPARAM received = 0;
    };
    cApp app;
    ASSERT_TRUE(app.InitInstance());
    MSG probe;
    PeekMessageW(&probe, nullptr, 0, 0, PM_NOREMOVE); // gives this thread its queue
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), 3292, 0, 77));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 0, 99));
    app.PumpWaitingMessages();
    // Would be 99 if the WM_USER + 5 message had reached the handler for 3292.
    EXPECT_EQ(app.received, 77);
    EXPECT_FALSE(PeekMessageW(&probe, nullptr, 0, 0, PM_NOREMOVE)) << "the unmapped message is taken too";
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(ModuleState, ManageStateAndWaitCursorChangeNothingButTheirCount)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    {
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(CWaitCursor::Depth(), 2);
    }
    EXPECT_EQ(CWaitCursor::Depth(), 0);
    int marker = 0;
    // Just the address of marker is used, as a recognisable non-null handle value; it is cleared
    // again before marker goes out of scope.
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&marker));
    EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(&marker));
    AfxSetResourceHandle(nullptr);
}

} // namespace
