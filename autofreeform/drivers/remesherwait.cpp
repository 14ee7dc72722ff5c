/*
 * Keeps the display alive while a remesher runs in its worker, then turns the way it ended into a
 * driver status and, on request, into text. The loop ends only when the worker stops running; Join
 * then delivers the outcome on which both the status and the diagnostics rest.
 */
#include "autofreeform/drivers/remesherwait.h"

#include <chrono>
#include <thread>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "autofreeform/drivers/autofreeformstatus.h"
#include "autofreeform/drivers/stautofreeformjob.h"

namespace
{
constexpr std::chrono::milliseconds PassPause{20};
}

std::int32_t WaitForRemesher(cRemesherWorker& worker, IProcProgress& progress,
                             const std::function<void(std::uint32_t elapsed)>& onPass, stProcessOutcome& outcome)
{
    // The former setting is kept and put back after the join, so the display leaves the wait as it
    // came.
    const bool wasCancellable = progress.SetCancellable(true, 1);
    const auto start = std::chrono::steady_clock::now();
    while (worker.IsRunning())
    {
        progress.Pump();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        onPass(std::uint32_t(elapsed.count()));
        // Cancelling does not leave the loop: passes go on until the worker has stopped, and the
        // status comes from its outcome, not from this poll.
        if (progress.Poll() == IProcProgress::PollCancelled)
            worker.Cancel();
        std::this_thread::sleep_for(PassPause);
    }
    outcome = worker.Join();
    progress.SetCancellable(wasCancellable, 1);
    switch (outcome.end)
    {
    case eProcessEnd::Cancelled:
        return autofreeform::Cancelled;
    case eProcessEnd::TimedOut:
        return autofreeform::RemesherTimedOut;
    case eProcessEnd::Signalled:
        // Here exitCode is the signal number: 9 gives RemesherKilled, while 0 names no signal and
        // counts as a plain failure. The drivers therefore store only positive numbers in
        // remesherSignal.
        return outcome.exitCode > 0 ? autofreeform::RemesherKilled : autofreeform::RemesherFailed;
    case eProcessEnd::Exited:
        return outcome.exitCode == 0 ? autofreeform::Success : autofreeform::RemesherFailed;
    case eProcessEnd::NotStarted:
        return autofreeform::RemesherNotStarted;
    }
    return autofreeform::Success;
}

// A recorded error text takes precedence over the exit code or signal. A cancelled or timed-out
// run without such text adds the command alone.
void AppendRemesherRunDiagnostics(std::wstring& text, const std::vector<std::wstring>& arguments,
                                  const stProcessOutcome& outcome)
{
    text += L"\r\ncommand:";
    for (const std::wstring& argument : arguments)
        text += L" \"" + argument + L"\"";
    if (!outcome.error.empty())
        text += L"\r\n" + WideFromUtf8(outcome.error.c_str());
    else if (outcome.end == eProcessEnd::Exited)
        text += L"\r\nexit code " + std::to_wstring(outcome.exitCode);
    else if (outcome.end == eProcessEnd::Signalled)
        text += L"\r\n" + std::wstring(RemesherKilledText()) + SignalName(outcome.exitCode);
}
