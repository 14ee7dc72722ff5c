/*
 * Appends values to one growing byte vector, low byte first by shifting, so the result does not
 * depend on the machine's own byte order.
 */
#pragma once
// Little-endian writing of the host's own file records, as cByteReader reads them back.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/textconvert.h"

class cByteWriter
{
public:
    void U8(std::uint8_t v) { m_Bytes.push_back(v); }
    void U32(std::uint32_t v)
    {
        // 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        // The low half goes first, so that the eight bytes are little-endian as a whole.
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    // UTF-16 code units after their count.
    void Text(const std::wstring& text)
    {
        // Converted before counting: a character beyond the 16-bit range takes two units.
        const std::u16string units = WideToUtf16Units(text.data(), text.size());
        U32(static_cast<std::uint32_t>(units.size()));
        for (char16_t unit : units)
        {
            U8(static_cast<std::uint8_t>(unit));
            U8(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    // The bytes after their count.
    void Block(const std::vector<std::uint8_t>& block)
    {
        U32(static_cast<std::uint32_t>(block.size()));
        m_Bytes.insert(m_Bytes.end(), block.begin(), block.end());
    }
    // Mutable, so that a caller can drain the vector and go on writing.
    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<std::uint8_t> m_Bytes;
};
