/*
 * Turns a job's calls into title, message and percentage events for the display hooks. Begin and
 * End keep a nesting depth, so nested jobs share one display that the outermost pair shows and
 * hides. SetStepCount, SetStep and SetRange place the job on the 0 to 100 scale, and SetPosition
 * computes the percentage from them. The timed refresh is checked only in SetMessage, SetPosition
 * and Poll, so it depends on the job making such calls.
 */
#include "zdforsw/application/cprocprogressimpl.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <cwchar>
#include <vector>

std::wstring FormatProgressText(std::size_t maxChars, const wchar_t* format, va_list args)
{
    if (!format)
        return {};
    std::vector<wchar_t> buffer(maxChars + 1, L'\0');
    // A text longer than the buffer makes vswprintf fail with what fitted written: that is the cut
    // text. A format error leaves what was written before it, so the text is then dropped.
    const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
    // Forced so that wcslen stays inside the buffer even after a failed call.
    buffer[maxChars] = L'\0';
    const std::size_t length = std::wcslen(buffer.data());
    // With maxChars 511, a failure that left 511 characters is a cut text and is kept; one that
    // left 20 gives an empty result.
    if (written < 0 && length < maxChars)
        return {};
    return std::wstring(buffer.data(), length);
}

cProcProgressImpl::cProcProgressImpl() : m_ClockStart(static_cast<std::int64_t>(std::time(nullptr)))
{
    // During construction this reaches the empty hook of this class, not a display's override.
    OnCancellableChanged(false, kNotCancellableMode);
    SetStep(0);
}

std::int64_t cProcProgressImpl::RefreshClock()
{
    // Set by the first call in the process and shared by all objects; a steady clock does not jump
    // when the system time is changed.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

bool cProcProgressImpl::TimedRefreshDue()
{
    if (!m_bTimedRefresh)
        return false;
    const std::int64_t now = RefreshClock();
    // The interval must be exceeded: at 100, a refresh noted at 1000 is due again from 1101.
    if (now - m_LastRefresh <= m_RefreshInterval)
        return false;
    m_LastRefresh = now;
    return true;
}

void cProcProgressImpl::Begin(bool reset)
{
    // A nested Begin only raises the depth and leaves the outer job's range, steps and cancel
    // state alone.
    if (!IsRunning())
    {
        OnShow();
        if (reset)
        {
            Reset();
            StartClock();
        }
        SetCancellable(false, kNotCancellableMode);
    }
    ++m_Depth;
}

void cProcProgressImpl::End()
{
    // An End without its Begin changes nothing.
    if (!IsRunning())
        return;
    Poll();
    --m_Depth;
    if (!IsRunning())
        OnHide();
    // This also runs when an inner job ends, so an outer job that goes on has to set its range,
    // steps, cancel state and timed refresh again.
    Reset();
    SetStepCount(1);
    DisableTimedRefresh();
}

void cProcProgressImpl::Reset()
{
    m_LastRefresh = 0;
    SetCancellable(false, kNotCancellableMode);
    SetRange(0.0, 100.0);
    SetStepCount(1);
}

void cProcProgressImpl::ShowTitle(const std::wstring& title) { OnShowTitle(title.c_str()); }

void cProcProgressImpl::SetTitle(const wchar_t* format, ...)
{
    if (!m_bEnabled)
        return;
    va_list args;
    va_start(args, format);
    const std::wstring title = FormatProgressText(kTitleChars, format, args);
    va_end(args);
    ShowTitle(title);
}

void cProcProgressImpl::SetMessage(unsigned code, const wchar_t* format, ...)
{
    if (!m_bEnabled)
        return;
    if (TimedRefreshDue())
        OnRefresh();
    va_list args;
    va_start(args, format);
    std::wstring message;
    // Caught here so that va_end is reached and a text that cannot be built becomes an empty
    // message instead of ending the job.
    try
    {
        message = FormatProgressText(kMessageChars, format, args);
    }
    catch (...)
    {
        message.clear();
    }
    va_end(args);
    try
    {
        OnShowMessage(code, message.c_str());
    }
    catch (...)
    {
        OnShowMessage(code, L"");
    }
}

void cProcProgressImpl::SetRange(double minimum, double maximum)
{
    m_RangeMinimum = minimum;
    m_RangeMaximum = maximum;
    const float inverse = static_cast<float>(1.0 / (maximum - minimum));
    // A range of no width (or of no finite width) shows the start of the step.
    m_InverseRange = std::isfinite(inverse) ? inverse : 0.0f;
}

void cProcProgressImpl::SetPositionAndTitle(double position, const wchar_t* title)
{
    // While disabled the title is dropped, but the position below still moves.
    if (m_bEnabled)
        ShowTitle(std::wstring(title ? title : L"").substr(0, kTitleChars));
    SetPosition(position);
}

void cProcProgressImpl::SetPosition(double position)
{
    if (m_bTickOnPosition)
        Tick();
    if (position > m_RangeMaximum)
        position = m_RangeMaximum;
    if (position < m_RangeMinimum)
        position = m_RangeMinimum;
    // With 4 steps, step 1 and a range of 0 to 200, position 50 gives 1 x 25 + 50 x 25 x 0.005 =
    // 31.25.
    const double percent = m_Step * m_PercentPerStep +
                           (position - m_RangeMinimum) * m_PercentPerStep * static_cast<double>(m_InverseRange);
    // A NaN position passes both comparisons above and ends here as the start of the step.
    m_Percent = std::isfinite(percent) ? percent : m_Step * m_PercentPerStep;
    if (TimedRefreshDue())
        OnRefresh();
    OnSetPercent(static_cast<float>(m_Percent));
}

bool cProcProgressImpl::SetCancellable(bool cancellable, int mode)
{
    const bool previous = m_bCancellable;
    m_CancelMode = mode;
    m_bCancellable = cancellable;
    OnCancellableChanged(cancellable, mode);
    return previous;
}

int cProcProgressImpl::Poll()
{
    if (TimedRefreshDue())
        Refresh();
    if (!m_bCancellable)
        return PollNotCancellable;
    return OnPollCancel();
}

void cProcProgressImpl::SetStepCount(unsigned n)
{
    // At least 1, which keeps the division below and m_StepCount - 1 in SetStep valid.
    m_StepCount = n > 1 ? n : 1;
    m_PercentPerStep = 100.0 / m_StepCount;
    SetStep(0);
}

void cProcProgressImpl::SetStep(unsigned i)
{
    // Past the end the last step is kept and the shown position does not move: with 4 steps,
    // NextStep from step 3 stays at 3.
    if (i > m_StepCount - 1)
    {
        m_Step = m_StepCount - 1;
        return;
    }
    m_Step = i;
    SetPosition(m_RangeMinimum);
}

void cProcProgressImpl::EnableTimedRefresh(unsigned intervalMilliseconds)
{
    m_bTimedRefresh = true;
    m_RefreshInterval = intervalMilliseconds;
}

void cProcProgressImpl::DisableTimedRefresh()
{
    m_bTimedRefresh = false;
    m_LastRefresh = 0;
    m_RefreshInterval = 100;
}

void cProcProgressImpl::StartClock() { m_ClockStart = static_cast<std::int64_t>(std::time(nullptr)); }

void cProcProgressImpl::Tick()
{
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // Compared for equality, so a clock that was set back also counts as a new second.
    if (now == m_LastTick)
        return;
    m_LastTick = now;
    OnSecond();
}
