/*
 * Converts text one character at a time through ToAnsi and FromAnsi, which share the kHighControls
 * table for bytes 0x80 to 0x9F. The two public functions add the bounds and the terminator.
 */
#include "appservices/ansitext.h"

namespace
{

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five unassigned bytes, which map to U+FFFD.
constexpr wchar_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToAnsi(wchar_t c)
{
    // Outside 0x80 to 0x9F the byte and the character code are equal.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(c));
    // The slot gives the byte: U+20AC is in slot 0 and becomes 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

wchar_t FromAnsi(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return b;
    const wchar_t c = kHighControls[b - 0x80];
    return c ? c : wchar_t(0xFFFD);
}

} // namespace

std::size_t WideToAnsi(const wchar_t* text, char* out, std::size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    std::size_t n = 0;
    // One place is kept for the terminator, so outBytes 1 yields an empty string.
    if (text)
        for (; text[n] != 0 && n + 1 < outBytes; ++n)
            out[n] = ToAnsi(text[n]);
    out[n] = 0;
    return n;
}

std::size_t AnsiToWide(const char* text, std::size_t byteCount, wchar_t* out, std::size_t outChars)
{
    if (!out || outChars == 0)
        return 0;
    std::size_t n = 0;
    // byteCount is tested before the byte is read, so text needs no terminator.
    if (text)
        for (; n < byteCount && text[n] != 0 && n + 1 < outChars; ++n)
            out[n] = FromAnsi(static_cast<unsigned char>(text[n]));
    out[n] = 0;
    return n;
}
