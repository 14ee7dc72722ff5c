#pragma once
// Progress and cancellation of long operations: a nested job bracket, title and message, a
// position within a range, a division into equal steps, a cancel poll and timed refresh.
// Poll answers 0 to go on, 1 when the user asked to cancel and 3 while the job is not
// cancellable. An operation given no reporter reports to a cProcProgressNull and so is never
// cancelled.

class IProcProgress
{
public:
    static constexpr int PollContinue = 0;
    static constexpr int PollCancelled = 1;
    static constexpr int PollNotCancellable = 3;

    IProcProgress() = default;
    virtual ~IProcProgress() = default;

    // Opens a job (jobs nest); reset restarts range, steps and clock. A new job is not cancellable.
    virtual void Begin(bool reset) = 0;
    // Polls, closes the innermost job, then resets range and steps at every level.
    virtual void End() = 0;
    virtual bool IsRunning() = 0;
    virtual void Reset() = 0;
    // printf-style wide format; at most 512 characters are shown.
    virtual void SetTitle(const wchar_t* format, ...) = 0;
    // printf-style wide format; at most 32768 characters are shown.
    virtual void SetMessage(unsigned code, const wchar_t* format, ...) = 0;
    virtual void SetRange(double minimum, double maximum) = 0;
    // The title is shown as it stands, not as a format.
    virtual void SetPositionAndTitle(double position, const wchar_t* title) = 0;
    virtual void SetPosition(double position) = 0;
    // Answers the previous cancellable flag.
    virtual bool SetCancellable(bool cancellable, int mode) = 0;
    virtual bool IsCancellable() = 0;
    virtual int Poll() = 0;
    virtual bool IsCancelled() = 0;
    virtual void Pump() = 0;
    // max(n, 1) steps, then SetStep(0).
    virtual void SetStepCount(unsigned n) = 0;
    virtual unsigned GetStepCount() = 0;
    // Clamped to the last step; within range it moves to the start of that step.
    virtual void SetStep(unsigned i) = 0;
    virtual unsigned GetStep() = 0;
    virtual void NextStep() = 0;
    virtual void Refresh() = 0;
    virtual void EnableTimedRefresh(unsigned intervalMilliseconds) = 0;
    virtual void DisableTimedRefresh() = 0;
    virtual void EnableSecondTick(bool on) = 0;
    virtual void StartClock() = 0;
    virtual void Tick() = 0;
    // Titles and messages are shown only while enabled.
    virtual void Enable(bool on) = 0;

protected:
    IProcProgress(const IProcProgress&) = default;
    IProcProgress& operator=(const IProcProgress&) = default;
};

// The reporter that reports nothing: always running, never cancelled, one step, at step 1.
class cProcProgressNull : public IProcProgress
{
public:
    cProcProgressNull() = default;
    cProcProgressNull(const cProcProgressNull&) = default;
    cProcProgressNull& operator=(const cProcProgressNull&) = default;
    ~cProcProgressNull() override = default;

    void Begin(bool) override {}
    void End() override {}
    bool IsRunning() override { return true; }
    void Reset() override {}
    void SetTitle(const wchar_t*, ...) override {}
    void SetMessage(unsigned, const wchar_t*, ...) override {}
    void SetRange(double, double) override {}
    void SetPositionAndTitle(double, const wchar_t*) override {}
    void SetPosition(double) override {}
    bool SetCancellable(bool, int) override { return false; }
    bool IsCancellable() override { return false; }
    int Poll() override { return PollContinue; }
    bool IsCancelled() override { return false; }
    void Pump() override {}
    void SetStepCount(unsigned) override {}
    unsigned GetStepCount() override { return 1; }
    void SetStep(unsigned) override {}
    unsigned GetStep() override { return 1; }
    void NextStep() override {}
    void Refresh() override {}
    void EnableTimedRefresh(unsigned) override {}
    void DisableTimedRefresh() override {}
    void EnableSecondTick(bool) override {}
    void StartClock() override {}
    void Tick() override {}
    void Enable(bool) override {}

    virtual float GetPercent() { return 100.0f; }

    // A process-wide null reporter, the default where no reporter is given.
    static cProcProgressNull& Default()
    {
        static cProcProgressNull reporter;
        return reporter;
    }
};

// The given reporter, or the null reporter when there is none.
inline IProcProgress& ProgressOrNull(IProcProgress* progress)
{
    return progress ? *progress : cProcProgressNull::Default();
}
