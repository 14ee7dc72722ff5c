#include "zdforsw/updates/updateendpoints.h"

#include "appservices/cregistrysettings.h"

#include <algorithm>
#include <cwctype>

namespace
{

constexpr const wchar_t* kPreferences = L"Preferences";
constexpr std::size_t kMaxLanguageCodeLength = 8;
constexpr const wchar_t* kBuiltInUpdateServer = L"https://updates.zyldor.example";
constexpr const wchar_t* kBuiltInWebSite = L"https://www.zyldor.example";

bool IsHostCharacter(wchar_t c) { return (c < 128 && std::iswalnum(c)) || c == L'.' || c == L'-'; }

std::wstring Site(const cRegistrySettings& settings, const wchar_t* name, const wchar_t* builtIn)
{
    wchar_t text[cRegistrySettings::kTextChars] = L"";
    if (settings.GetString(kPreferences, name, text) && IsSiteAddress(text))
        return text;
    return builtIn;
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
    // The code comes from the settings; anything but a short code of letters and digits could
    // change what the address asks for, so it falls back to English.
    const bool plain =
        !languageCode.empty() && languageCode.size() <= kMaxLanguageCodeLength &&
        std::all_of(languageCode.begin(), languageCode.end(), [](wchar_t c) { return c < 128 && std::iswalnum(c); });
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/onlinehelp/vuzivozezadadozizovaz.php?what=" + topic +
           L"&lang=" + (plain ? languageCode : std::wstring(L"en"));
}

std::wstring GetTutorialsAddress(const cRegistrySettings& settings, const std::wstring& languageCode)
{
    return GetOnlineHelpAddress(settings, L"alltutorials", languageCode);
}

std::wstring GetFreeformDownloadPageAddress(const cRegistrySettings& settings)
{
    return Site(settings, L"WebSite", kBuiltInWebSite) + L"/?p=download_zyldor_freeform";
}
