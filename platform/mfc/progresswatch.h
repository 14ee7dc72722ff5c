#pragma once
// Whoever watches the progress displays as a user watches the screen (a script's session prints
// them): each display reports what it shows whenever that changes while it is up (its title and
// its texts), and once more when it goes. A modeless dialog and the host's progress bar are
// displays; they are known by their address. Nothing is reported while no watch is set.

#include <string>
#include <vector>

struct stProgressView
{
    std::wstring title;
    // The display's shown texts besides its title, in order: a step's message, a percentage.
    std::vector<std::wstring> texts;
    bool operator==(const stProgressView&) const = default;
};

class IProgressWatch
{
public:
    virtual ~IProgressWatch() = default;
    virtual void Shown(const void* display, const stProgressView& view) = 0;
    virtual void Closed(const void* display) = 0;
};

// The watch the displays report to (none at first; not owned).
void SetProgressWatch(IProgressWatch* watch);
IProgressWatch* GetProgressWatch();
void ReportProgressShown(const void* display, const stProgressView& view);
void ReportProgressClosed(const void* display);
