#include "platform/mfc/cwinapp.h"

#include "platform/mfc/cwnd.h"

#include <atomic>

namespace
{

std::atomic<CWinApp*> g_app{nullptr};

} // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName)
{
    m_bAutoDelete = FALSE;
    g_app.store(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

void CWinApp::AddThreadMessageHandler(UINT message, ThreadMessageHandler handler)
{
    m_threadMessages[message] = std::move(handler);
}

BOOL CWinApp::PreTranslateMessage(MSG* message)
{
    if (message == nullptr || message->hwnd != nullptr)
        return FALSE;
    const auto it = m_threadMessages.find(message->message);
    if (it == m_threadMessages.end())
        return FALSE;
    it->second(message->wParam, message->lParam);
    return TRUE;
}

void CWinApp::PumpWaitingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (!PreTranslateMessage(&message))
            DispatchMessageW(&message);
}

CWinApp* AfxGetApp() { return g_app.load(); }

CWnd* AfxGetMainWnd()
{
    const CWinApp* app = g_app.load();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}
