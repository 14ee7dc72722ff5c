#pragma once

#include <chrono>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"

// The command line's progress reporter: a one-line bar on stderr, redrawn at most ten times a
// second, shown only when stderr is a terminal (otherwise it reports nothing, so output that goes
// to a file or a pipe stays clean). Jobs are never cancelled from here.
class cTerminalProgress : public IProcProgress
{
public:
    cTerminalProgress();
    ~cTerminalProgress() override;

    void Begin(bool reset) override;
    void End() override;
    bool IsRunning() override { return m_Depth > 0; }
    void Reset() override;
    void SetTitle(const wchar_t* format, ...) override;
    void SetMessage(unsigned code, const wchar_t* format, ...) override;
    void SetRange(double minimum, double maximum) override;
    void SetPositionAndTitle(double position, const wchar_t* title) override;
    void SetPosition(double position) override;
    bool SetCancellable(bool cancellable, int mode) override;
    bool IsCancellable() override { return m_Cancellable; }
    int Poll() override { return m_Cancellable ? PollContinue : PollNotCancellable; }
    bool IsCancelled() override { return false; }
    void Pump() override {}
    void SetStepCount(unsigned n) override;
    unsigned GetStepCount() override { return m_Steps; }
    void SetStep(unsigned i) override;
    unsigned GetStep() override { return m_Step; }
    void NextStep() override { SetStep(m_Step + 1); }
    void Refresh() override { Draw(true); }
    void EnableTimedRefresh(unsigned) override {}
    void DisableTimedRefresh() override {}
    void EnableSecondTick(bool) override {}
    void StartClock() override {}
    void Tick() override {}
    void Enable(bool on) override { m_Enabled = on; }

private:
    void Draw(bool force);
    void ClearLine();

    bool m_Terminal;
    bool m_Enabled = true;
    bool m_Cancellable = false;
    bool m_Shown = false;
    int m_Depth = 0;
    double m_Minimum = 0.0;
    double m_Maximum = 100.0;
    unsigned m_Steps = 1;
    unsigned m_Step = 0;
    double m_Percent = 0.0;
    std::string m_Title;
    std::chrono::steady_clock::time_point m_LastDraw;
};
