#pragma once
// CWinThread and AfxBeginThread: worker threads over the Win32 threads of the stand-in. A thread
// whose m_bAutoDelete is set (the default) deletes its CWinThread, and so closes its handle, when
// its procedure returns; the caller must not touch it after starting it then.
#include "platform/win32/windows.h"

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

class CWinThread
{
public:
    CWinThread() = default;
    CWinThread(AFX_THREADPROC procedure, LPVOID parameter) : m_pfnThreadProc(procedure), m_pThreadParams(parameter) {}
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    // Closes the thread handle; the thread itself is not stopped.
    virtual ~CWinThread();

    // Starts the procedure on a new thread; flags 0 or CREATE_SUSPENDED. FALSE when the thread
    // could not be made (or there is no procedure).
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread();
    int GetThreadPriority() const;
    BOOL SetThreadPriority(int priority);
    // Runs when the procedure has returned: deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;

private:
    static DWORD Run(LPVOID self);

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Null when the thread could not be started (the object is then deleted).
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
