#pragma once
// A progress reporter on the host's status-bar progress bar, for work that runs inside a host
// call (a rebuild), where no dialog may open. Begin starts the bar, titles go to its text, the
// position within the range goes to its 0 to 100 scale, and End (or destruction) ends it. It never
// cancels; what else a reporter offers (steps, ticks, timed refresh) it answers as the null one.

#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"

class cZDWProcessInterface final : public cProcProgressNull
{
public:
    static constexpr int kTitleLength = 512;

    explicit cZDWProcessInterface(ISldWorks* application);
    ~cZDWProcessInterface() override;
    cZDWProcessInterface(const cZDWProcessInterface&) = delete;
    cZDWProcessInterface& operator=(const cZDWProcessInterface&) = delete;

    void Begin(bool reset) override;
    void End() override;
    bool IsRunning() override { return m_Running; }
    // At most kTitleLength - 1 characters are shown (a title cut short when it is longer).
    void SetTitle(const wchar_t* format, ...) override;
    void SetRange(double minimum, double maximum) override;
    void SetPosition(double position) override;

private:
    CComPtr<IUserProgressBar> m_Bar;
    bool m_Running = false;
    double m_Minimum = 0.0;
    double m_Maximum = 100.0;
};
