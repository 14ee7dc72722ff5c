#include "zdforsw/updates/updateendpoints.h"

#include "appservices/cregistrysettings.h"

#include <algorithm>
#include <cwctype>

namespace
{

constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kBuiltInUpdateServer = L"https://updates.zyldor.example";
constexpr const wchar_t* kBuiltInWebSite = L"https://www.zyldor.example";
constexpr const wchar_t* kFallbackLanguage = L"en";
constexpr std::size_t kLongestLanguageCode = 8;

bool IsHostCharacter(wchar_t c) { return (c < 128 && std::iswalnum(c)) || c == L'.' || c == L'-'; }

std::wstring Site(const cRegistrySettings& settings, const wchar_t* name, const wchar_t* builtIn)
{
    wchar_t text[cRegistrySettings::kTextChars] = L"";
    if (settings.GetString(kPreferences, name, text) && IsSiteAddress(text))
        return text;
    return builtIn;
}

// The language code goes into the address the shell opens: only a short run of ASCII letters and
// digits may, anything else asks for the English page.
const wchar_t* QueryLanguage(const std::wstring& code)
{
    const bool plain = !code.empty() && code.size() <= kLongestLanguageCode &&
                       std::all_of(code.begin(), code.end(), [](wchar_t c) { return c < 128 && std::iswalnum(c); });
    return plain ? code.c_str() : kFallbackLanguage;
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
           L"&lang=" + QueryLanguage(languageCode);
}

std::wstring GetTutorialsAddress(const cRegistrySettings& settings, const std::wstring& languageCode)
{
    return GetOnlineHelpAddress(settings, L"alltutorials", languageCode);
}

std::wstring GetFreeformDownloadPageAddress(const cRegistrySettings& settings)
{
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/?p=download_zyldor_freeform";
}
