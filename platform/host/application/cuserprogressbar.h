#pragma once
// The application's progress bar. It records what it showed; a test or a script may have it
// answer "cancel" from a given update on, as a user pressing Escape would. A script answer meant
// for a modeless prompt, next in the queue when a run starts, cancels that run once it has gone
// on for the answer's delay. While running it is a progress display to the progress watch: its
// title, and the percentage of its range once a position is given.
#include "platform/host/application/isldworks.h"
#include "platform/host/core/thostobject.h"

#include <chrono>
#include <optional>
#include <string>

class cUserProgressBar final : public tHostObject<IUserProgressBar>
{
public:
    // Updates from the n-th (counting from 1) of each run answer swUpdateProgressCancel; 0 never.
    void CancelFromUpdate(unsigned n) { m_CancelFrom = n; }
    bool Running() const { return m_Running; }
    long Position() const { return m_Position; }
    const std::wstring& Title() const { return m_Title; }

    HRESULT Start(long lower, long upper, BSTR title, VARIANT_BOOL* retval) override;
    HRESULT UpdateProgress(long position, long* status) override;
    HRESULT UpdateTitle(BSTR title, VARIANT_BOOL* retval) override;
    HRESULT End() override;

private:
    void Report() const;

    bool m_Running = false;
    bool m_Positioned = false;
    long m_Lower = 0;
    long m_Upper = 100;
    long m_Position = 0;
    unsigned m_Updates = 0;
    unsigned m_CancelFrom = 0;
    std::optional<std::chrono::steady_clock::time_point> m_CancelAt;
    std::wstring m_Title;
};
