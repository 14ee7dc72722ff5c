#include "platform/mfc/modulestate.h"

#include "platform/mfc/cwinapp.h"

#include <atomic>

namespace
{

AFX_MODULE_STATE g_moduleState;
std::atomic<HINSTANCE> g_resources{nullptr};
std::atomic<int> g_waitCursors{0};

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_moduleState; }

AFX_MODULE_STATE* AfxGetAppModuleState() { return &g_moduleState; }

HINSTANCE AfxGetResourceHandle()
{
    const HINSTANCE resources = g_resources.load();
    return resources != nullptr ? resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources) { g_resources.store(resources); }

HINSTANCE AfxGetInstanceHandle()
{
    const CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_hInstance : nullptr;
}

CWaitCursor::CWaitCursor() { ++g_waitCursors; }

CWaitCursor::~CWaitCursor() { --g_waitCursors; }

int CWaitCursor::Depth() { return g_waitCursors.load(); }
