#pragma once
// The session's progress lines, for its user to see long work move: "progress: TITLE | TEXT | ..."
// (the display's title, then its other texts, such as its step and its percentage) as soon as a
// progress display shows something, then whenever what it shows has changed but at most once an
// interval; when it goes, what it last showed if that was not printed yet, then
// "progress: TITLE | closed after N s". A text's line breaks are printed as "\n", its outer blanks
// left out.
#include "platform/mfc/progresswatch.h"

#include <chrono>
#include <map>
#include <mutex>
#include <ostream>

class cProgressPrinter : public IProgressWatch
{
public:
    static constexpr std::chrono::milliseconds kInterval{500};

    cProgressPrinter(std::ostream& out, std::chrono::milliseconds interval = kInterval)
        : m_Out(out), m_Interval(interval)
    {
    }

    void Shown(const void* display, const stProgressView& view) override;
    void Closed(const void* display) override;

private:
    using tClock = std::chrono::steady_clock;
    struct stDisplay
    {
        tClock::time_point opened;
        tClock::time_point printedAt;
        bool printedAny = false;
        stProgressView printed;
        stProgressView latest;

        // Whether the latest view says something not printed yet.
        bool HasNews() const;
    };
    void Print(stDisplay& display, tClock::time_point now);

    std::ostream& m_Out;
    const std::chrono::milliseconds m_Interval;
    std::mutex m_Mutex;
    std::map<const void*, stDisplay> m_Displays;
};
