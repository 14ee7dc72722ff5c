// Named shared memory over POSIX shared memory, with the Windows lifetime.
//
// A Windows mapping object dies with the last handle or view that refers to it, also when its
// holders are killed; a POSIX object outlives its processes. So every holder (a handle or a view)
// keeps a shared flock on a per-name "holders" file; the kernel drops it when the process dies.
// Opening, creating and closing run under an exclusive flock on a per-name guard file. Under that
// guard, whoever gets an exclusive lock on the holders file knows that nobody holds the object:
// an object found in that state is stale and is recreated (zero-filled), and the last closer
// removes the object and both lock files.
//
// Names live in a per-user namespace (user id in every name; the lock files lie beside the shared
// memory in /dev/shm and must belong to the user). ZYLDOR_OBJECT_NAMESPACE, when set, is appended to every name, so that
// parallel test processes do not share (and exhaust) each other's objects.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win32/kernelobject.h"
#include "platform/win32/windows.h"

namespace
{
// Letters, digits, '_', '-' and '.' stay; anything else becomes its code in hex.
std::string SafeName(const wchar_t* name)
{
    std::string out;
    for (; *name; ++name)
    {
        const wchar_t c = *name;
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
            c == L'-' || c == L'.')
            out += static_cast<char>(c);
        else
        {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%%%X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

std::string ObjectBaseName(const wchar_t* name)
{
    std::string base = "zyldor.";
    base += std::to_string(getuid());
    base += '.';
    base += SafeName(name);
    if (const char* space = std::getenv("ZYLDOR_OBJECT_NAMESPACE"); space && *space)
    {
        std::wstring wide;
        for (const char* p = space; *p; ++p)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        base += '@';
        base += SafeName(wide.c_str());
    }
    return base;
}

// Beside the shared memory objects themselves, so that every process of the user finds the same
// lock files whatever its environment.
std::string LockDirectory()
{
    struct stat st
    {
    };
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode))
        return "/dev/shm";
    return "/tmp";
}

// Opens (creating) a lock file that must be a regular file of ours.
int OpenLockFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid())
    {
        close(fd);
        return -1;
    }
    return fd;
}

int Flock(int fd, int operation)
{
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Exclusive lock on the guard file. The last closer unlinks the file while holding the lock, so
// after locking we check that the path still names the file we locked, else start again.
class cGuard
{
public:
    explicit cGuard(const std::string& path)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            m_Fd = OpenLockFile(path);
            if (m_Fd < 0)
                return;
            struct stat locked
            {
            }, named{};
            if (Flock(m_Fd, LOCK_EX) == 0 && fstat(m_Fd, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
                locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
                return;
            close(m_Fd);
            m_Fd = -1;
        }
    }
    ~cGuard()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    cGuard(const cGuard&) = delete;
    cGuard& operator=(const cGuard&) = delete;
    bool IsHeld() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

// A shared lock on the holders file: one per handle and per view.
int TakeHolderLock(const std::string& path)
{
    const int fd = OpenLockFile(path);
    if (fd >= 0 && Flock(fd, LOCK_SH) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// True when no process holds the object (call under the guard).
bool NobodyHolds(const std::string& holdersPath)
{
    const int fd = OpenLockFile(holdersPath);
    if (fd < 0)
        return false;
    const bool free = Flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// The names behind one object: the shared memory and its two lock files.
struct stObjectNames
{
    explicit stObjectNames(const std::string& base)
        : shm("/" + base), guard(LockDirectory() + "/" + base + ".lock"),
          holders(LockDirectory() + "/" + base + ".holders")
    {
    }
    std::string shm;
    std::string guard;
    std::string holders;
};

// Drops one holder lock; the last holder removes the object and its lock files.
void ReleaseHolder(const stObjectNames& names, int holderFd)
{
    cGuard guard(names.guard);
    if (holderFd >= 0)
        close(holderFd);
    if (guard.IsHeld() && NobodyHolds(names.holders))
    {
        shm_unlink(names.shm.c_str());
        unlink(names.holders.c_str());
        unlink(names.guard.c_str());
    }
}

class cFileMapping final : public cKernelObject
{
public:
    explicit cFileMapping(const std::string& base) : m_Names(base) {}

    ~cFileMapping() override
    {
        if (m_ShmFd >= 0)
            close(m_ShmFd);
        if (m_HolderFd >= 0)
            ReleaseHolder(m_Names, m_HolderFd);
    }

    // Opens the live object, or (create) makes a new one of size bytes. Answers false with the
    // last error set when there is none to open or it cannot be made.
    bool Open(bool create, std::uint64_t size, bool& existed)
    {
        cGuard guard(m_Names.guard);
        if (!guard.IsHeld())
            return Fail(ERROR_ACCESS_DENIED);
        existed = false;
        if (NobodyHolds(m_Names.holders))
        {
            shm_unlink(m_Names.shm.c_str()); // stale: its holders are gone
            if (!create)
            {
                unlink(m_Names.holders.c_str());
                unlink(m_Names.guard.c_str());
                return Fail(ERROR_FILE_NOT_FOUND);
            }
            m_ShmFd = shm_open(m_Names.shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_ShmFd < 0)
                return Fail(ERROR_ACCESS_DENIED);
            if (ftruncate(m_ShmFd, static_cast<off_t>(size)) != 0)
            {
                shm_unlink(m_Names.shm.c_str());
                return Fail(ERROR_NOT_ENOUGH_MEMORY);
            }
        }
        else
        {
            m_ShmFd = shm_open(m_Names.shm.c_str(), O_RDWR | O_CLOEXEC, 0600);
            if (m_ShmFd < 0)
                return Fail(ERROR_FILE_NOT_FOUND);
            existed = true;
        }
        struct stat st
        {
        };
        if (fstat(m_ShmFd, &st) != 0)
            return Fail(ERROR_ACCESS_DENIED);
        m_Size = static_cast<std::uint64_t>(st.st_size);
        m_HolderFd = TakeHolderLock(m_Names.holders);
        if (m_HolderFd < 0)
            return Fail(ERROR_ACCESS_DENIED);
        return true;
    }

    int GetFd() const { return m_ShmFd; }
    std::uint64_t GetSize() const { return m_Size; }
    const stObjectNames& GetNames() const { return m_Names; }

private:
    static bool Fail(DWORD error)
    {
        SetLastError(error);
        return false;
    }

    stObjectNames m_Names;
    int m_ShmFd = -1;
    int m_HolderFd = -1;
    std::uint64_t m_Size = 0;
};

struct stView
{
    std::size_t length;
    int holderFd;
    stObjectNames names;
};
// Function-local, so that mappings made by static initialisers of other files find them built.
std::mutex& ViewMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<const void*, stView>& Views()
{
    static std::map<const void*, stView> views;
    return views;
}

HANDLE OpenOrCreate(bool create, std::uint64_t size, LPCWSTR name)
{
    if (!name || !*name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* mapping = new cFileMapping(ObjectBaseName(name));
    bool existed = false;
    if (!mapping->Open(create, size, existed))
    {
        const DWORD error = GetLastError();
        delete mapping;
        SetLastError(error);
        return nullptr;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return mapping->GetHandle();
}
} // namespace

HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name)
{
    const std::uint64_t size = (std::uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
    if (hFile != INVALID_HANDLE_VALUE || size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return OpenOrCreate(true, size, name);
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) { return OpenOrCreate(false, 0, name); }

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap)
{
    auto* mapping = dynamic_cast<cFileMapping*>(cKernelObject::FromHandle(handle));
    if (!mapping)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::uint64_t offset = (std::uint64_t(fileOffsetHigh) << 32) | fileOffsetLow;
    const std::uint64_t size = mapping->GetSize();
    if (offset >= size || offset % static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) != 0 ||
        numberOfBytesToMap > size - offset)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::size_t length = numberOfBytesToMap ? numberOfBytesToMap : static_cast<std::size_t>(size - offset);
    const int protection = (desiredAccess & FILE_MAP_WRITE) ? PROT_READ | PROT_WRITE : PROT_READ;
    void* view = mmap(nullptr, length, protection, MAP_SHARED, mapping->GetFd(), static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A view keeps the object alive on its own, as on Windows.
    const int holderFd = TakeHolderLock(mapping->GetNames().holders);
    std::lock_guard lock(ViewMutex());
    Views().insert_or_assign(view, stView{length, holderFd, mapping->GetNames()});
    return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    std::optional<stView> view;
    {
        std::lock_guard lock(ViewMutex());
        const auto found = Views().find(baseAddress);
        if (found == Views().end())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        view = std::move(found->second);
        Views().erase(found);
    }
    munmap(const_cast<void*>(baseAddress), view->length);
    if (view->holderFd >= 0)
        ReleaseHolder(view->names, view->holderFd);
    return TRUE;
}
