/*
 * Turns the received bytes into four 16-bit version numbers. The bytes are first joined into
 * UTF-16 units up to a NUL; one index then walks the units, and at each field start ReadField
 * parses a number without moving that index.
 */
#include "appservices/versiontext.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSeparator = u'|';

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The field that starts at units[at], read as a C integer conversion reads it.
std::int32_t ReadField(const std::vector<char16_t>& units, std::size_t at)
{
    while (at < units.size() && IsBlank(units[at]))
        ++at;
    bool negative = false;
    if (at < units.size() && (units[at] == u'+' || units[at] == u'-'))
        negative = units[at++] == u'-';
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    // Holding the magnitude at 2147483648 after each digit keeps the 64-bit product from
    // overflowing however long the number is. That limit fits a negative result; a positive one
    // drops to 2147483647 below.
    for (; at < units.size() && IsDigit(units[at]); ++at)
        magnitude = std::min(kLimit, magnitude * 10 + (units[at] - u'0'));
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

tSoftwareVersion ParseVersionText(const std::uint8_t* bytes, std::size_t count)
{
    std::vector<char16_t> units;
    units.reserve(count / 2);
    for (std::size_t i = 0; i + 1 < count; i += 2)
    {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    std::size_t at = !units.empty() && units.front() == kByteOrderMark ? 1 : 0;
    tSoftwareVersion version = {0, 0, 0, 0};
    for (std::uint16_t& field : version)
    {
        if (at > units.size())
            break;
        field = static_cast<std::uint16_t>(static_cast<std::uint32_t>(ReadField(units, at)) & 0xFFFFu);
        while (at < units.size() && units[at] != kSeparator)
            ++at;
        // For "1|2" the index ends at 4 with 3 units, so the loop stops and the last two fields
        // stay 0. After "1|" it equals the size, and the empty field reads as 0.
        ++at; // past the separator; past the end when there was none
    }
    return version;
}
