#pragma once
// Events, waits, sleeping, the tick count and the interlocked operations.
//
// Events are unnamed (a name fails with ERROR_NOT_SUPPORTED: nothing in the system shares events
// between processes). Waits accept event and thread handles; a thread handle is signalled once
// the thread has ended.
#include "platform/win32/windows.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;

// bManualReset false: the event resets itself when one wait takes it.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL bManualReset, BOOL bInitialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Any: WAIT_OBJECT_0 + the lowest index signalled. All: WAIT_OBJECT_0 once every object is
// signalled at the same moment; each is then taken together. 1 to MAXIMUM_WAIT_OBJECTS handles,
// no handle twice.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

void Sleep(DWORD milliseconds);
// Milliseconds since the system started, wrapping after 49.7 days.
DWORD GetTickCount();

// Sequentially consistent, as on Windows. Each returns the target's value before the operation,
// except Increment and Decrement, which return the new value.
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);
