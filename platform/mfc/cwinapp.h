#pragma once
// CWinApp: the one application object of the module, with its start and end (InitInstance,
// ExitInstance), its main window (the owner of message boxes) and the handlers of the thread
// messages posted to its thread.
#include "platform/mfc/afxstr.h"
#include "platform/mfc/winthread.h"
#include "platform/win32/windows.h"

#include <functional>
#include <map>

class CWinApp : public CWinThread
{
public:
    using ThreadMessageHandler = std::function<void(WPARAM, LPARAM)>;

    // Becomes the application of AfxGetApp until it is destroyed.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // The entry of the thread-message map for message.
    void AddThreadMessageHandler(UINT message, ThreadMessageHandler handler);
    // Runs the handler of a thread message (hwnd null); FALSE when the message has none.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Takes every message waiting on the calling thread's queue through PreTranslateMessage.
    void PumpWaitingMessages();

    CString m_pszAppName;
    HINSTANCE m_hInstance = nullptr;

private:
    std::map<UINT, ThreadMessageHandler> m_threadMessages;
};

CWinApp* AfxGetApp();
