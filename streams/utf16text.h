#pragma once
// The UTF-16 form in which stored files keep their texts, and back. wchar_t holds whole code
// points here, so characters beyond the basic plane become surrogate pairs.
#include <cstddef>
#include <string>

// Up to the terminator; null gives an empty text. Values that are no character (above U+10FFFF or
// a lone surrogate) become U+FFFD.
std::u16string WideToUtf16(const wchar_t* text);
// count code units; a lone or broken surrogate becomes U+FFFD, so any bytes give a valid text.
std::wstring Utf16ToWide(const char16_t* units, std::size_t count);
