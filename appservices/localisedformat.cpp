#include "appservices/localisedformat.h"

#include <cwchar>
#include <string>

#include "appservices/localise.h"

namespace
{

// The arguments a format takes, one entry per argument: its length modifiers and conversion, or
// '*' for a width or precision taken from the arguments. Entries end with ';'.
std::wstring ArgumentSignature(const wchar_t* format)
{
    std::wstring signature;
    for (const wchar_t* p = format; *p; ++p)
    {
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
            continue;
        while (*p && std::wcschr(L"-+ #0123456789.*", *p))
        {
            if (*p == L'*')
                signature += L"*;";
            ++p;
        }
        while (*p && std::wcschr(L"hlLqjzt", *p))
            signature += *p++;
        if (!*p)
            return signature + L"?;";
        signature += *p;
        signature += L';';
    }
    return signature;
}

} // namespace

bool FormatsTakeSameArguments(const wchar_t* first, const wchar_t* second)
{
    if (!first || !second)
        return first == second;
    return ArgumentSignature(first) == ArgumentSignature(second);
}

const wchar_t* LocaliseFormat(const wchar_t* english)
{
    const wchar_t* translated = Localise(english);
    return FormatsTakeSameArguments(english, translated) ? translated : english;
}
