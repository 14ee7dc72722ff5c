/*
 * Fills the "%d" markers of a localised text from left to right by plain search and replace.
 */
#include "appservices/localisecounts.h"

#include "appservices/localise.h"

std::wstring LocaliseCounts(const wchar_t* text, std::initializer_list<std::int64_t> numbers)
{
    std::wstring result = Localise(text);
    std::size_t from = 0;
    for (const std::int64_t number : numbers)
    {
        const std::size_t at = result.find(L"%d", from);
        if (at == std::wstring::npos)
            break;
        const std::wstring digits = std::to_wstring(number);
        result.replace(at, 2, digits);
        // The search resumes behind the inserted digits: for 3 and 12, "%d of %d" becomes "3 of
        // %d", then "3 of 12".
        from = at + digits.size();
    }
    return result;
}
