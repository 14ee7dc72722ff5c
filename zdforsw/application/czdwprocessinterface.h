#pragma once
// The progress display in the host's own status bar, for jobs the host runs itself (freeform
// rebuilds, template loading): the host's user progress bar from the outermost Begin to its End,
// its title "NN % completed. " followed by the job's title or message, and the host's cancel
// answer while the job is cancellable. Without a host bar it stays silent.
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "zdforsw/application/cprocprogressimpl.h"

#include <string>

class cZDWProcessInterface : public cProcProgressImpl
{
public:
    explicit cZDWProcessInterface(ISldWorks* application);
    // Ends a bar still started.
    ~cZDWProcessInterface() override;
    cZDWProcessInterface(const cZDWProcessInterface&) = delete;
    cZDWProcessInterface& operator=(const cZDWProcessInterface&) = delete;

    bool IsStarted() const { return m_bStarted; }

protected:
    void OnShow() override;
    void OnHide() override;
    void OnShowTitle(const wchar_t* text) override;
    void OnShowMessage(unsigned, const wchar_t* text) override { OnShowTitle(text); }
    void OnSetPercent(float percent) override;
    int OnPollCancel() override;
    void OnCancellableChanged(bool cancellable, std::int64_t) override { m_bCancellable = cancellable; }

private:
    CComPtr<ISldWorks> m_iSldWorks;
    CComPtr<IUserProgressBar> m_iBar;
    std::wstring m_Title;
    bool m_bStarted = false;
    bool m_bCancellable = false;
    std::int32_t m_LastPercent = 0;
};

// The host bar's title at a percentage: "45 % completed. " and the job's title.
std::wstring StatusBarProgressTitle(std::int32_t percent, const std::wstring& title);
