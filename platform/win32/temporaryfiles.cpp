/*
 * Builds temporary names that carry the writer's process id, and later uses that id to tell which
 * leftovers can be deleted. The sweep splits each file name in a folder at the marker, parses the
 * id, and removes the file only if that process is gone and the caller's predicate accepts the
 * target name. The single-target form is the folder sweep with a predicate that matches one name.
 */
#include "platform/win32/temporaryfiles.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace
{

constexpr std::string_view kMarker = ".tmp-";
// Atomic, so threads asking at the same time get different numbers.
std::atomic<unsigned> g_TemporaryCounter{0};

// The process id of a name "<prefix><pid>" or "<prefix><pid>-<number>", 0 when it has another form.
pid_t ProcessOfTemporary(std::string_view name, std::string_view prefix)
{
    // At least one character must follow the prefix. For "a.dat.tmp-120-7" the rest is "120-7",
    // which gives id 120 and tail "-7"; "120-" and "120x" are both rejected.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return 0;
    const std::string_view rest = name.substr(prefix.size());
    long long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // Ids of 0 or below must not get through: kill() treats them as process groups, not as one
    // process.
    if (error != std::errc() || end == rest.data() || pid <= 0 || pid > 0x7FFFFFFF)
        return 0;
    const std::string_view tail(end, std::size_t(rest.data() + rest.size() - end));
    if (!tail.empty())
    {
        if (tail.size() < 2 || tail[0] != '-')
            return 0;
        for (const char c : tail.substr(1))
            if (c < '0' || c > '9')
                return 0;
    }
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only checks the id. EPERM means the process exists but may not be
// signalled by this one, so it counts as running.
bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

std::string MakeTemporaryPath(const std::string& target)
{
    return target + std::string(kMarker) + std::to_string(getpid()) + "-" + std::to_string(g_TemporaryCounter++);
}

unsigned RemoveStaleTemporaries(const std::string& target)
{
    const std::filesystem::path path(target);
    const std::string name = path.filename().string();
    // A bare file name has no parent path, so the current folder is searched.
    return RemoveStaleTemporariesIn(path.has_parent_path() ? path.parent_path().string() : ".",
                                    [&name](std::string_view target) { return target == name; });
}

unsigned RemoveStaleTemporariesIn(const std::string& folder, const std::function<bool(std::string_view)>& owned)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), error), end;
    unsigned removed = 0;
    // A folder that cannot be opened, or a failure while stepping through it, ends the sweep;
    // files removed before that stay counted.
    for (; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // The target's own name may hold the marker too: the temporary's is the last.
        const std::size_t marker = name.rfind(kMarker);
        if (marker == std::string::npos || marker == 0)
            continue;
        const std::string_view target = std::string_view(name).substr(0, marker);
        const pid_t pid = ProcessOfTemporary(name, std::string(target) + std::string(kMarker));
        // The predicate is asked last, so it sees only targets whose temporary was left by a dead
        // process.
        if (pid == 0 || pid == getpid() || ProcessExists(pid) || !owned(target))
            continue;
        // Kept apart from the loop's own error, so one file that cannot be removed does not stop
        // the sweep.
        std::error_code ignored;
        if (it->is_regular_file(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}
