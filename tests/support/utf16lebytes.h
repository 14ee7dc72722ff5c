#pragma once
// UTF-16LE bytes of a text, as a Windows file or server sends it, with the byte-order mark first
// when asked.
#include <string>

inline std::string Utf16LEBytes(const std::u16string& text, bool mark = true)
{
    std::string bytes;
    for (char16_t unit : (mark ? u"\uFEFF" : u"") + text)
    {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}
