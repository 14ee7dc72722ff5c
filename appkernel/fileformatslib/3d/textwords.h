#pragma once
// Words and numbers of one line of a text format (OBJ-like records): blanks are space, tab and the
// other non-line white space; numbers are read in the C locale whatever the process's locale is.

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <type_traits>

inline bool IsTextBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next word after blanks (empty at the end of the text); the text moves past it.
inline std::string_view NextTextWord(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsTextBlank(text[i]))
        ++i;
    std::size_t j = i;
    while (j < text.size() && !IsTextBlank(text[j]))
        ++j;
    const std::string_view word = text.substr(i, j - i);
    text.remove_prefix(j);
    return word;
}

// A number at the start of the text after blanks (a leading '+' allowed); the text moves past it.
template <typename T>
bool ScanTextNumber(std::string_view& text, T& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsTextBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(first, last, value, std::chars_format::general);
    else
        result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr == first)
        return false;
    text.remove_prefix(std::size_t(result.ptr - text.data()));
    return true;
}

// The vertex number of an OBJ face corner token (the text before any "/") as a 0-based entry
// among vertexCount vertices read so far: k names the k-th, -k the k-th counted back from the
// last, as the mesh reader takes them; -1 for a token that names none of them (0, beyond the
// count or not a number).
inline std::int64_t ObjCornerIndex(std::string_view token, std::uint32_t vertexCount)
{
    token = token.substr(0, token.find('/'));
    std::int64_t index = 0;
    if (!ScanTextNumber(token, index) || index == 0 || index > std::int64_t(vertexCount) ||
        index < -std::int64_t(vertexCount))
        return -1;
    return index > 0 ? index - 1 : std::int64_t(vertexCount) + index;
}
