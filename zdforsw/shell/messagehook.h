#pragma once
// The get-message hook of the user-interface thread, installed at connection. It sees every
// message the thread takes from its queue; the refresh message and the mouse wheel are handled by
// the add-in's message handling, everything is passed on to the next hook.

#include "platform/win32/messages.h"

// The handle of the installed hook; null until the first connection.
extern HHOOK g_hGetMessageHook;

LRESULT GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam);
