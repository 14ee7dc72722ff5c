#pragma once
// Threads: creation (optionally suspended), resumption, priorities, exit codes, identifiers.
//
// A thread runs on a std::thread of its own and is never joined: its handle is signalled when it
// ends, and closing the handle leaves the thread running, as on Windows. Priorities are kept and
// answered but do not change scheduling (the system only reads back what it set).
#include "platform/win32/windows.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// stackSize is ignored (the system's default applies). flags: 0 or CREATE_SUSPENDED. *threadId,
// when given, receives the new thread's identifier.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
// Lowers the suspend count; the thread starts when it reaches 0. Returns the count before the
// call, or (DWORD)-1 for a handle that is no thread.
DWORD ResumeThread(HANDLE thread);
int GetThreadPriority(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
// STILL_ACTIVE while the thread runs, then its start routine's result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Unique among the threads of the process for its life; never 0.
DWORD GetCurrentThreadId();
