#pragma once
// Per-thread message queues and WH_GETMESSAGE hooks.
//
// A thread gets its queue the first time it calls PeekMessageW, GetMessageW or
// SetWindowsHookExW for itself; until then PostThreadMessageW to it fails with
// ERROR_INVALID_THREAD_ID, as on Windows. Messages are delivered in the order posted.
//
// Hooks: a WH_GETMESSAGE hook installed for a thread (or with thread id 0, for every thread of the
// process) sees each message that GetMessageW or PeekMessageW is about to return on that thread,
// the newest hook first, with wParam PM_REMOVE or PM_NOREMOVE and lParam the MSG, which it may
// change; CallNextHookEx passes it on. A peek without PM_REMOVE shows the message again on the
// next peek, so its hooks see it again. Hook procedures run on the queue's thread with no lock held.
//
// There are no window procedures here: DispatchMessageW of a thread message (hwnd null) does
// nothing and returns 0, as on Windows, and TranslateMessage posts no character messages (it
// answers FALSE).
#include "platform/win32/windows.h"

#include <cstdint>

struct HWND__;
using HWND = HWND__*;
struct HHOOK__;
using HHOOK = HHOOK__*;
using HINSTANCE = struct HINSTANCE__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef ZYLDOR_WIN32_POINT_DEFINED
#define ZYLDOR_WIN32_POINT_DEFINED
struct POINT
{
    LONG x;
    LONG y;
};
#endif

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // GetTickCount() when posted
    POINT pt;
};
using LPMSG = MSG*;

// Message numbers the system posts, filters or answers.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_COMMAND = 0x0111; // wParam: the control's id
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
constexpr WPARAM VK_ESCAPE = 0x1B;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr int WH_GETMESSAGE = 3;
constexpr int HC_ACTION = 0;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_HOOK_NEEDS_HMOD = 1428;

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Only WH_GETMESSAGE. module is ignored; threadId 0 hooks every thread of the process.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook after `hook` in the chain that is running on this thread; 0 past the last one.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Queues a message for a thread (hwnd of the message null).
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// hWnd null: every message of the thread; (HWND)-1: only thread messages; else that window's.
// A range of 0 to 0 takes every message number. TRUE when a message was found.
BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits for a message and removes it: FALSE for WM_QUIT, else TRUE.
BOOL GetMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
// The stand-in's way for input that a scripted user gives later (a button clicked once a job has
// run a while): the message, for that window, joins the thread's queue when delay milliseconds
// have passed.
BOOL PostMessageLater(DWORD threadId, HWND window, DWORD delay, UINT msg, WPARAM wParam, LPARAM lParam);
// Drops the messages of a window that goes, queued or posted for later.
void DropPostedMessages(HWND window);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
