#include "appkernel/fileformatslib/3d/creadbuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <vector>

#include <unistd.h>

#include "appkernel/core/system/workingarray.h"
#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

// Large files are read in parallel parts: the copies out of the system's file cache (and the first
// touches of the new pages) then run on several cores.
constexpr size_t kParallelReadSize = size_t(16) << 20;
constexpr unsigned kMaxReadThreads = 8;

size_t ReadPart(int fd, unsigned char* data, size_t begin, size_t end)
{
    size_t done = begin;
    while (done < end)
    {
        const ssize_t got = pread(fd, data + done, end - done, static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done - begin;
}

// Bytes read from the start without a gap: a part that stops early ends the usable data.
size_t ReadWhole(std::FILE* file, unsigned char* data, size_t size)
{
    const unsigned threads = std::min(kMaxReadThreads, std::max(1u, std::thread::hardware_concurrency()));
    if (size < kParallelReadSize || threads < 2)
        return ReadPart(fileno(file), data, 0, size);
    const size_t part = size / threads;
    std::vector<size_t> got(threads, 0);
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < threads; ++t)
    {
        const size_t begin = t * part, end = t + 1 == threads ? size : begin + part;
        readers.emplace_back([&, t, begin, end] { got[t] = ReadPart(fileno(file), data, begin, end); });
    }
    for (std::thread& reader : readers)
        reader.join();
    size_t done = 0;
    for (unsigned t = 0; t < threads; ++t)
    {
        done += got[t];
        const size_t expected = (t + 1 == threads ? size : (t + 1) * part) - t * part;
        if (got[t] != expected)
            break;
    }
    return done;
}

} // namespace

cReadBuffer::~cReadBuffer() { Clear(); }

int cReadBuffer::Clear()
{
    if (!m_Borrowed)
        stWorkingArrayFree()(const_cast<unsigned char*>(m_Data));
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
    m_Borrowed = false;
    return 0;
}

bool cReadBuffer::LoadFile(const char* path)
{
    Clear();
    if (!path)
        return false;
    return LoadNativeFile(NativePath(path).c_str());
}

bool cReadBuffer::LoadFile(const wchar_t* path)
{
    Clear();
    if (!path)
        return false;
    return LoadNativeFile(NativePath(path).c_str());
}

bool cReadBuffer::LoadNativeFile(const char* nativePath)
{
    std::FILE* file = std::fopen(nativePath, "rb");
    if (!file)
        return false;
    // A directory opens on this system but has no contents to read.
    if (!IsRegularFile(file) || std::fseek(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return false;
    }
    const long length = std::ftell(file);
    if (length < 0 || static_cast<unsigned long long>(length) > std::numeric_limits<size_t>::max() ||
        std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return false;
    }
    const size_t size = static_cast<size_t>(length);
    // Huge pages where the kernel offers them: the copy out of the file cache is then not bound by
    // page faults.
    tWorkingArray<unsigned char> bytes;
    try
    {
        bytes = MakeWorkingArray<unsigned char>(size);
    }
    catch (const std::bad_alloc&)
    {
        std::fclose(file);
        return false;
    }
    unsigned char* data = bytes.release();
    const size_t done = ReadWhole(file, data, size);
    std::fclose(file);
    m_Data = data;
    m_Size = done;
    m_Position = 0;
    m_Borrowed = false;
    return true;
}

bool cReadBuffer::Attach(const void* bytes, uint64_t n)
{
    if (n == 0 || !bytes)
        return false;
    // Owned contents are freed rather than leaked, and the position starts at the new block's
    // beginning so that it can never lie beyond the block.
    Clear();
    m_Data = static_cast<const unsigned char*>(bytes);
    m_Size = n;
    m_Borrowed = true;
    return true;
}

bool cReadBuffer::Read(void* out, uint64_t n)
{
    if (n == 0 || n > GetRemaining())
        return false;
    std::memcpy(out, m_Data + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return true;
}

bool cReadBuffer::Seek(uint64_t p)
{
    if (p > m_Size)
        return false;
    m_Position = p;
    return true;
}

bool cReadBuffer::SkipTwoBytes()
{
    if (GetRemaining() < 2)
        return false;
    m_Position += 2;
    return true;
}
