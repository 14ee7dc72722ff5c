#pragma once
// Little-endian reading of the host's own file records, checked against what remains: a read past
// the end, or a count or length the bytes left cannot hold, marks the reader failed and answers 0.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/textconvert.h"

class cByteReader
{
public:
    cByteReader(const std::uint8_t* bytes, std::size_t size) : m_At(bytes), m_End(bytes + size) {}
    explicit cByteReader(const std::vector<std::uint8_t>& bytes) : cByteReader(bytes.data(), bytes.size()) {}

    std::size_t Left() const { return static_cast<std::size_t>(m_End - m_At); }
    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }

    std::uint8_t U8() { return Take(1) ? m_At[-1] : 0; }
    std::uint32_t U32()
    {
        if (!Take(4))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_At[i - 4]) << (8 * i);
        return v;
    }
    double F64()
    {
        const std::uint64_t low = U32();
        const std::uint64_t high = U32();
        return std::bit_cast<double>(low | (high << 32));
    }
    // Not a finite number fails the read.
    double FiniteF64()
    {
        const double v = F64();
        if (!std::isfinite(v))
            Fail();
        return m_Failed ? 0.0 : v;
    }
    std::wstring Text()
    {
        const std::uint32_t units = U32();
        if (m_Failed || units > Left() / 2)
            return Fail(), std::wstring();
        std::u16string text(units, u'\0');
        for (std::uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(m_At[2 * i] | (m_At[2 * i + 1] << 8));
        m_At += 2 * std::size_t(units);
        return Utf16UnitsToWide(text.data(), text.size());
    }
    std::vector<std::uint8_t> Block()
    {
        const std::uint32_t length = U32();
        if (m_Failed || length > Left())
            return Fail(), std::vector<std::uint8_t>();
        std::vector<std::uint8_t> block(m_At, m_At + length);
        m_At += length;
        return block;
    }
    // A count of records of at least minimumBytes each: no more than the bytes left can hold.
    std::uint32_t Count(std::size_t minimumBytes)
    {
        const std::uint32_t count = U32();
        if (!m_Failed && count > Left() / minimumBytes)
            Fail();
        return m_Failed ? 0 : count;
    }

private:
    bool Take(std::size_t bytes)
    {
        if (m_Failed || bytes > Left())
            return Fail(), false;
        m_At += bytes;
        return true;
    }

    const std::uint8_t* m_At;
    const std::uint8_t* m_End;
    bool m_Failed = false;
};
