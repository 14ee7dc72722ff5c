/*
 * Maps a driver's status code to an English reason; the signal number matters for the killed
 * status alone, where SignalName supplies the end of the sentence.
 */
#include "autofreeform/drivers/autofreeformstatus.h"

#include <cstring>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "autofreeform/drivers/stautofreeformjob.h"

const wchar_t* RemesherKilledText() { return L"the remesher was killed by signal "; }

std::wstring SignalName(int signal)
{
    // sigabbrev_np gives the name without its prefix, "SEGV" for SIGSEGV, and null for a number it
    // does not know; zero and negative numbers skip the call.
    const char* name = signal > 0 ? sigabbrev_np(signal) : nullptr;
    if (!name)
        return L"signal " + std::to_wstring(signal);
    return L"SIG" + WideFromUtf8(name);
}

std::wstring AutoFreeformStatusText(std::int32_t status, int signal)
{
    switch (status)
    {
    case autofreeform::Success:
        return {};
    case autofreeform::InputNotWritten:
        return L"the remesher's input could not be written";
    case autofreeform::NoResultFile:
        return L"the remesher wrote no result";
    case autofreeform::ResultNotRead:
        return L"the remesher's result holds no usable quads";
    case autofreeform::RemesherFailed:
        return L"the remesher failed";
    case autofreeform::RemesherKilled:
        return RemesherKilledText() + SignalName(signal);
    case autofreeform::RemesherTimedOut:
        return L"the remesher ran out of time";
    case autofreeform::RemesherNotStarted:
        return L"the remesher could not be started";
    // Every status without a case of its own reads as cancelled, so a new status code needs a case
    // here.
    default:
        return L"the run was cancelled";
    }
}
