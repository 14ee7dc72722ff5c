/*
 * Shows a job's progress in a modeless dialog and learns from it whether the user cancelled. The
 * job holds the user-interface thread, so the hooks that change the title, message or bar also run
 * CancelPump, which lets the window repaint and take the Cancel press. That press stays in the
 * dialog's flag, which OnPollCancel reads after pumping. m_pDialog is null while no dialog is
 * open, and the hooks that write to it then return at once.
 */
#include "zdforsw/application/czdwdialogprocessinterface.h"

#include <algorithm>
#include <cwchar>

#include "appservices/localisedformat.h"
#include "platform/mfc/modulestate.h"
#include "platform/win32/messages.h"
#include "platform/win32/shell.h"
#include "zdforsw/application/cprocessifacedialog.h"

namespace
{

constexpr int kCancelButton = 2;

// Keyboard and mouse input that the pump drops while a job runs.
bool IsDroppedInput(UINT message)
{
    static constexpr UINT kDropped[] = {
        WM_CONTEXTMENU,   WM_MOUSEMOVE,       WM_LBUTTONDOWN,   WM_LBUTTONUP,
        WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,     WM_RBUTTONUP,     WM_RBUTTONDBLCLK,
        WM_MBUTTONDOWN,   WM_MBUTTONDBLCLK,   WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK,
        WM_NCRBUTTONDOWN, WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK,
    };
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return true;
    return std::find(std::begin(kDropped), std::end(kDropped), message) != std::end(kDropped);
}

} // namespace

std::wstring ProgressPercentText(int barPosition)
{
    wchar_t text[64] = {};
    // The bar has 20 steps, so one is worth 5 percent and the factor must change with kBarSteps:
    // position 7 gives 35.
    std::swprintf(text, sizeof text / sizeof text[0], LocaliseFormat(L"%3d%% completed"), barPosition * 5);
    return text;
}

cZDWDialogProcessInterface::cZDWDialogProcessInterface(ISldWorks* application) : m_iSldWorks(application) {}

cZDWDialogProcessInterface::~cZDWDialogProcessInterface() { OnHide(); }

void cZDWDialogProcessInterface::OnShow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_pDialog)
        return;
    CWnd* parent = AfxGetMainWnd();
    auto* dialog = new CProcessIfaceDialog(parent);
    // m_pDialog is set only once Create has succeeded; after a failure the job runs on without a
    // display.
    if (!dialog->Create(CProcessIfaceDialog::kTemplate, parent))
    {
        delete dialog;
        return;
    }
    m_pDialog = dialog;
    if (CWnd* cancel = m_pDialog->GetDlgItem(kCancelButton))
        cancel->ShowWindow(m_bCancellable ? SW_SHOW : SW_HIDE);
    m_pDialog->ShowWindow(SW_SHOW);
    m_pDialog->CenterWindow();
}

void cZDWDialogProcessInterface::OnHide()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!m_pDialog)
        return;
    CProcessIfaceDialog* dialog = m_pDialog;
    // Cleared first because the dialog deletes itself during DestroyWindow, and a hook reached
    // meanwhile must find null.
    m_pDialog = nullptr;
    dialog->DestroyWindow();
}

void cZDWDialogProcessInterface::OnShowTitle(const wchar_t* text)
{
    if (!m_pDialog)
        return;
    m_pDialog->SetWindowText(text);
    CancelPump();
}

void cZDWDialogProcessInterface::OnShowMessage(unsigned, const wchar_t* text)
{
    if (!m_pDialog)
        return;
    m_pDialog->SetDlgItemText(CProcessIfaceDialog::kMessageLine, text);
    CancelPump();
}

void cZDWDialogProcessInterface::OnSetPercent(float percent)
{
    if (!m_pDialog)
        return;
    const int value = std::clamp(static_cast<int>(percent), 0, 100);
    // Rounded down to a whole step: 37.9 percent becomes 37, then 37 x 20 / 100 = 7, shown as 35.
    const int position = value * CProcessIfaceDialog::kBarSteps / 100;
    // Calls that do not move the bar skip the pump too, which keeps frequent position updates
    // cheap.
    if (m_pDialog->Bar().GetPos() == position)
        return;
    m_pDialog->SetDlgItemText(CProcessIfaceDialog::kPercentText, ProgressPercentText(position).c_str());
    m_pDialog->Bar().SetPos(position);
    CancelPump();
}

int cZDWDialogProcessInterface::OnPollCancel() { return m_pDialog ? CancelPump() : PollContinue; }

int cZDWDialogProcessInterface::CancelPump()
{
    MSG message;
    // The pointer is tested on each turn because a dispatched message may lead to OnHide.
    while (m_pDialog && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (IsDialogMessageW(m_pDialog->GetSafeHwnd(), &message))
            continue;
        // Key presses the dialog did not take: Escape cancels, the others are dropped so that no
        // other window acts on them during the job.
        if (message.message == WM_KEYDOWN)
        {
            if (message.wParam == VK_ESCAPE)
            {
                m_pDialog->OnCancel();
                return PollCancelled;
            }
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The flag is not cleared by reading, so later polls of the same dialog report the cancel
    // again.
    return m_pDialog && m_pDialog->IsCancelled() ? PollCancelled : PollContinue;
}

void cZDWDialogProcessInterface::OnPumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        // The Cancel button's press: the next poll finds the dialog cancelled.
        if (m_pDialog && IsDialogMessageW(m_pDialog->GetSafeHwnd(), &message))
            continue;
        // Tested after the dialog has had its turn, so Cancel still gets its click.
        if (IsDroppedInput(message.message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // One timer or paint message ends the call, since a window that keeps producing them could
        // otherwise hold the job in this loop.
        if (message.message == WM_TIMER || message.message == WM_PAINT)
            return;
    }
}

void cZDWDialogProcessInterface::OnCancellableChanged(bool cancellable, std::int64_t)
{
    // Remembered even without a dialog, so that OnShow can give the button its right state.
    m_bCancellable = cancellable;
    if (m_pDialog)
        if (CWnd* cancel = m_pDialog->GetDlgItem(kCancelButton))
            cancel->ShowWindow(cancellable ? SW_SHOW : SW_HIDE);
}
