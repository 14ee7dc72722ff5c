/*
 * Checks the thread message queue and its WH_GETMESSAGE hooks: posting, peeking, filtering, hook
 * order and delivery between threads. Messages are posted to a thread, pass through the installed
 * hooks when they are retrieved, and the hooks log what they saw in a thread-local list that the
 * tests then compare. The fixture makes the queue before each test and afterwards unhooks, drains
 * and clears, so no test inherits messages or hooks from another.
 */
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Lies above WM_USER (1024), outside the range of the system's own messages.
constexpr UINT WM_ZYLDOR_REFRESH = 3292;

// What the hooks of a test saw, in call order.
struct stSeen
{
    UINT message;
    WPARAM removeFlag;
    char hook;
};
// Hook procedures get no context pointer, so they reach their log and handles through these
// variables. Being thread-local, they give the consumer thread of one test its own set, apart from
// the main thread's.
thread_local std::vector<stSeen> t_Seen;
thread_local HHOOK t_First = nullptr;
thread_local HHOOK t_Second = nullptr;

// wParam tells whether the message is being removed or just looked at, and lParam points to the
// message itself. Passing the call on keeps the older hooks running.
LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    t_Seen.push_back({msg->message, wParam, 'a'});
    return CallNextHookEx(t_First, code, wParam, lParam);
}

// Installed second, so it runs first; it turns WM_USER into WM_USER + 1 for the hooks after it.
LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // Logged before the change, so this entry keeps WM_USER while the next hook logs WM_USER + 1.
    t_Seen.push_back({msg->message, wParam, 'b'});
    if (msg->message == WM_USER)
        msg->message = WM_USER + 1;
    return CallNextHookEx(t_Second, code, wParam, lParam);
}

class MessageTest : public ::testing::Test
{
protected:
    // A thread has a queue once it has looked at it.
    void SetUp() override
    {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    void TearDown() override
    {
        // Hooks go before the queue is drained, so leftover messages do not run them. A test that
        // unhooks by itself must set its variable to null to be passed over here.
        for (HHOOK* hook : {&t_First, &t_Second})
            if (*hook)
                UnhookWindowsHookEx(*hook);
        t_First = t_Second = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        t_Seen.clear();
    }
};

TEST_F(MessageTest, PostedThreadMessagePassesTheHookOnceWhenRemoved)
{
    t_First = SetWindowsHookExW(WH_GETMESSAGE, FirstHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(t_First, nullptr);
    int payload = 0;
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_ZYLDOR_REFRESH, 0, reinterpret_cast<LPARAM>(&payload)));

    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_ZYLDOR_REFRESH);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&payload));
    TranslateMessage(&msg);
    // The message has no window, so there is no window procedure to call and the result is 0.
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    // The second peek found nothing and therefore did not run the hook.
    ASSERT_EQ(t_Seen.size(), 1u);
    EXPECT_EQ(t_Seen[0].message, WM_ZYLDOR_REFRESH);
    EXPECT_EQ(t_Seen[0].removeFlag, PM_REMOVE);
}

TEST_F(MessageTest, PeekWithoutRemovingShowsTheMessageAgain)
{
    t_First = SetWindowsHookExW(WH_GETMESSAGE, FirstHook, nullptr, GetCurrentThreadId());
    PostThreadMessageW(GetCurrentThreadId(), WM_ZYLDOR_REFRESH, 7, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Looking and removing each ran the hook; the last peek met an empty queue and added nothing.
    ASSERT_EQ(t_Seen.size(), 2u);
    EXPECT_EQ(t_Seen[0].removeFlag, PM_NOREMOVE);
    EXPECT_EQ(t_Seen[1].removeFlag, PM_REMOVE);
}

TEST_F(MessageTest, HooksRunNewestFirstAndMayChangeTheMessage)
{
    t_First = SetWindowsHookExW(WH_GETMESSAGE, FirstHook, nullptr, GetCurrentThreadId());
    t_Second = SetWindowsHookExW(WH_GETMESSAGE, SecondHook, nullptr, GetCurrentThreadId());
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_EQ(t_Seen.size(), 2u);
    EXPECT_EQ(t_Seen[0].hook, 'b');
    EXPECT_EQ(t_Seen[1].hook, 'a');
    EXPECT_EQ(t_Seen[1].message, WM_USER + 1);

    // Unhooked, a hook sees nothing more.
    EXPECT_TRUE(UnhookWindowsHookEx(t_Second));
    EXPECT_FALSE(UnhookWindowsHookEx(t_Second));
    t_Second = nullptr;
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    // Two entries from the first message and one from the hook that is left.
    EXPECT_EQ(t_Seen.size(), 3u);
}

TEST_F(MessageTest, FiltersAndOrder)
{
    const DWORD self = GetCurrentThreadId();
    for (UINT m : {WM_TIMER, WM_KEYDOWN, WM_MOUSEMOVE, WM_KEYUP})
        PostThreadMessageW(self, m, 0, 0);
    MSG msg{};
    // The key range passes over WM_TIMER, although it was posted first, and keeps the order of the
    // two key messages.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    // A window filter never matches thread messages; -1 takes only them.
    EXPECT_FALSE(PeekMessageW(&msg, reinterpret_cast<HWND>(0x10), 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    // WM_MOUSEMOVE is still queued here and is drained in TearDown.
    EXPECT_EQ(msg.message, WM_TIMER);
}

TEST_F(MessageTest, AnotherThreadPostsToAWaitingQueue)
{
    std::atomic<DWORD> target{0};
    std::vector<UINT> received;
    std::thread consumer([&] {
        MSG msg{};
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        t_First = SetWindowsHookExW(WH_GETMESSAGE, FirstHook, nullptr, GetCurrentThreadId());
        // Published last, when the queue and the hook exist; the main thread spins until it is
        // non-zero and would otherwise post to a thread without a queue.
        target = GetCurrentThreadId();
        // GetMessageW answers 0 for WM_QUIT, so the loop ends and the quit message is not added to
        // received.
        while (GetMessageW(&msg, nullptr, 0, 0))
            received.push_back(msg.message);
        EXPECT_EQ(t_Seen.size(), received.size() + 1); // WM_QUIT passes the hook too
        UnhookWindowsHookEx(t_First);
        t_First = nullptr;
    });
    while (target == 0)
        std::this_thread::yield();
    for (UINT i = 0; i < 100; ++i)
        ASSERT_TRUE(PostThreadMessageW(target, WM_USER + i, i, 0));
    ASSERT_TRUE(PostThreadMessageW(target, WM_QUIT, 0, 0));
    consumer.join();
    // The join has ended the consumer, so received can be read without a lock.
    ASSERT_EQ(received.size(), 100u);
    for (UINT i = 0; i < 100; ++i)
        EXPECT_EQ(received[i], WM_USER + i);
    // Its queue went with the thread.
    EXPECT_FALSE(PostThreadMessageW(target, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(MessageTest, RefusesOtherHookKinds)
{
    EXPECT_EQ(SetWindowsHookExW(2, FirstHook, nullptr, GetCurrentThreadId()), nullptr);
    // A null procedure is refused with a null handle too.
    EXPECT_EQ(SetWindowsHookExW(WH_GETMESSAGE, nullptr, nullptr, GetCurrentThreadId()), nullptr);
}

} // namespace
