/*
 * Calls made on the display end up in public members, which a test reads after the run;
 * cancelAfterPolls is the one it sets beforehand. SetCancellable decides whether Poll counts at
 * all, so polls outside a cancellable stretch bring a cancel no nearer. Nothing is cleared between
 * runs: a fresh object has to be assigned for that.
 */
#pragma once
// A progress display that records what a driver shows: messages, positions and the job brackets,
// and answers Poll with "cancelled" once cancelAfterPolls polls have been made (never when 0).

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"

class cRecordingProgress : public cProcProgressNull
{
public:
    void Begin(bool) override { ++begun; }
    void End() override { ++ended; }
    void SetMessage(unsigned, const wchar_t* format, ...) override
    {
        wchar_t text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vswprintf(text, 512, format, arguments);
        va_end(arguments);
        messages.emplace_back(text);
    }
    void SetPosition(double position) override { positions.push_back(position); }
    // Hands back the former state so that a caller can restore it.
    bool SetCancellable(bool cancellable, int) override
    {
        const bool previous = m_Cancellable;
        m_Cancellable = cancellable;
        return previous;
    }
    int Poll() override
    {
        if (!m_Cancellable)
            return PollNotCancellable;
        // With cancelAfterPolls at 5, four polls continue, and the fifth and all later ones report
        // the cancel. At 0 the count is not even advanced.
        return cancelAfterPolls != 0 && ++polls >= cancelAfterPolls ? PollCancelled : PollContinue;
    }
    // Matches whole messages as they read after formatting, not parts of them.
    bool HasMessage(const std::wstring& text) const
    {
        for (const std::wstring& m : messages)
            if (m == text)
                return true;
        return false;
    }

    int begun = 0;
    int ended = 0;
    unsigned polls = 0;
    unsigned cancelAfterPolls = 0;
    std::vector<std::wstring> messages;
    std::vector<double> positions;

private:
    bool m_Cancellable = false;
};
