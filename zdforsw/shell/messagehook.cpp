#include "zdforsw/shell/messagehook.h"

HHOOK g_hGetMessageHook = nullptr;

LRESULT GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_hGetMessageHook, code, wParam, lParam);
}
