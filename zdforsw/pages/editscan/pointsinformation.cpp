/*
 * Builds the text for the point information from two counts and a node size. PointsInformationText
 * passes the counts through FormatWithThousands and the size through TrimTrailingZeros, then joins
 * the filled texts with the unit.
 */
#include "zdforsw/pages/editscan/pointsinformation.h"

#include <cwchar>

#include "appservices/localise.h"

std::wstring FormatWithThousands(std::uint64_t value)
{
    const std::wstring digits = std::to_wstring(value);
    std::wstring out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // A blank goes in where the digits still to come are a multiple of three: for 1234567 at i
        // = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(L' ');
        out.push_back(digits[i]);
    }
    return out;
}

std::wstring TrimTrailingZeros(double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.3f", value);
    std::wstring out = text;
    // Infinity and NaN print without a point and are returned as they are.
    if (out.find(L'.') == std::wstring::npos)
        return out;
    // The point stops the loop, so 10 goes from "10.000" to "10." and keeps its own zero.
    while (!out.empty() && out.back() == L'0')
        out.pop_back();
    if (!out.empty() && out.back() == L'.')
        out.pop_back();
    return out;
}

std::wstring PointsInformationText(std::uint64_t points, std::uint64_t nodes, double size, const std::wstring& unit)
{
    // The localised texts carry one %s each; they are filled here, never used as formats.
    const auto fill = [](std::wstring pattern, const std::wstring& value) {
        const std::size_t at = pattern.find(L"%s");
        return at == std::wstring::npos ? pattern : pattern.replace(at, 2, value);
    };
    return fill(Localise(L"Total points: %s\r\n"), FormatWithThousands(points)) +
           fill(Localise(L"Tree nodes: %s\r\nResolution: "), FormatWithThousands(nodes)) + TrimTrailingZeros(size) +
           L" " + unit;
}
