#pragma once
// Mouse capture: the window that gets every mouse event while a drag is under way.
//
// One capture for the process (the stand-in has a single input thread). SetCapture answers the
// window that held the capture before, or null; ReleaseCapture ends it whoever holds it and answers
// TRUE even when there was none, as on Windows.
#include "platform/win32/windows.h"

struct HWND__;
using HWND = HWND__*;

HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
