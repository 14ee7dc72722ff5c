/*
 * Converts a GUID to eleven blank-separated decimals and back. The formatter writes the first
 * three parts signed, and the parser narrows each number with an unsigned cast, which restores the
 * same bits. Parsing fills the parts in order and returns what it has at the first number that
 * fails.
 */
#include "scene/sceneguid.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace
{

// One blank-separated decimal of the text form, as scanf's "%d" reads it; p moves past it.
bool ParseNumber(const char*& p, const char* end, std::int64_t& value)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    const char* q = p;
    // from_chars accepts a minus sign but neither leading blanks nor a plus sign, so both are
    // skipped by hand.
    if (q < end && *q == '+')
        ++q;
    const auto [next, ec] = std::from_chars(q, end, value);
    if (ec != std::errc())
        return false;
    p = next;
    return true;
}

} // namespace

void FormatGuidText(const GUID& guid, char (&out)[kGuidTextBytes])
{
    std::memset(out, 0, sizeof(out));
    std::string text = std::to_string(static_cast<std::int32_t>(guid.Data1));
    text += ' ';
    // 0xB937 is written as -18121, and the 16-bit cast in ParseGuidText turns that back into
    // 0xB937.
    text += std::to_string(static_cast<std::int16_t>(guid.Data2));
    text += ' ';
    text += std::to_string(static_cast<std::int16_t>(guid.Data3));
    for (std::uint8_t b : guid.Data4)
    {
        text += ' ';
        text += std::to_string(unsigned(b));
    }
    // The longest possible text has 57 characters; the zeroed buffer supplies the terminator.
    std::memcpy(out, text.data(), text.size() < kGuidTextBytes ? text.size() : kGuidTextBytes - 1);
}

GUID ParseGuidText(const char* text)
{
    GUID guid = kNullGuid;
    if (!text)
        return guid;
    const char* p = text;
    const char* const end = text + std::strlen(text);
    std::int64_t value = 0;
    if (!ParseNumber(p, end, value))
        return guid;
    guid.Data1 = static_cast<std::uint32_t>(value);
    if (!ParseNumber(p, end, value))
        return guid;
    guid.Data2 = static_cast<std::uint16_t>(value);
    if (!ParseNumber(p, end, value))
        return guid;
    guid.Data3 = static_cast<std::uint16_t>(value);
    for (std::uint8_t& b : guid.Data4)
    {
        if (!ParseNumber(p, end, value))
            return guid;
        b = static_cast<std::uint8_t>(value & 0xFF);
    }
    return guid;
}
