/*
 * Builds each web address by joining a site, configured or built in, to a path and query written
 * here. A configured site must pass a strict shape test that admits no path, query or user name,
 * so the fixed text follows directly after the host or port. The topic enters the query unchanged,
 * so callers must pass a word that needs no escaping.
 */
#include "zdforsw/updates/updateendpoints.h"

#include "appservices/cregistrysettings.h"

#include <algorithm>
#include <cwctype>

namespace
{

constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kBuiltInUpdateServer = L"https://updates.zyldor.example";
constexpr const wchar_t* kBuiltInWebSite = L"https://www.zyldor.example";

// The limit of 128 comes first because iswalnum may accept letters outside ASCII, depending on the
// locale.
bool IsHostCharacter(wchar_t c) { return (c < 128 && std::iswalnum(c)) || c == L'.' || c == L'-'; }

std::wstring Site(const cRegistrySettings& settings, const wchar_t* name, const wchar_t* builtIn)
{
    wchar_t text[cRegistrySettings::kTextChars] = L"";
    if (settings.GetString(kPreferences, name, text) && IsSiteAddress(text))
        return text;
    return builtIn;
}

// The language file's name gives the code; only a plain language tag may reach the query, so a
// crafted file name cannot add query text of its own.
bool IsLanguageCode(const std::wstring& code)
{
    // "de" and "pt-BR" pass; "e" is too short, and "en&x=1" fails at the ampersand.
    return code.size() >= 2 && code.size() <= 10 && std::all_of(code.begin(), code.end(), [](wchar_t c) {
               return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'-';
           });
}

} // namespace

bool IsSiteAddress(const std::wstring& site)
{
    std::size_t at = 0;
    if (site.starts_with(L"https://"))
        at = 8;
    else if (site.starts_with(L"http://"))
        at = 7;
    else
        return false;
    const std::size_t hostStart = at;
    while (at < site.size() && IsHostCharacter(site[at]))
        ++at;
    if (at == hostStart || site[hostStart] == L'.' || site[hostStart] == L'-')
        return false;
    if (at < site.size() && site[at] == L':')
    {
        const std::size_t portStart = ++at;
        while (at < site.size() && at - portStart < 5 && site[at] >= L'0' && site[at] <= L'9')
            ++at;
        if (at == portStart)
            return false;
    }
    // Anything left over refuses the site, even a single trailing slash, which would otherwise
    // double the one that starts the appended path.
    return at == site.size();
}

std::wstring GetUpdateCheckAddress(const cRegistrySettings& settings)
{
    return Site(settings, L"UpdateServer", kBuiltInUpdateServer) + L"/updatecheck/zirozeduzerederereriv2.txt";
}

std::wstring GetDownloadPageAddress(const cRegistrySettings& settings)
{
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/?p=download_halvenor_solidworks";
}

std::wstring GetOnlineHelpAddress(const cRegistrySettings& settings, const std::wstring& topic,
                                  const std::wstring& languageCode)
{
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/onlinehelp/vuzivozezadadozizovaz.php?what=" + topic +
           L"&lang=" + (IsLanguageCode(languageCode) ? languageCode : std::wstring());
}

std::wstring GetTutorialsAddress(const cRegistrySettings& settings, const std::wstring& languageCode)
{
    return GetOnlineHelpAddress(settings, L"alltutorials", languageCode);
}

std::wstring GetFreeformDownloadPageAddress(const cRegistrySettings& settings)
{
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/?p=download_zyldor_freeform";
}
