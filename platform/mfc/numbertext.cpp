#include "platform/mfc/numbertext.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

namespace
{

std::wstring_view Trimmed(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::int64_t> ParseIntegerText(std::wstring_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+'))
    {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - L'0');
        if (magnitude > (std::uint64_t(1) << 63))
            return std::nullopt;
    }
    if (!negative && magnitude == (std::uint64_t(1) << 63))
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<double> ParseRealText(std::wstring_view text)
{
    const std::wstring whole(Trimmed(text));
    if (whole.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const double value = std::wcstod(whole.c_str(), &end);
    if (end != whole.c_str() + whole.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}
