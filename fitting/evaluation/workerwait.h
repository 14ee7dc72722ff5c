#pragma once
// The wait of the registration searches: the search runs on one worker thread while the calling
// thread keeps the progress display alive, turns a cancel of the user into the shared cancel flag
// and steps the bar cyclically (0 to 99, one step per tick) as it shows no real fraction of work.

#include <atomic>
#include <functional>

class IProcProgress;

// True when progress is the null reporter, whose begin, end, range and wait calls are skipped.
bool IsNullProgress(IProcProgress& progress);

// Runs work on a worker thread and returns once it has ended.
void RunWhileWaiting(const std::function<void()>& work, IProcProgress& progress, std::atomic<bool>& cancel,
                     unsigned tickMilliseconds);
