#include "zdforsw/shell/messagehook.h"

#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/shell/czdforsw.h"

HHOOK g_hGetMessageHook = nullptr;

namespace
{

constexpr UINT kMouseWheel = 522;

// The add-in object as the host knows it; the message's own parameters are not trusted for it.
CZDForSW* FindAddin()
{
    CComPtr<IZDForSW> addin = GetZDForSWAddin(GetSldWorks(nullptr));
    return addin ? static_cast<CZDForSW*>(addin.p) : nullptr;
}

} // namespace

LRESULT GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code < 0 || wParam != PM_REMOVE || !message)
        return CallNextHookEx(g_hGetMessageHook, code, wParam, lParam);
    if (message->message == kMouseWheel)
    {
        CZDForSW* addin = FindAddin();
        const LPARAM wheelL = message->lParam;
        const WPARAM wheelW = message->wParam;
        if (addin)
            addin->OnMouseWheelPre(wheelL, wheelW);
        const LRESULT result = CallNextHookEx(g_hGetMessageHook, code, wParam, lParam);
        if (addin)
            addin->OnMouseWheelPost(wheelL, wheelW);
        return result;
    }
    if (message->message == cRefreshScreenThread::kRefreshMessage)
    {
        if (CZDForSW* addin = FindAddin())
            addin->RefreshActiveView();
        // The thread's own loop and the host's windows never see it.
        message->message = 0;
        message->wParam = 0;
        message->lParam = 0;
    }
    return CallNextHookEx(g_hGetMessageHook, code, wParam, lParam);
}
