/*
 * Converts between wide text, where one wchar_t can hold a whole code point, and UTF-8, UTF-16
 * units or Windows-1252. The two Win32 calls check their arguments, convert the whole input into a
 * temporary string and pass it to one shared routine that applies the buffer-size rules. The plain
 * helpers have no error result: the UTF-8 ones put U+FFFD in place of what is invalid, while the
 * UTF-16 ones let unpaired surrogates through.
 */
#include "platform/win32/textconvert.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

namespace
{

constexpr char32_t REPLACEMENT = 0xFFFD;

// Surrogates D800 to DFFF are code points but not characters, and UTF-8 may not encode them.
bool IsCharacter(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Windows-1252 bytes 0x80..0x9F; the unassigned ones keep their own value, as Windows maps them.
constexpr char16_t CP1252_HIGH[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F need the table: 0x80 gives U+20AC. Every other byte equals its code
// point.
wchar_t Cp1252ToWide(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return static_cast<wchar_t>(CP1252_HIGH[byte - 0x80]);
    return static_cast<wchar_t>(byte);
}

// The byte for a character, or -1 when Windows-1252 has none.
int WideToCp1252(wchar_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    // U+0080 to U+009F must go through the table: U+0081 is found there and gives 0x81, but U+0080
    // is not, because byte 0x80 stands for U+20AC.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<int>(u);
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH[i] == u)
            return 0x80 + i;
    return -1;
}

// Decodes UTF-8; false when a sequence was invalid (it then holds U+FFFD).
bool DecodeUtf8(std::string_view text, std::wstring& out)
{
    bool valid = true;
    std::size_t i = 0;
    while (i < text.size())
    {
        // char may be signed, so the byte is made unsigned before the range tests.
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t c = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80)
        {
            c = lead;
        }
        else if (lead >= 0xC2 && lead < 0xE0)
        {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead < 0xF0)
        {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead < 0xF5)
        {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        }
        else
        {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
            valid = false;
            ++i;
            continue;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with c = 2, then becomes 0x82,
        // then 0x20AC. The loop stops at the first byte that does not fit or at the end of the
        // text.
        std::size_t j = i + 1;
        for (; j <= i + static_cast<std::size_t>(extra); ++j)
        {
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80)
                break;
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // Rejects a sequence cut short, an overlong form (E0 80 80 gives 0, below the minimum
        // 0x800), a surrogate, and a value above U+10FFFF.
        if (j != i + 1 + static_cast<std::size_t>(extra) || c < minimum || !IsCharacter(c))
        {
            out.push_back(static_cast<wchar_t>(REPLACEMENT));
            valid = false;
            // Resume at the byte that broke the sequence, so it is not lost: E2 82 41 gives one
            // U+FFFD and then 'A'.
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i = j;
    }
    return valid;
}

// Copies a result into a caller's buffer by the Windows protocol.
template <typename Char>
int Deliver(const Char* result, std::size_t count, Char* buffer, int capacity)
{
    // The count is returned as an int, so a longer result cannot be reported.
    if (count > static_cast<std::size_t>(INT32_MAX))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A capacity of 0 asks for the size needed; the buffer is not touched and may be null.
    if (capacity == 0)
        return static_cast<int>(count);
    // Nothing is copied when the result does not fit, so the caller never gets a partial one. No
    // terminator is added here: one is present only if the input included it.
    if (static_cast<std::size_t>(capacity) < count)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, result, count * sizeof(Char));
    return static_cast<int>(count);
}

// All three page numbers are handled as Windows-1252, whatever the system locale is.
bool IsAnsiPage(UINT codePage) { return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == 1252; }

} // namespace

std::u16string WideToUtf16Units(const wchar_t* text, std::size_t count)
{
    std::u16string units;
    units.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto c = static_cast<std::uint32_t>(text[i]);
        // Surrogate halves already in the text pass through here unchanged, paired or not.
        if (c < 0x10000)
        {
            units.push_back(static_cast<char16_t>(c));
        }
        else if (c <= 0x10FFFF)
        {
            // The offset above 0x10000 has 20 bits, split ten and ten. U+1F600 has offset 0xF600,
            // giving D800 + 3D = D83D and DC00 + 200 = DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
        {
            units.push_back(u'\uFFFD');
        }
    }
    return units;
}

std::wstring Utf16UnitsToWide(const char16_t* text, std::size_t count)
{
    std::wstring wide;
    wide.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char16_t unit = text[i];
        // Joins a high half only with a low half directly after it; the bound on i + 1 keeps a
        // high half at the end from reading past the text. D83D DE00 becomes U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            const std::uint32_t c = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            wide.push_back(static_cast<wchar_t>(c));
            ++i;
        }
        else
        {
            // An unpaired half is kept as it is, so it survives a trip through both UTF-16
            // functions.
            wide.push_back(static_cast<wchar_t>(unit));
        }
    }
    return wide;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Replacing first means the branches below see only valid characters and write one to four
    // bytes.
    if (!IsCharacter(c))
        c = REPLACEMENT;
    if (c < 0x80)
    {
        out.push_back(static_cast<char>(c));
    }
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        // The lead byte carries the top four bits and each following byte six more: U+20AC becomes
        // E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        auto c = static_cast<char32_t>(text[i]);
        // Wide text may still hold a character as two UTF-16 halves. They are joined first, since
        // encoding each half alone would give two U+FFFD instead of the character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Drops the validity result; a caller that must reject bad input has to use MultiByteToWideChar
// with MB_ERR_INVALID_CHARS.
std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    DecodeUtf8(text, out);
    return out;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar)
{
    const bool utf8 = codePage == CP_UTF8;
    // Zero lengths and negative ones other than -1 are refused. UTF-8 also refuses the two
    // default-character arguments, which have a use only in the Windows-1252 branch.
    if ((!utf8 && !IsAnsiPage(codePage)) || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr) || (utf8 && (lpDefaultChar || lpUsedDefaultChar)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // WC_NO_BEST_FIT_CHARS is accepted but changes nothing: a character without an exact byte
    // always becomes the fallback, never a lookalike.
    if ((flags & ~WC_NO_BEST_FIT_CHARS) != 0)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminator is converted and counted, so L"ab" gives 3. With an explicit length
    // the result has a terminator only if the input range did.
    const std::size_t count =
        cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
    const std::wstring_view text(lpWideCharStr, count);
    std::string out;
    if (utf8)
    {
        out = WideToUtf8(text);
    }
    else
    {
        const char fallback = lpDefaultChar ? *lpDefaultChar : '?';
        bool usedDefault = false;
        out.reserve(count);
        for (wchar_t c : text)
        {
            const int byte = WideToCp1252(c);
            usedDefault |= byte < 0;
            out.push_back(byte < 0 ? fallback : static_cast<char>(byte));
        }
        // Written before delivery, so it is also set on a size query or when the buffer turns out
        // too small.
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return Deliver(out.data(), out.size(), lpMultiByteStr, cbMultiByte);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar)
{
    const bool utf8 = codePage == CP_UTF8;
    if ((!utf8 && !IsAnsiPage(codePage)) || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~MB_ERR_INVALID_CHARS) != 0)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::size_t count =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
    const std::string_view text(lpMultiByteStr, count);
    std::wstring out;
    if (utf8)
    {
        // The decoder runs in either case; without the flag, invalid sequences stay in the result
        // as U+FFFD. The Windows-1252 branch ignores the flag because each byte has a mapping
        // there.
        if (!DecodeUtf8(text, out) && (flags & MB_ERR_INVALID_CHARS))
        {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    else
    {
        out.reserve(count);
        for (char c : text)
            out.push_back(Cp1252ToWide(static_cast<unsigned char>(c)));
    }
    return Deliver(out.data(), out.size(), lpWideCharStr, cchWideChar);
}
