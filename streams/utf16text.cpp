/*
 * Converts between terminated wide text and counted UTF-16 units, substituting bad values one by
 * one instead of failing.
 */
#include "streams/utf16text.h"

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::u16string WideToUtf16(const wchar_t* text)
{
    std::u16string out;
    if (!text)
        return out;
    for (; *text; ++text)
    {
        char32_t c = static_cast<char32_t>(*text);
        // Surrogates are replaced even when two in a row would form a pair, since each wchar_t
        // counts as a whole code point.
        if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
            c = kReplacement;
        if (c < 0x10000)
            out.push_back(static_cast<char16_t>(c));
        else
        {
            // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the low ten bits 0x200 give
            // 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    }
    return out;
}

std::wstring Utf16ToWide(const char16_t* units, std::size_t count)
{
    std::wstring out;
    if (!units)
        return out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char32_t c = units[i];
        // The bound is tested before the next unit is read, so a high surrogate in last place
        // never reads past count.
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(units[i + 1]))
        {
            const char32_t low = units[++i];
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00)));
        }
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
            out.push_back(static_cast<wchar_t>(kReplacement));
        else
            out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}
