#pragma once
// The benchmarks that drive the host as a user does time each script line on its own.
#include <chrono>
#include <string>

#include "platform/host/script/chostsession.h"

// Runs one script line and answers the seconds it took; false when it fails.
inline bool TimedSessionStep(cHostSession& session, const std::string& line, double& seconds)
{
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = session.RunAction(line, error);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}
