/*
 * Answers two Win32 shell calls with XDG paths and xdg-open. The folder call resolves the data
 * folder from the environment on every call and reports success only if a directory exists there.
 * The execute call copies its arguments into a process-wide log first and then decides whether to
 * start anything, so refused and failed requests are logged too. That log is the only shared
 * state, and its mutex is held just for the append, copy or clear, not while a program starts.
 */
#include "platform/win32/shell.h"

#include "platform/win32/files.h"
#include "platform/win32/textconvert.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

struct stShellLog
{
    std::mutex mutex;
    std::vector<stShellExecuteRequest> requests;
};

// The log is allocated on first use and never freed, so it can still be used while other static
// objects are destroyed at exit. Callers must lock its mutex before touching the requests.
stShellLog& Log()
{
    static auto* log = new stShellLog;
    return *log;
}

std::wstring Text(LPCWSTR text) { return text ? text : L""; }

// A relative XDG_DATA_HOME is ignored and HOME is tried next. An empty path means neither variable
// gave a folder.
fs::path LocalAppData()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return data;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share";
    return {};
}

// Packs a small status number into the handle type; the result is not a pointer and must not be
// dereferenced.
HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

// Runs xdg-open on the target without a shell; true when it started. The child is reaped by a
// thread of its own, so no zombie is left and the caller does not wait for the viewer.
bool StartXdgOpen(const std::string& target)
{
    char program[] = "xdg-open";
    std::string argument = target;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly, so anything but 0 means no
    // child exists to wait for.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE token, DWORD, LPWSTR path)
{
    if (!path || token || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_LOCAL_APPDATA)
        return E_INVALIDARG;
    // From here on, each failure leaves the caller an empty string.
    path[0] = L'\0';
    const fs::path local = LocalAppData();
    if (local.empty())
        return E_FAIL;
    std::error_code error;
    if (folder & CSIDL_FLAG_CREATE)
        fs::create_directories(local, error);
    // The outcome of the creation above is not examined: this test decides, and it also catches a
    // file standing where the folder should be.
    if (!fs::is_directory(local, error))
        return E_FOLDER_NOT_FOUND;
    const std::wstring text = Utf8ToWide(local.string());
    // The terminator needs a place too, so the longest accepted path is MAX_PATH - 1 characters.
    if (text.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return S_OK;
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand)
{
    stShellExecuteRequest request{owner, Text(operation), Text(file), Text(parameters), Text(directory), showCommand};
    const bool open = request.operation.empty() || request.operation == L"open";
    {
        std::lock_guard lock(Log().mutex);
        Log().requests.push_back(request);
    }
    if (!open)
        return Result(SE_ERR_NOASSOC);
    if (request.file.empty())
        return Result(static_cast<int>(ERROR_FILE_NOT_FOUND));
    const char* switchOn = std::getenv("ZYLDOR_SHELL_OPEN");
    if (switchOn && std::strcmp(switchOn, "1") == 0)
    {
        const bool address = request.file.find(L"://") != std::wstring::npos;
        // A target holding "://" is passed on as UTF-8 text; any other is converted to a native
        // path.
        std::string target = address ? WideToUtf8(request.file) : PathFromWide(request.file.c_str()).string();
        // A leading '-' would be read as an option of xdg-open.
        if (target[0] == '-')
        {
            // A path can be shielded, "-a.txt" becoming "./-a.txt", but that prefix would change
            // the meaning of an address, so an address is refused.
            if (address)
                return Result(static_cast<int>(ERROR_FILE_NOT_FOUND));
            target = "./" + target;
        }
        if (!StartXdgOpen(target))
            return Result(static_cast<int>(ERROR_FILE_NOT_FOUND));
    }
    return Result(42);
}

std::vector<stShellExecuteRequest> ShellExecuteRequests()
{
    std::lock_guard lock(Log().mutex);
    return Log().requests;
}

void ClearShellExecuteRequests()
{
    std::lock_guard lock(Log().mutex);
    Log().requests.clear();
}
