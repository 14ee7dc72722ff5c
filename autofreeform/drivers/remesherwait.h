#pragma once
// The wait of both drivers while their remesher runs: the progress display is pumped and polled,
// the run may be cancelled from it, and the driver's own check runs between short pauses (the
// loop never spins). The answer maps how the run ended to a driver status: 0 to go on reading the
// result, else the status to return.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autofreeform/runner/remesherprocess.h"

class IProcProgress;

// Runs the worker to its end; onPass (given the milliseconds since the start) is called once per
// pass.
std::int32_t WaitForRemesher(cRemesherWorker& worker, IProcProgress& progress,
                             const std::function<void(std::uint32_t elapsed)>& onPass, stProcessOutcome& outcome);

// Appends to a job's diagnostic text the command that ran and how it ended: the start error, or the
// exit code.
void AppendRemesherRunDiagnostics(std::wstring& text, const std::vector<std::wstring>& arguments,
                                  const stProcessOutcome& outcome);
