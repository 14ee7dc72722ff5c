#pragma once
// What a driver's status says to the user, in the words the command line and the Automatic Surface
// page share (the page shows them translated): "the remesher's result holds no usable quads", a
// remesher killed by a signal named by the signal's name.

#include <cstdint>
#include <string>

// The reason in English, without a final stop; empty for success. signal is the job's
// remesherSignal.
std::wstring AutoFreeformStatusText(std::int32_t status, int signal);

// "the remesher was killed by signal " for the signal's name to follow.
const wchar_t* RemesherKilledText();

// The signal's name as the system spells it ("SIGSEGV"), or "signal N" for one it does not name.
std::wstring SignalName(int signal);
