/*
 * Checks the Win32 thread, event, wait, interlocked and tick calls through their return values,
 * with real threads and short real waits. Threads made with CreateThread run Record, which reports
 * back through an stStart on the test's stack; the other workers are std::thread lambdas that
 * capture the test's locals. A test must therefore see its threads finish before those locals go,
 * by a wait on the handle or a join. The exit test is the exception: it runs in a process of its
 * own and leaves its worker running on purpose.
 */
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

// Shared between a test and its thread. ran is atomic because the test reads it while the thread
// may still start; seenId is plain and may be read only after a wait has shown that the thread
// ended.
struct stStart
{
    std::atomic<bool> ran{false};
    DWORD seenId = 0;
    HANDLE event = nullptr;
};

// Stores the id first, then ran, and sets the event last, so whoever wakes on the event finds both
// fields filled. The exit code 17 differs from STILL_ACTIVE (259), so a finished thread can't be
// taken for a running one.
DWORD Record(LPVOID parameter)
{
    auto* start = static_cast<stStart*>(parameter);
    start->seenId = GetCurrentThreadId();
    start->ran = true;
    if (start->event)
        SetEvent(start->event);
    return 17;
}

TEST(ThreadTest, SuspendedThreadRunsOnlyAfterResume)
{
    stStart start;
    start.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, Record, &start, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);

    const HANDLE both[] = {start.event, thread};
    // Neither handle may be signalled yet: a thread that ignored CREATE_SUSPENDED would set the
    // event or end within the 15 ms and turn the time-out into an index.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 15), WAIT_TIMEOUT);
    EXPECT_FALSE(start.ran);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    // ResumeThread answers the suspend count from before the call: 1 for the thread created
    // suspended, and 0 further down, where nothing is suspended any more.
    EXPECT_EQ(ResumeThread(thread), 1u);
    // Waiting for all needs the event and the thread's end together, which is what makes the plain
    // read of seenId below free of a race.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(start.ran);
    EXPECT_EQ(start.seenId, id);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 17u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(CloseHandle(start.event));
    // A closed handle must be refused with each call's own error value, not answered from the
    // thread's old state.
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
}

TEST(ThreadTest, WaitTimesOut)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 15), WAIT_TIMEOUT);
    // A wait may run late but must not give up early, so only the lower bound is checked, on a
    // clock that never goes back.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(15));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(ThreadTest, AutoResetEventReleasesOneWaitManualResetEvery)
{
    HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    // The first wait used up the initial signal; the manual-reset event below stays signalled
    // through two waits until ResetEvent.
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);

    HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    // Wait-any answers the lowest signalled index and takes only that one.
    SetEvent(autoEvent);
    SetEvent(manual);
    const HANDLE pair[] = {manual, autoEvent};
    // Both events are signalled and manual stands first, so the answer is index 0 and autoEvent
    // keeps its signal. The reversed array then finds autoEvent at index 0 and consumes it, which
    // the time-out after it proves.
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_OBJECT_0);
    const HANDLE reversed[] = {autoEvent, manual};
    EXPECT_EQ(WaitForMultipleObjects(2, reversed, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    // The same handle twice is refused.
    const HANDLE twice[] = {manual, manual};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, L"named"), nullptr);
    CloseHandle(autoEvent);
    CloseHandle(manual);
}

TEST(ThreadTest, EachSetWakesOneWaiterOfAnAutoResetEvent)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0)
                ++woken;
        });
    for (int i = 0; i < 4; ++i)
    {
        SetEvent(event);
        // Wait until this signal has been taken before setting again: an auto-reset event holds
        // one signal at most, so two sets in a row could merge and leave a waiter blocked for
        // good. With i = 0 the loop ends once woken is 1.
        while (woken <= i)
            std::this_thread::yield();
    }
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken, 4);
    CloseHandle(event);
}

TEST(ThreadTest, HandleClosedDuringAWaitStaysValidUntilItEnds)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> result{WAIT_FAILED};
    // The wait of 200 ms is still running when the handle is closed after about 20 ms. It must end
    // as an ordinary time-out; WAIT_FAILED would mean that the close reached into it.
    std::thread waiter([&] { result = WaitForSingleObject(event, 200); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(CloseHandle(event));
    waiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
}

// A thread that still polls its event while the process exits (an add-in's worker that its host
// never stopped) finds the handle to the end, as the process's exit does not take it away first.
TEST(ThreadTest, AThreadStillWaitingWhileTheProcessExitsFindsItsHandle)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer reports a thread left running at exit";
#else
    EXPECT_EXIT(
        {
            HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            std::atomic<bool> polling{false};
            std::thread([event, &polling] {
                for (;;)
                {
                    // A zero time-out makes this a poll. A lost handle ends the process with 3,
                    // which the expected exit code 0 tells apart from a normal exit.
                    if (WaitForSingleObject(event, 0) == WAIT_FAILED)
                        std::_Exit(3);
                    polling = true;
                }
            }).detach();
            while (!polling)
                std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST(ThreadTest, InterlockedOperations)
{
    volatile LONG value = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            // Four workers with 10000 increments each must give exactly 40000; a single lost
            // update would leave less.
            for (int n = 0; n < 10000; ++n)
                InterlockedIncrement(&value);
        });
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(value, 40000);
    EXPECT_EQ(InterlockedExchange(&value, 5), 40000);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 5); // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 2), 9);
    // Decrement answers the new value, while exchange, compare-exchange and add answer the old
    // one: 9 + 2 = 11, then 11 - 1 = 10.
    EXPECT_EQ(InterlockedDecrement(&value), 10);
}

TEST(ThreadTest, TickCountAdvances)
{
    const DWORD before = GetTickCount();
    Sleep(20);
    // The unsigned subtraction stays right even if the tick count wraps between the two reads.
    const DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 19u);
    EXPECT_NE(GetCurrentThreadId(), 0u);
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
}

} // namespace
