#include "platform/win32/files.h"

#include "platform/win32/kernelobject.h"
#include "platform/win32/textconvert.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 100 ns ticks from 1601 to 1970.
constexpr std::uint64_t EPOCH_DIFFERENCE = 116444736000000000ull;

class cFile final : public cKernelObject
{
public:
    cFile(int fd, DWORD access) : m_Fd(fd), m_Access(access) {}
    ~cFile() override { ::close(m_Fd); }
    int Fd() const { return m_Fd; }
    DWORD Access() const { return m_Access; }

private:
    int m_Fd;
    DWORD m_Access;
};

cFile* FileFromHandle(HANDLE handle)
{
    auto* file = dynamic_cast<cFile*>(cKernelObject::FromHandle(handle));
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

DWORD ErrorFromErrno(int error)
{
    switch (error)
    {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

FILETIME ToFileTime(std::uint64_t ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }
std::uint64_t Ticks(const FILETIME& time) { return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }
FILETIME FromTimespec(const timespec& t)
{
    return ToFileTime(EPOCH_DIFFERENCE + std::uint64_t(t.tv_sec) * 10000000ull + std::uint64_t(t.tv_nsec) / 100);
}

} // namespace

std::filesystem::path PathFromWide(LPCWSTR path)
{
    std::string name = WideToUtf8(path ? path : L"");
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(name);
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (::mkdir(PathFromWide(path).c_str(), 0777) != 0)
        return Fail(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                    : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                      : ErrorFromErrno(errno));
    return TRUE;
}

HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD,
                   HANDLE)
{
    if (!path || !*path || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
        (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool read = desiredAccess & GENERIC_READ;
    const bool write = desiredAccess & GENERIC_WRITE;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (creationDisposition)
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        break;
    }
    const std::filesystem::path name = PathFromWide(path);
    struct stat before
    {
    };
    const bool existed = ::stat(name.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0)
    {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    const bool reportExisting = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return (new cFile(fd, desiredAccess))->GetHandle();
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    cFile* file = FileFromHandle(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToWrite > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!(file->Access() & GENERIC_WRITE))
        return Fail(ERROR_ACCESS_DENIED);
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite)
    {
        const ssize_t n = ::write(file->Fd(), bytes + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (bytesWritten)
                *bytesWritten = done;
            return Fail(n < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = done;
    return TRUE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    cFile* file = FileFromHandle(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!buffer && bytesToRead > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!(file->Access() & GENERIC_READ))
        return Fail(ERROR_ACCESS_DENIED);
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead)
    {
        const ssize_t n = ::read(file->Fd(), bytes + done, bytesToRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(ERROR_READ_FAULT);
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    const std::filesystem::path name = PathFromWide(path);
    struct stat status
    {
    };
    if (::lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(name.c_str()) != 0)
        return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime)
{
    cFile* file = FileFromHandle(handle);
    if (!file)
        return FALSE;
    struct stat status
    {
    };
    if (::fstat(file->Fd(), &status) != 0)
        return Fail(ErrorFromErrno(errno));
    if (creationTime)
        *creationTime = FromTimespec(status.st_ctim);
    if (lastAccessTime)
        *lastAccessTime = FromTimespec(status.st_atim);
    if (lastWriteTime)
        *lastWriteTime = FromTimespec(status.st_mtim);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::uint64_t ticks = Ticks(*fileTime);
    const auto seconds =
        static_cast<std::int64_t>(ticks / 10000000ull) - static_cast<std::int64_t>(EPOCH_DIFFERENCE / 10000000ull);
    const time_t utc = static_cast<time_t>(seconds);
    tm local{};
    if (!localtime_r(&utc, &local))
        return Fail(ERROR_INVALID_PARAMETER);
    const std::int64_t offset = local.tm_gmtoff * 10000000ll;
    *localFileTime = ToFileTime(static_cast<std::uint64_t>(static_cast<std::int64_t>(ticks) + offset));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::uint64_t ticks = Ticks(*fileTime);
    if (ticks >= 0x8000000000000000ull)
        return Fail(ERROR_INVALID_PARAMETER);
    const auto seconds =
        static_cast<std::int64_t>(ticks / 10000000ull) - static_cast<std::int64_t>(EPOCH_DIFFERENCE / 10000000ull);
    const time_t when = static_cast<time_t>(seconds);
    tm parts{};
    if (!gmtime_r(&when, &parts))
        return Fail(ERROR_INVALID_PARAMETER);
    systemTime->wYear = static_cast<WORD>(parts.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    systemTime->wDay = static_cast<WORD>(parts.tm_mday);
    systemTime->wHour = static_cast<WORD>(parts.tm_hour);
    systemTime->wMinute = static_cast<WORD>(parts.tm_min);
    systemTime->wSecond = static_cast<WORD>(parts.tm_sec);
    systemTime->wMilliseconds = static_cast<WORD>((ticks / 10000ull) % 1000ull);
    return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* folder = std::getenv("TMPDIR");
    std::wstring path = Utf8ToWide(folder && *folder ? folder : "/tmp");
    if (path.back() != L'/')
        path.push_back(L'/');
    if (!buffer || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return static_cast<DWORD>(path.size());
}
