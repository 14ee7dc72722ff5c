#pragma once
// The wait of both drivers while their remesher runs: the progress display is pumped and polled,
// the run may be cancelled from it, and the driver's own check runs between short pauses (the
// loop never spins). The answer maps how the run ended to a driver status: 0 to go on reading the
// result, else the status to return.

#include <cstdint>
#include <functional>

#include "autofreeform/runner/remesherprocess.h"

class IProcProgress;

// Runs the worker to its end; onPass (given the milliseconds since the start) is called once per
// pass. A program that could not be started goes on (the driver then finds no usable result).
std::int32_t WaitForRemesher(cRemesherWorker& worker, IProcProgress& progress,
                             const std::function<void(std::uint32_t elapsed)>& onPass, stProcessOutcome& outcome);
