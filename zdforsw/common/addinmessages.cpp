/*
 * Shows the add-in's message boxes; the shorter overload only supplies the fixed title.
 */
#include "zdforsw/common/addinmessages.h"

#include "platform/mfc/cwnd.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"

int ShowAddinMessage(const wchar_t* text, UINT type) { return ShowAddinMessage(text, L"ZYLDOR", type); }

int ShowAddinMessage(const wchar_t* text, const wchar_t* title, UINT type)
{
    // Switches to this module's MFC state until the function returns, so that AfxGetMainWnd
    // answers for the add-in and not for the host.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWnd* main = AfxGetMainWnd();
    return MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr, text, title, type);
}
