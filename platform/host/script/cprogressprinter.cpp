/*
 * Writes progress lines to a stream at a limited rate, with one entry per display address. Shown
 * stores the newest view and prints it if the interval allows; a view held back stays in the entry
 * until a later Shown replaces it or Closed prints it. One mutex guards the entries and the
 * printing, so calls from several threads do not mix their lines.
 */
#include "platform/host/script/cprogressprinter.h"

#include "platform/win32/textconvert.h"

#include <cstdio>

namespace
{

std::string OneLine(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t");
    const std::size_t last = text.find_last_not_of(L" \t");
    std::string line;
    // Empty or blank text ends here, before npos could enter the length computed below.
    if (first == std::wstring::npos)
        return line;
    for (char c : WideToUtf8(text.substr(first, last - first + 1)))
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    return line;
}

std::string Line(const stProgressView& view)
{
    std::string line = "progress: " + OneLine(view.title);
    for (const std::wstring& text : view.texts)
        line += " | " + OneLine(text);
    return line;
}

bool ShowsNothing(const stProgressView& view)
{
    if (!OneLine(view.title).empty())
        return false;
    for (const std::wstring& text : view.texts)
        if (!OneLine(text).empty())
            return false;
    return true;
}

} // namespace

bool cProgressPrinter::stDisplay::HasNews() const
{
    return !ShowsNothing(latest) && !(printedAny && latest == printed);
}

void cProgressPrinter::Print(stDisplay& display, tClock::time_point now)
{
    m_Out << Line(display.latest) << "\n";
    m_Out.flush();
    display.printed = display.latest;
    display.printedAt = now;
    display.printedAny = true;
}

void cProgressPrinter::Shown(const void* display, const stProgressView& view)
{
    const tClock::time_point now = tClock::now();
    std::lock_guard lock(m_Mutex);
    auto [it, opened] = m_Displays.try_emplace(display);
    stDisplay& shown = it->second;
    if (opened)
        shown.opened = now;
    shown.latest = view;
    if (!shown.HasNews())
        return;
    // With an interval of 500 ms, differing views at 0, 200 and 600 ms print the first and the
    // third; the second is only stored.
    if (!shown.printedAny || now - shown.printedAt >= m_Interval)
        Print(shown, now);
}

void cProgressPrinter::Closed(const void* display)
{
    const tClock::time_point now = tClock::now();
    std::lock_guard lock(m_Mutex);
    const auto it = m_Displays.find(display);
    if (it == m_Displays.end())
        return;
    stDisplay& shown = it->second;
    // The interval is ignored here, as no later call would print the final view.
    if (shown.HasNews())
        Print(shown, now);
    if (shown.printedAny)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", std::chrono::duration<double>(now - shown.opened).count());
        m_Out << "progress: " << OneLine(shown.printed.title) << " | closed after " << seconds << " s\n";
        m_Out.flush();
    }
    // Erasing lets a new display at the same address start afresh, with its own opening time.
    m_Displays.erase(it);
}
