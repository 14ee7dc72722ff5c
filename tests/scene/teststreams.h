/*
 * Keeps what is written in public members, where a test can inspect or change it. The binary
 * stream has one position for both reading and writing, so a test rewinds or seeks before it reads
 * back what it wrote. The text stream keeps wide and narrow values in separate maps, so a value is
 * found only through the read call that matches its write.
 */
#pragma once
// Small in-memory streams for the scene tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"
#include "appkernel/core/interfaces/itxtstream.h"

// A growable byte array with a position.
class cMemoryBinStream : public IBinStream
{
public:
    // A short read still delivers: with 10 bytes, position 8 and size 4, two bytes are copied,
    // done is 2, the position moves to 10 and the result is false.
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) override
    {
        // The comparison prevents an unsigned wrap when the position lies past the end, which the
        // public members allow.
        const std::size_t available = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
        const std::size_t n = std::min<std::size_t>(size, available);
        if (n)
            std::memcpy(buffer, m_Bytes.data() + m_Position, n);
        m_Position += n;
        if (done)
            *done = static_cast<std::uint32_t>(n);
        return n == size;
    }
    bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override
    {
        if (m_Position + size > m_Bytes.size())
            m_Bytes.resize(m_Position + size);
        if (size)
            std::memcpy(m_Bytes.data() + m_Position, buffer, size);
        m_Position += size;
        if (done)
            *done = size;
        return true;
    }
    bool Rewind() override
    {
        m_Position = 0;
        return true;
    }
    std::uint64_t Tell() override { return m_Position; }
    bool Seek(std::uint64_t position, bool fromStart) override
    {
        // From the end, position counts backwards and stops at 0: with 10 bytes, 3 gives 7 and 25
        // gives 0. From the start, 25 is refused and the position stays.
        const std::uint64_t target =
            fromStart ? position : m_Bytes.size() - std::min<std::uint64_t>(position, m_Bytes.size());
        if (target > m_Bytes.size())
            return false;
        m_Position = static_cast<std::size_t>(target);
        return true;
    }
    bool IsEOF() override { return m_Position >= m_Bytes.size(); }

    std::vector<std::uint8_t> m_Bytes;
    std::size_t m_Position = 0;
};

// One flat section of wide and narrow values; writes can be made to fail.
class cMapTxtStream : public ITxtStream
{
public:
    // Section names are ignored, so the same key in two sections is one entry and the later write
    // wins.
    bool OpenSection(const wchar_t*) override { return true; }
    bool CloseSection() override { return true; }
    bool WriteValue(const wchar_t* key, const wchar_t* value) override
    {
        if (m_FailWrites)
            return false;
        m_Wide[key] = value;
        return true;
    }
    bool WriteValueA(const char* key, const char* value) override
    {
        if (m_FailWrites)
            return false;
        m_Narrow[key] = value;
        return true;
    }
    bool ReadValueA(const char* key, char* buffer, std::uint32_t maxChars) override
    {
        const auto it = m_Narrow.find(key);
        if (it == m_Narrow.end() || maxChars == 0)
            return false;
        // Room is kept for the terminator. A longer value is cut and still reported as read:
        // "scan" with maxChars 4 gives "sca".
        const std::size_t n = std::min<std::size_t>(it->second.size(), maxChars - 1);
        std::memcpy(buffer, it->second.data(), n);
        buffer[n] = 0;
        return true;
    }
    bool ReadValue(const wchar_t* key, wchar_t* buffer, std::uint32_t maxChars) override
    {
        // Counts attempts, including those that find no key.
        ++m_WideReads;
        const auto it = m_Wide.find(key);
        if (it == m_Wide.end() || maxChars == 0)
            return false;
        const std::size_t n = std::min<std::size_t>(it->second.size(), maxChars - 1);
        std::wmemcpy(buffer, it->second.data(), n);
        buffer[n] = 0;
        return true;
    }
    bool ToRoot() override { return true; }

    std::map<std::wstring, std::wstring> m_Wide;
    std::map<std::string, std::string> m_Narrow;
    bool m_FailWrites = false;
    int m_WideReads = 0;
};
