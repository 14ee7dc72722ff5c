#pragma once
// The progress display of the add-in's long jobs on the user-interface thread: a modeless
// CProcessIfaceDialog shown from the outermost Begin to its End, with the Cancel button shown
// only while the job is cancellable. While the job reports, the display pumps the thread's
// messages: host painting and events run, keyboard and mouse input is dropped, and Escape asks to
// cancel.
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "zdforsw/application/cprocprogressimpl.h"

class CProcessIfaceDialog;

class cZDWDialogProcessInterface : public cProcProgressImpl
{
public:
    explicit cZDWDialogProcessInterface(ISldWorks* application);
    // Destroys a dialog still shown.
    ~cZDWDialogProcessInterface() override;
    cZDWDialogProcessInterface(const cZDWDialogProcessInterface&) = delete;
    cZDWDialogProcessInterface& operator=(const cZDWDialogProcessInterface&) = delete;

    // The dialog while a job runs, else null.
    CProcessIfaceDialog* GetDialog() const { return m_pDialog; }

protected:
    void OnShow() override;
    void OnHide() override;
    void OnShowTitle(const wchar_t* text) override;
    void OnShowMessage(unsigned kind, const wchar_t* text) override;
    void OnSetPercent(float percent) override;
    int OnPollCancel() override;
    void OnPumpMessages() override;
    void OnCancellableChanged(bool cancellable, std::int64_t mode) override;

private:
    // Takes every waiting message: Escape cancels (answer 1 at once), other keys are dropped, the
    // rest dispatched; then the dialog's cancelled flag.
    int CancelPump();

    CComPtr<ISldWorks> m_iSldWorks;
    CProcessIfaceDialog* m_pDialog = nullptr;
    bool m_bCancellable = false;
};

// The percentage text of the bar at position (0 to 20): " 35% completed" at 7.
std::wstring ProgressPercentText(int barPosition);
