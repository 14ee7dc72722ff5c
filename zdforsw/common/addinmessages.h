#pragma once
// The add-in's message boxes: titled "ZYLDOR" (never translated), owned by the main window, the
// text already translated by the caller.
#include "platform/win32/windows.h"

// The button pressed.
int ShowAddinMessage(const wchar_t* text, UINT type);
// The same under a title of the caller's (already translated).
int ShowAddinMessage(const wchar_t* text, const wchar_t* title, UINT type);
