#pragma once
// The bookkeeping behind every progress display: nested jobs, a range within the current one of
// equal steps, the overall percentage, the cancel state and the timed refresh. It shows nothing
// itself; a display derives from it and overrides the hooks, all of which do nothing here.
//
// percent = step x (100 / steps) + (position - minimum) x (100 / steps) / (maximum - minimum),
// with the position held inside the range; a range of no width gives the start of the step.
// Titles and positions are plain text (a title given with a position is never read as a format).
// Only the user-interface thread may use it.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"

class cProcProgressImpl : public IProcProgress
{
public:
    static constexpr std::size_t kTitleChars = 511;
    static constexpr std::size_t kMessageChars = 32767;
    static constexpr int kCancellableMode = 1;
    static constexpr int kNotCancellableMode = 3;

    cProcProgressImpl();
    ~cProcProgressImpl() override = default;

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
    bool IsCancellable() override { return m_bCancellable; }
    int Poll() override;
    bool IsCancelled() override { return Poll() == PollCancelled; }
    void Pump() override { OnPumpMessages(); }
    void SetStepCount(unsigned n) override;
    unsigned GetStepCount() override { return m_StepCount; }
    void SetStep(unsigned i) override;
    unsigned GetStep() override { return m_Step; }
    void NextStep() override { SetStep(m_Step + 1); }
    void Refresh() override { OnRefresh(); }
    void EnableTimedRefresh(unsigned intervalMilliseconds) override;
    void DisableTimedRefresh() override;
    // On: every SetPosition ticks the second clock first.
    void EnableSecondTick(bool on) override { m_bTickOnPosition = on; }
    void StartClock() override;
    void Tick() override;
    void Enable(bool on) override { m_bEnabled = on; }

    double GetPercent() const { return m_Percent; }
    int GetDepth() const { return m_Depth; }
    std::int64_t GetCancelMode() const { return m_CancelMode; }

protected:
    // The display hooks.
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnShowTitle(const wchar_t*) {}
    virtual void OnShowMessage(unsigned, const wchar_t*) {}
    virtual void OnSetPercent(float) {}
    // At most once a second, from Tick.
    virtual void OnSecond() {}
    virtual void OnRefresh() {}
    // 1 when the user asked to cancel, else 0; asked only while the job is cancellable.
    virtual int OnPollCancel() { return PollContinue; }
    virtual void OnPumpMessages() {}
    virtual void OnCancellableChanged(bool, std::int64_t) {}

    // Milliseconds on the process's refresh clock.
    static std::int64_t RefreshClock();

private:
    // True (and the time noted) when the timed refresh is on and its interval has passed.
    bool TimedRefreshDue();
    void ShowTitle(const std::wstring& title);

    std::int32_t m_Depth = 0;
    bool m_bEnabled = true;
    bool m_bTimedRefresh = false;
    bool m_bCancellable = false;
    bool m_bTickOnPosition = false;
    std::int64_t m_ClockStart;
    std::int64_t m_LastTick = 0;
    std::int64_t m_RefreshInterval = 100;
    std::int64_t m_CancelMode = kNotCancellableMode;
    std::int64_t m_LastRefresh = 0;
    std::uint32_t m_StepCount = 1;
    std::uint32_t m_Step = 0;
    double m_PercentPerStep = 100.0;
    double m_Percent = 0.0;
    double m_RangeMinimum = 0.0;
    double m_RangeMaximum = 100.0;
    float m_InverseRange = 0.01f;
};

// The printf-style wide format with its arguments, cut to at most maxChars characters; empty when
// the format cannot be applied.
std::wstring FormatProgressText(std::size_t maxChars, const wchar_t* format, va_list args);
