/*
 * Converts GUIDs to and from the braced text form, checking every character before the text is
 * parsed.
 */
#include "platform/com/unknown.h"

#include <cstdio>
#include <cwchar>

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax)
{
    // The text takes 38 characters (32 digits, 4 dashes, 2 braces) plus the terminator, which the
    // returned count includes.
    if (!text || cchMax < 39)
        return 0;
    std::swprintf(text, static_cast<std::size_t>(cchMax), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return 39;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    if (!text || std::wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}')
        return CO_E_CLASSSTRING;
    char narrow[37] = {};
    for (int i = 0; i < 36; ++i)
    {
        // Skips the opening brace: the dash expected at i == 8 is text[9].
        const wchar_t c = text[i + 1];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool digit = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
        if (dash ? c != L'-' : !digit)
            return CO_E_CLASSSTRING;
        // The check above leaves only ASCII here, so narrowing loses nothing.
        narrow[i] = static_cast<char>(c);
    }
    *clsid = GuidFromText(narrow);
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return CLSIDFromString(text, iid); }
