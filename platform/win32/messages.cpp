#include "platform/win32/messages.h"

#include "platform/win32/synch.h"
#include "platform/win32/thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{

struct stQueue
{
    std::deque<MSG> messages;                 // guarded by the state's mutex
    std::vector<std::pair<DWORD, MSG>> later; // tick when due, message; guarded by the state's mutex
    std::condition_variable posted;
};

struct stHook
{
    HOOKPROC proc = nullptr;
    DWORD threadId = 0; // 0: every thread
};
using HookChain = std::vector<std::shared_ptr<stHook>>;

struct stMessageState
{
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<stQueue>> queues;
    HookChain hooks; // in the order installed
};

// Never destroyed, so threads ending during static destruction still find it.
stMessageState& State()
{
    static auto* state = new stMessageState;
    return *state;
}

// The calling thread's queue, made on first use and dropped when the thread ends.
class cQueueOwner
{
public:
    ~cQueueOwner()
    {
        if (!m_Queue)
            return;
        std::lock_guard lock(State().mutex);
        State().queues.erase(m_Id);
    }
    std::shared_ptr<stQueue> Get()
    {
        if (!m_Queue)
        {
            m_Id = GetCurrentThreadId();
            m_Queue = std::make_shared<stQueue>();
            std::lock_guard lock(State().mutex);
            State().queues[m_Id] = m_Queue;
        }
        return m_Queue;
    }

private:
    DWORD m_Id = 0;
    std::shared_ptr<stQueue> m_Queue;
};
thread_local cQueueOwner t_Queue;

// The hook chains running on this thread, innermost last (a hook may pump messages itself).
thread_local std::vector<const HookChain*> t_RunningChains;

bool Matches(const MSG& msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (hWnd == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
    {
        if (msg.hwnd)
            return false;
    }
    else if (hWnd && msg.hwnd != hWnd)
    {
        return false;
    }
    return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

// Moves the messages posted for later that are due into the queue; the state's mutex is held.
void QueueDueLocked(stQueue& queue)
{
    const DWORD now = GetTickCount();
    const auto due = std::stable_partition(queue.later.begin(), queue.later.end(), [now](const auto& entry) {
        return static_cast<std::int32_t>(now - entry.first) < 0;
    });
    for (auto it = due; it != queue.later.end(); ++it)
        queue.messages.push_back(it->second);
    queue.later.erase(due, queue.later.end());
}

// Takes the first matching message (removing it when asked); the state's mutex is held.
bool TakeLocked(stQueue& queue, MSG& out, HWND hWnd, UINT filterMin, UINT filterMax, bool remove)
{
    QueueDueLocked(queue);
    const auto it = std::find_if(queue.messages.begin(), queue.messages.end(),
                                 [&](const MSG& m) { return Matches(m, hWnd, filterMin, filterMax); });
    if (it == queue.messages.end())
        return false;
    out = *it;
    if (remove)
        queue.messages.erase(it);
    return true;
}

LRESULT CallFrom(const HookChain& chain, std::size_t index, int code, WPARAM wParam, LPARAM lParam)
{
    if (index >= chain.size())
        return 0;
    t_RunningChains.push_back(&chain);
    const LRESULT result = chain[index]->proc(code, wParam, lParam);
    t_RunningChains.pop_back();
    return result;
}

// Shows a message that is about to be returned to this thread's hooks, newest first.
void RunHooks(MSG& msg, UINT removeFlag)
{
    HookChain chain;
    {
        const DWORD self = GetCurrentThreadId();
        std::lock_guard lock(State().mutex);
        for (auto it = State().hooks.rbegin(); it != State().hooks.rend(); ++it)
            if ((*it)->threadId == 0 || (*it)->threadId == self)
                chain.push_back(*it);
    }
    CallFrom(chain, 0, HC_ACTION, removeFlag, reinterpret_cast<LPARAM>(&msg));
}

} // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (idHook != WH_GETMESSAGE)
    {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!proc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (threadId == GetCurrentThreadId())
        t_Queue.Get();
    auto hook = std::make_shared<stHook>();
    hook->proc = proc;
    hook->threadId = threadId;
    std::lock_guard lock(State().mutex);
    State().hooks.push_back(hook);
    return reinterpret_cast<HHOOK>(hook.get());
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::lock_guard lock(State().mutex);
    auto& hooks = State().hooks;
    const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const std::shared_ptr<stHook>& h) {
        return reinterpret_cast<HHOOK>(h.get()) == hook;
    });
    if (it == hooks.end())
    {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    for (auto chain = t_RunningChains.rbegin(); chain != t_RunningChains.rend(); ++chain)
    {
        const HookChain& hooks = **chain;
        for (std::size_t i = 0; i < hooks.size(); ++i)
            if (reinterpret_cast<HHOOK>(hooks[i].get()) == hook)
                return CallFrom(hooks, i + 1, code, wParam, lParam);
    }
    return 0;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG message{nullptr, msg, wParam, lParam, GetTickCount(), {0, 0}};
    std::lock_guard lock(State().mutex);
    const auto it = State().queues.find(threadId);
    if (it == State().queues.end())
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    it->second->messages.push_back(message);
    it->second->posted.notify_all();
    return TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (!msg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::shared_ptr<stQueue> queue = t_Queue.Get();
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    MSG found{};
    {
        std::lock_guard lock(State().mutex);
        if (!TakeLocked(*queue, found, hWnd, filterMin, filterMax, remove))
            return FALSE;
    }
    RunHooks(found, remove ? PM_REMOVE : PM_NOREMOVE);
    *msg = found;
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const std::shared_ptr<stQueue> queue = t_Queue.Get();
    MSG found{};
    {
        std::unique_lock lock(State().mutex);
        // A message posted for later wakes nobody: the wait looks again every few milliseconds.
        while (!TakeLocked(*queue, found, hWnd, filterMin, filterMax, true))
            queue->posted.wait_for(lock, std::chrono::milliseconds(10));
    }
    RunHooks(found, PM_REMOVE);
    *msg = found;
    return found.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PostMessageLater(DWORD threadId, HWND window, DWORD delay, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG message{window, msg, wParam, lParam, 0, {0, 0}};
    std::lock_guard lock(State().mutex);
    const auto it = State().queues.find(threadId);
    if (it == State().queues.end())
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    message.time = GetTickCount() + delay;
    it->second->later.emplace_back(message.time, message);
    return TRUE;
}

void DropPostedMessages(HWND window)
{
    if (!window)
        return;
    std::lock_guard lock(State().mutex);
    for (auto& [id, queue] : State().queues)
    {
        std::erase_if(queue->messages, [window](const MSG& m) { return m.hwnd == window; });
        std::erase_if(queue->later, [window](const auto& entry) { return entry.second.hwnd == window; });
    }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG*) { return 0; }
