#include "autofreeform/runner/remesherprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "appkernel/fileformatslib/3d/filepath.h"

extern char** environ;

namespace
{
constexpr std::chrono::milliseconds PollInterval{5};

// The attributes and file actions of one spawn, released however the spawn ends.
class cSpawnSetup
{
public:
    cSpawnSetup()
    {
        posix_spawnattr_init(&m_Attributes);
        posix_spawn_file_actions_init(&m_Actions);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&m_Attributes, &none);
        posix_spawnattr_setsigdefault(&m_Attributes, &defaults);
        posix_spawnattr_setpgroup(&m_Attributes, 0);
        posix_spawnattr_setflags(&m_Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addopen(&m_Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The program gets no descriptor of ours beyond the standard three.
        posix_spawn_file_actions_addclosefrom_np(&m_Actions, STDERR_FILENO + 1);
    }
    ~cSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_Actions);
        posix_spawnattr_destroy(&m_Attributes);
    }
    cSpawnSetup(const cSpawnSetup&) = delete;
    cSpawnSetup& operator=(const cSpawnSetup&) = delete;

    const posix_spawnattr_t* GetAttributes() const { return &m_Attributes; }
    const posix_spawn_file_actions_t* GetActions() const { return &m_Actions; }

private:
    posix_spawnattr_t m_Attributes;
    posix_spawn_file_actions_t m_Actions;
};

// waitpid without blocking (or blocking), retried on interruption; the pid when it ended.
pid_t WaitFor(pid_t pid, int& status, bool block)
{
    pid_t r;
    do
        r = waitpid(pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    return r;
}

// Helpers of the killed program die a moment after the signal; the caller goes on once the group
// holds no process (or after a second, for a helper that left the group).
void WaitForGroupToGo(pid_t group)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (kill(-group, 0) == 0 && std::chrono::steady_clock::now() < giveUp)
    {
        kill(-group, SIGKILL);
        std::this_thread::sleep_for(PollInterval);
    }
}

void Record(int status, stProcessOutcome& outcome)
{
    if (WIFEXITED(status))
    {
        outcome.end = eProcessEnd::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    }
    else
    {
        outcome.end = eProcessEnd::Signalled;
        outcome.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
}
} // namespace

stProcessOutcome RunProcessAndWait(const std::vector<std::wstring>& arguments, std::chrono::milliseconds timeLimit,
                                   const std::atomic<bool>& cancel)
{
    stProcessOutcome outcome;
    if (arguments.empty())
    {
        outcome.error = "no program";
        return outcome;
    }
    std::vector<std::string> texts;
    texts.reserve(arguments.size());
    texts.push_back(NativePath(arguments[0].c_str()));
    for (std::size_t i = 1; i < arguments.size(); ++i)
        texts.push_back(Utf8FromWide(arguments[i].c_str()));
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const cSpawnSetup setup;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], setup.GetActions(), setup.GetAttributes(), argv.data(), environ);
    if (error != 0)
    {
        outcome.error = texts[0] + ": " + std::strerror(error);
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    int status = 0;
    for (;;)
    {
        const pid_t ended = WaitFor(pid, status, false);
        if (ended == pid)
        {
            Record(status, outcome);
            return outcome;
        }
        if (ended < 0)
        {
            outcome.end = eProcessEnd::Signalled;
            outcome.error = std::strerror(errno);
            return outcome;
        }
        const bool cancelled = cancel.load();
        if (cancelled || std::chrono::steady_clock::now() >= deadline)
        {
            // The group goes too: a remesher that started helpers must not leave them running.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            WaitFor(pid, status, true);
            WaitForGroupToGo(pid);
            outcome.end = cancelled ? eProcessEnd::Cancelled : eProcessEnd::TimedOut;
            return outcome;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

cRemesherWorker::cRemesherWorker(std::vector<std::wstring> arguments, std::chrono::milliseconds timeLimit)
    : m_Thread([this, arguments = std::move(arguments), timeLimit] {
          m_Outcome = RunProcessAndWait(arguments, timeLimit, m_Cancel);
          m_Running.store(false);
      })
{
}

cRemesherWorker::~cRemesherWorker()
{
    Cancel();
    Join();
}

const stProcessOutcome& cRemesherWorker::Join()
{
    if (m_Thread.joinable())
        m_Thread.join();
    return m_Outcome;
}
