/*
 * Reads and writes share one position in the byte vector. Reads clamp to the bytes left, writes
 * overwrite and extend from the position, and seeks outside the array are refused, so a write
 * leaves no gap. Taking the bytes hands the vector out and puts the position back to 0.
 */
#include "streams/cmemorybinstream.h"

#include <algorithm>
#include <cstring>
#include <new>

cMemoryBinStream::cMemoryBinStream(const void* bytes, std::size_t size)
    : m_Bytes(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + (bytes ? size : 0)),
      m_Writing(false)
{
}

cMemoryBinStream::cMemoryBinStream(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)), m_Writing(false) {}

bool cMemoryBinStream::Read(void* buffer, std::uint32_t size, std::uint32_t* done)
{
    // With 10 bytes held and the position at 8, a request for 5 copies 2, moves to 10 and answers
    // false.
    const std::size_t available = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
    const std::size_t n = buffer ? std::min<std::size_t>(size, available) : 0;
    if (n)
        std::memcpy(buffer, m_Bytes.data() + m_Position, n);
    m_Position += n;
    if (done)
        *done = static_cast<std::uint32_t>(n);
    return n == size;
}

bool cMemoryBinStream::Write(const void* buffer, std::uint32_t size, std::uint32_t* done)
{
    if (done)
        *done = 0;
    if (size == 0)
        return true;
    if (!buffer)
        return false;
    const std::size_t end = m_Position + size;
    if (end > m_Bytes.size())
    {
        try
        {
            m_Bytes.resize(end);
        }
        catch (const std::bad_alloc&)
        {
            // A failed resize leaves the array and the position as they were.
            return false;
        }
    }
    std::memcpy(m_Bytes.data() + m_Position, buffer, size);
    m_Position = end;
    if (done)
        *done = size;
    return true;
}

bool cMemoryBinStream::Rewind()
{
    m_Position = 0;
    return true;
}

bool cMemoryBinStream::Seek(std::uint64_t position, bool fromStart)
{
    if (position > m_Bytes.size())
        return false;
    // Counted back from the end, position 4 of 10 bytes gives 6, and 0 gives the end itself.
    m_Position = fromStart ? static_cast<std::size_t>(position) : m_Bytes.size() - static_cast<std::size_t>(position);
    return true;
}

std::vector<std::uint8_t> cMemoryBinStream::TakeBytes()
{
    m_Position = 0;
    return std::move(m_Bytes);
}
