#pragma once
// Module state and the wait cursor. There is one module and no cursor here: AFX_MANAGE_STATE is
// a guard that changes nothing, the resource handle is only kept, and CWaitCursor counts how many
// are alive so that callers can see one is up.
#include "platform/win32/windows.h"

struct AFX_MODULE_STATE
{
};
AFX_MODULE_STATE* AfxGetStaticModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();

class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 zyldorManagedState_(state)

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
HINSTANCE AfxGetInstanceHandle();

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again after a dialog; nothing to do without a screen.
    void Restore() {}
    // How many wait cursors are alive on any thread.
    static int Depth();
};
