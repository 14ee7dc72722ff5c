/*
 * Implements IStream twice, over a growable global memory block and over a file descriptor, on a
 * shared base that holds the position and the reference count. The creating functions check their
 * arguments and hand out an object whose count is already one, so the caller's last Release
 * destroys it. Reads and writes start at m_Position and advance it only after the transfer has
 * succeeded. Only the reference count is atomic; position and size are plain fields, so calls on
 * one stream must be serialised by its users.
 */
#include "platform/com/stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The position arithmetic both streams share.
class cStreamBase : public IStream
{
public:
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_ISequentialStream && riid != IID_IStream)
            return E_NOINTERFACE;
        *out = static_cast<IStream*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        // The new count is kept in a local because the member is gone once delete this has run.
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }

    // Adds the signed move to a base of 0, the position or the size. The position changes only
    // after both checks, so a refused seek leaves it alone. A target past the end is accepted:
    // with size 10, moving 5 from the end gives 15.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        long long base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = static_cast<long long>(m_Position);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<long long>(Size());
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        long long target = 0;
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0)
            return STG_E_INVALIDFUNCTION;
        m_Position = static_cast<ULONGLONG>(target);
        if (newPosition)
            newPosition->QuadPart = m_Position;
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = Size();
        return S_OK;
    }

protected:
    // Protected, so that a stream ends through Release and not by a direct delete.
    virtual ~cStreamBase() = default;
    virtual ULONGLONG Size() = 0;
    // Offset in bytes of the next read or write; after a seek it may lie beyond Size().
    ULONGLONG m_Position = 0;

private:
    std::atomic<ULONG> m_References{1};
};

class cMemoryStream final : public cStreamBase
{
public:
    cMemoryStream(HGLOBAL block, bool freeOnRelease) : m_Block(block), m_Free(freeOnRelease), m_Size(GlobalSize(block))
    {
    }
    HGLOBAL Block() const { return m_Block; }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* bytesRead) override
    {
        if (bytesRead)
            *bytesRead = 0;
        if (!buffer && bytes > 0)
            return STG_E_INVALIDPOINTER;
        // A position at or past the end gives zero here, where the plain unsigned difference would
        // wrap. With size 10 and position 7, a request for 8 bytes gets 3.
        const ULONGLONG available = m_Position < m_Size ? m_Size - m_Position : 0;
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(bytes, available));
        if (count > 0)
        {
            // The address is fetched for each copy and not kept, because growing the block may
            // move it.
            const auto* data = static_cast<const char*>(GlobalLock(m_Block));
            std::memcpy(buffer, data + m_Position, count);
            GlobalUnlock(m_Block);
        }
        m_Position += count;
        if (bytesRead)
            *bytesRead = count;
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* bytesWritten) override
    {
        if (bytesWritten)
            *bytesWritten = 0;
        if (!buffer && bytes > 0)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG end = m_Position + bytes;
        // Room is made before a byte is copied, so a failed growth leaves contents, position and
        // size as they were.
        if (end > GlobalSize(m_Block) && FAILED(Grow(end)))
            return STG_E_MEDIUMFULL;
        if (bytes > 0)
        {
            auto* data = static_cast<char*>(GlobalLock(m_Block));
            std::memcpy(data + m_Position, buffer, bytes);
            GlobalUnlock(m_Block);
        }
        m_Position = end;
        // Overwriting inside the stream keeps its length: with size 10, writing 4 bytes at 2 ends
        // at 6 and the size stays 10.
        m_Size = std::max(m_Size, end);
        if (bytesWritten)
            *bytesWritten = bytes;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (size.QuadPart > GlobalSize(m_Block) && FAILED(Grow(size.QuadPart)))
            return STG_E_MEDIUMFULL;
        // Shrinking changes only this number; the block keeps its capacity and the position does
        // not move.
        m_Size = size.QuadPart;
        return S_OK;
    }

private:
    ~cMemoryStream() override
    {
        if (m_Free)
            GlobalFree(m_Block);
    }
    ULONGLONG Size() override { return m_Size; }
    // Grows the block geometrically, so many small writes stay linear.
    HRESULT Grow(ULONGLONG needed)
    {
        // Callers come here only when needed exceeds the block's size, so this limit also keeps
        // the doubling below from overflowing.
        if (needed > std::numeric_limits<SIZE_T>::max() / 2)
            return E_OUTOFMEMORY;
        // A 100-byte block asked for 101 becomes 200, and asked for 500 becomes 500.
        const SIZE_T size = std::max<SIZE_T>(needed, GlobalSize(m_Block) * 2);
        return GlobalReAlloc(m_Block, size, GMEM_MOVEABLE) ? S_OK : E_OUTOFMEMORY;
    }

    HGLOBAL m_Block;
    bool m_Free;
    // The stream's length, which can be smaller than GlobalSize(m_Block) because growth reserves
    // room ahead.
    ULONGLONG m_Size;
};

// Owns the descriptor and closes it at the end. pread and pwrite get their offset from m_Position,
// so the descriptor's own offset is neither used nor moved.
class cFileStream final : public cStreamBase
{
public:
    cFileStream(int fd, DWORD mode) : m_Fd(fd), m_Mode(mode) {}

    HRESULT Read(void* buffer, ULONG bytes, ULONG* bytesRead) override
    {
        if (bytesRead)
            *bytesRead = 0;
        if (!buffer && bytes > 0)
            return STG_E_INVALIDPOINTER;
        // The access mode is a number in the low two bits, not a set of flags: STGM_READ is zero,
        // so it can only be recognised by comparison.
        if ((m_Mode & 3) == STGM_WRITE)
            return STG_E_ACCESSDENIED;
        ULONG done = 0;
        while (done < bytes)
        {
            const ssize_t n =
                ::pread(m_Fd, static_cast<char*>(buffer) + done, bytes - done, static_cast<off_t>(m_Position + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return STG_E_READFAULT;
            // Zero means end of file: the loop stops and the short count is still a success.
            if (n == 0)
                break;
            done += static_cast<ULONG>(n);
        }
        m_Position += done;
        if (bytesRead)
            *bytesRead = done;
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* bytesWritten) override
    {
        if (bytesWritten)
            *bytesWritten = 0;
        if (!buffer && bytes > 0)
            return STG_E_INVALIDPOINTER;
        if ((m_Mode & 3) == STGM_READ)
            return STG_E_ACCESSDENIED;
        ULONG done = 0;
        while (done < bytes)
        {
            const ssize_t n = ::pwrite(m_Fd, static_cast<const char*>(buffer) + done, bytes - done,
                                       static_cast<off_t>(m_Position + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 && errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
            // One pwrite may take only part of the data; the next round continues behind what was
            // written.
            done += static_cast<ULONG>(n);
        }
        m_Position += done;
        if (bytesWritten)
            *bytesWritten = done;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if ((m_Mode & 3) == STGM_READ)
            return STG_E_ACCESSDENIED;
        return ::ftruncate(m_Fd, static_cast<off_t>(size.QuadPart)) == 0 ? S_OK : STG_E_MEDIUMFULL;
    }

private:
    ~cFileStream() override { ::close(m_Fd); }
    ULONGLONG Size() override
    {
        struct stat status
        {
        };
        return ::fstat(m_Fd, &status) == 0 ? static_cast<ULONGLONG>(status.st_size) : 0;
    }

    int m_Fd;
    DWORD m_Mode;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL fDeleteOnRelease, LPSTREAM* stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (!block)
    {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block)
            return E_OUTOFMEMORY;
    }
    else if (!GlobalLock(block))
        return E_INVALIDARG;
    else
        GlobalUnlock(block);
    *stream = new cMemoryStream(block, fDeleteOnRelease != FALSE);
    return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* block)
{
    if (!block)
        return E_INVALIDARG;
    *block = nullptr;
    // The cast yields null for a null pointer and for streams of another class, so both end in
    // E_INVALIDARG. The handle returned still belongs to whoever owned it before.
    auto* memory = dynamic_cast<cMemoryStream*>(stream);
    if (!memory)
        return E_INVALIDARG;
    *block = memory->Block();
    return S_OK;
}

HRESULT SHCreateStreamOnFileW(LPCWSTR file, DWORD mode, LPSTREAM* stream)
{
    if (!stream || !file)
        return E_INVALIDARG;
    *stream = nullptr;
    const DWORD access = mode & 3;
    // The value 3 is none of the three access modes, and bits other than STGM_CREATE are refused
    // rather than ignored.
    if (access > STGM_READWRITE || (mode & ~(3u | STGM_CREATE)) != 0)
        return E_INVALIDARG;
    int flags = O_CLOEXEC | (access == STGM_READ ? O_RDONLY : access == STGM_WRITE ? O_WRONLY : O_RDWR);
    if (mode & STGM_CREATE)
        flags |= O_CREAT | O_TRUNC;
    const int fd = ::open(PathFromWide(file).c_str(), flags, 0666);
    if (fd < 0)
        return errno == ENOENT ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
    *stream = new cFileStream(fd, mode);
    return S_OK;
}
