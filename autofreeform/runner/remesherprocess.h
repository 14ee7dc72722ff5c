#pragma once
// Runs an external remesher as a child process: started from an argument vector (never through a
// shell, so no path or option can change what runs), its standard input and output on /dev/null,
// no other descriptor of ours, in a process group of its own. The wait ends when the program ends,
// when its time limit passes or when the caller cancels; in the last two cases the whole group is
// killed and reaped, so no run leaves a process behind.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

enum class eProcessEnd
{
    Exited,     // exitCode holds the program's exit status
    NotStarted, // the program could not be started; error says why
    Signalled,  // the program died of a signal (exitCode holds its number)
    TimedOut,
    Cancelled
};

struct stProcessOutcome
{
    eProcessEnd end = eProcessEnd::NotStarted;
    int exitCode = -1;
    std::string error;
    bool Succeeded() const { return end == eProcessEnd::Exited && exitCode == 0; }
};

// Starts arguments[0] (a path) with the whole vector as its argv and waits, polling every few
// milliseconds, until it ends, timeLimit has passed or cancel is set.
stProcessOutcome RunProcessAndWait(const std::vector<std::wstring>& arguments, std::chrono::milliseconds timeLimit,
                                   const std::atomic<bool>& cancel);

// The worker that runs one remesher while the driver keeps its progress display alive: the thread
// starts at construction and owns copies of everything it uses. The destructor cancels a run still
// going and joins the thread.
class cRemesherWorker
{
public:
    cRemesherWorker(std::vector<std::wstring> arguments, std::chrono::milliseconds timeLimit);
    ~cRemesherWorker();
    cRemesherWorker(const cRemesherWorker&) = delete;
    cRemesherWorker& operator=(const cRemesherWorker&) = delete;

    bool IsRunning() const { return m_Running.load(); }
    void Cancel() { m_Cancel.store(true); }
    // Waits for the thread; the outcome stays valid for the worker's life.
    const stProcessOutcome& Join();

private:
    std::atomic<bool> m_Running{true};
    std::atomic<bool> m_Cancel{false};
    stProcessOutcome m_Outcome;
    std::thread m_Thread;
};
