/*
 * Turns a job's progress calls into one stderr line that is overwritten in place. Begin and End
 * nest through m_Depth, and no bar is drawn at depth zero or when stderr is no terminal. Steps
 * split the bar into equal shares, the range scales positions inside a step, and SetPosition joins
 * both into m_Percent for Draw.
 */
#include "tools/cli/cterminalprogress.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include <unistd.h>

#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

constexpr int kBarWidth = 30;

std::string FormatWide(const wchar_t* format, va_list args)
{
    wchar_t text[512];
    // vswprintf fails rather than cuts when the text does not fit, so a title of 512 or more
    // characters becomes empty.
    if (!format || std::vswprintf(text, sizeof text / sizeof text[0], format, args) < 0)
        return {};
    return Utf8FromWide(text);
}

} // namespace

cTerminalProgress::cTerminalProgress() : m_Terminal(isatty(STDERR_FILENO) == 1) {}

cTerminalProgress::~cTerminalProgress() { ClearLine(); }

void cTerminalProgress::Begin(bool reset)
{
    if (reset)
        Reset();
    m_Cancellable = false;
    ++m_Depth;
}

void cTerminalProgress::End()
{
    if (m_Depth > 0 && --m_Depth == 0)
        ClearLine();
    Reset();
}

void cTerminalProgress::Reset()
{
    m_Cancellable = false;
    m_Minimum = 0.0;
    m_Maximum = 100.0;
    m_Steps = 1;
    m_Step = 0;
    m_Percent = 0.0;
}

void cTerminalProgress::SetTitle(const wchar_t* format, ...)
{
    if (!m_Enabled)
        return;
    va_list args;
    va_start(args, format);
    m_Title = FormatWide(format, args);
    va_end(args);
    Draw(true);
}

void cTerminalProgress::SetMessage(unsigned, const wchar_t*, ...) {}

void cTerminalProgress::SetRange(double minimum, double maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
}

void cTerminalProgress::SetPositionAndTitle(double position, const wchar_t* title)
{
    if (m_Enabled && title)
        m_Title = Utf8FromWide(title);
    SetPosition(position);
}

void cTerminalProgress::SetPosition(double position)
{
    position = position < m_Minimum ? m_Minimum : position > m_Maximum ? m_Maximum : position;
    const double share = 100.0 / m_Steps;
    const double span = m_Maximum - m_Minimum;
    // With 4 steps, step 1 and range 0 to 50, position 25 gives 25 + 12.5 = 37.5; an empty range
    // stays at the step's start.
    m_Percent = m_Step * share + (span > 0 ? (position - m_Minimum) * share / span : 0.0);
    Draw(false);
}

bool cTerminalProgress::SetCancellable(bool cancellable, int)
{
    const bool previous = m_Cancellable;
    m_Cancellable = cancellable;
    return previous;
}

void cTerminalProgress::SetStepCount(unsigned n)
{
    // At least 1, since SetPosition divides by it and m_Steps - 1 would wrap in SetStep.
    m_Steps = n < 1 ? 1 : n;
    SetStep(0);
}

void cTerminalProgress::SetStep(unsigned i)
{
    // A step past the end, as from NextStep on the last one, is pinned to the last and leaves
    // m_Percent alone.
    const bool within = i < m_Steps;
    m_Step = within ? i : m_Steps - 1;
    if (within)
        SetPosition(m_Minimum);
}

void cTerminalProgress::Draw(bool force)
{
    if (!m_Terminal || m_Depth == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_Shown && now - m_LastDraw < std::chrono::milliseconds(100))
        return;
    m_LastDraw = now;
    // 37.5 percent gives 11 marks and 19 dots; the precisions only cut, so both strings must hold
    // at least kBarWidth characters.
    const int filled = static_cast<int>(m_Percent * kBarWidth / 100.0 + 0.5);
    std::fprintf(stderr, "\r%s [%.*s%.*s] %3d%%\033[K", m_Title.c_str(), filled, "##############################",
                 kBarWidth - filled, "..............................", static_cast<int>(m_Percent + 0.5));
    std::fflush(stderr);
    m_Shown = true;
}

void cTerminalProgress::ClearLine()
{
    if (m_Shown)
    {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        m_Shown = false;
    }
}
