/*
 * Ties a Win32 thread to an object that its owner, or with m_bAutoDelete the thread itself,
 * deletes. CreateThread starts Run with the object as argument, Run calls the stored procedure and
 * then Delete, and the destructor closes the handle. AfxBeginThread makes the object and takes it
 * through these steps.
 */
#include "platform/mfc/winthread.h"

CWinThread::~CWinThread()
{
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
}

DWORD CWinThread::Run(LPVOID self)
{
    CWinThread* thread = static_cast<CWinThread*>(self);
    // The result is held in a local because Delete may free the object before the return.
    const UINT code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    thread->Delete();
    return code;
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    // One object starts at most one thread; a second start would overwrite the first handle, which
    // would then never be closed.
    if (m_pfnThreadProc == nullptr || m_hThread != nullptr)
        return FALSE;
    // Made suspended so that the handle and id are stored before the procedure can run (and,
    // with auto-delete, delete the object).
    DWORD id = 0;
    HANDLE handle = ::CreateThread(security, stackSize, &CWinThread::Run, this, CREATE_SUSPENDED, &id);
    if (handle == nullptr)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if ((flags & CREATE_SUSPENDED) == 0)
        ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

int CWinThread::GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }

BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security)
{
    CWinThread* thread = new CWinThread(procedure, parameter);
    // Made suspended whatever the flags say, so that the priority is set before the procedure runs
    // and while the object surely still exists.
    if (!thread->CreateThread(CREATE_SUSPENDED, stackSize, security))
    {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if ((flags & CREATE_SUSPENDED) == 0)
        thread->ResumeThread();
    return thread;
}
