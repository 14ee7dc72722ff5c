#pragma once
// The keyboard's live key state: GetAsyncKeyState answers a negative value while the virtual key is
// held, as on Windows. The stand-in has no keyboard of its own; the host's scripts and tests hold
// keys down with SetAsyncKeyDown (one state for the process, safe to read from any thread).
#include "platform/win32/windows.h"

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

SHORT GetAsyncKeyState(int virtualKey);
// Keys outside 0 to 255 are ignored.
void SetAsyncKeyDown(int virtualKey, bool down);
