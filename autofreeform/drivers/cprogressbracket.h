#pragma once
// One job on a progress display for the life of the object: Begin (with reset) at construction,
// End at destruction, so every way out of a driver ends the display.

#include "appkernel/core/interfaces/iprocprogress.h"

class cProgressBracket
{
public:
    explicit cProgressBracket(IProcProgress& progress) : m_Progress(progress) { m_Progress.Begin(true); }
    ~cProgressBracket() { m_Progress.End(); }
    cProgressBracket(const cProgressBracket&) = delete;
    cProgressBracket& operator=(const cProgressBracket&) = delete;

private:
    IProcProgress& m_Progress;
};
