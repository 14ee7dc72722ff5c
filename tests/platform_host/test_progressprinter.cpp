// The session's progress lines: what each display shows, each change no sooner than the interval
// after the line before, what it showed last and how long it was open when it goes; and the host's
// progress bar as one such display.
#include "platform/host/application/cuserprogressbar.h"
#include "platform/host/script/cprogressprinter.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace
{

// The lines with the seconds left out.
std::string Lines(const std::ostringstream& out)
{
    // The open time differs from run to run, so it is replaced before comparing. The pattern
    // demands exactly two decimals, so a closing line in another form stays as it is and fails the
    // comparison.
    return std::regex_replace(out.str(), std::regex("closed after [0-9]+\\.[0-9]{2} s"), "closed after N s");
}

TEST(ProgressPrinter, AnIntervalBoundsTheLinesAndWhatWasShownLastIsPrintedOnClosing)
{
    struct stCase
    {
        const char* what;
        std::chrono::milliseconds interval;
        const char* expected;
    };
    // At interval 0 each change gets its line. At one hour the first line goes out at once, Step 1
    // and 35% are held back and replaced, and closing prints the last state, Step 2, before the
    // closing line.
    const stCase cases[] = {
        {"every change", std::chrono::milliseconds(0),
         "progress: Loading\nprogress: Loading | Step 1\nprogress: Loading | Step 1 | 35%\n"
         "progress: Loading | Step 2\\n of 2\nprogress: Loading | closed after N s\n"},
        {"an hour apart", std::chrono::hours(1),
         "progress: Loading\nprogress: Loading | Step 2\\n of 2\nprogress: Loading | closed after N s\n"},
    };
    for (const stCase& c : cases)
    {
        std::ostringstream out;
        cProgressPrinter printer(out, c.interval);
        // The two elements serve as distinct addresses; the printer tells displays apart by
        // pointer.
        const int displays[2] = {};
        const void* dialog = &displays[0];
        const void* blank = &displays[1];
        printer.Shown(dialog, {L"", {}});
        // An empty title with a text of blanks gives no line, and closing this display gives none
        // either.
        printer.Shown(blank, {L"", {L"  "}});
        printer.Shown(dialog, {L"Loading", {}});
        // The same content again is no change and prints nothing, even at interval 0.
        printer.Shown(dialog, {L"Loading", {}});
        printer.Shown(dialog, {L"Loading", {L"Step 1"}});
        printer.Shown(dialog, {L"Loading", {L"Step 1", L" 35% "}});
        // The blanks around 35% are trimmed, and a line break inside a text is printed as a
        // backslash and an n, so a state stays on one line.
        printer.Shown(dialog, {L"Loading", {L"Step 2\r\n of 2"}});
        printer.Closed(blank);
        printer.Closed(dialog);
        // A display already closed prints no second closing line.
        printer.Closed(dialog);
        EXPECT_EQ(Lines(out), c.expected) << c.what;
    }
}

TEST(ProgressPrinter, TheHostsBarShowsItsTitleAndThePercentageOfItsRange)
{
    std::ostringstream out;
    cProgressPrinter printer(out, std::chrono::milliseconds(0));
    SetProgressWatch(&printer);
    CComPtr<cUserProgressBar> bar(new cUserProgressBar);
    VARIANT_BOOL started = VARIANT_FALSE;
    long status = 0;
    // The range starts at 10 and spans 20, so position 15 is (15 - 10) / 20 = 25%, and 99, past
    // the end, is shown as 100%. A new title keeps the percentage reached.
    bar->Start(10, 30, CComBSTR(L"Generating"), &started);
    bar->UpdateProgress(15, &status);
    bar->UpdateTitle(CComBSTR(L"Transferring"), &started);
    bar->UpdateProgress(99, &status);
    bar->End();
    bar->End();
    // The watch points at the local printer, so it is cleared before the printer goes out of
    // scope.
    SetProgressWatch(nullptr);
    EXPECT_EQ(Lines(out), "progress: Generating\nprogress: Generating | 25%\nprogress: Transferring | 25%\n"
                          "progress: Transferring | 100%\nprogress: Transferring | closed after N s\n");
}

} // namespace
