#pragma once
// The maker's web addresses. The sites are settings ("Preferences" "UpdateServer" for the version
// file, "Preferences" "WebSite" for the download page), each "http://" or "https://" and a host
// name with an optional port, nothing more; a missing or malformed setting gives the built-in
// site. The paths and queries below them are fixed.
#include <string>

class cRegistrySettings;

// The site of the version file, then "/updatecheck/zirozeduzerederereriv2.txt".
std::wstring GetUpdateCheckAddress(const cRegistrySettings& settings);
// The web site's root with the query "?p=download_halvenor_solidworks".
std::wstring GetDownloadPageAddress(const cRegistrySettings& settings);
// The web site's online-help page of the topic (a fixed word of the add-in's own) in the given
// user-interface language: "<site>/onlinehelp/vuzivozezadadozizovaz.php?what=<topic>&lang=<code>".
// A code that is not 2 to 10 letters and hyphens is left out (the value stays empty).
std::wstring GetOnlineHelpAddress(const cRegistrySettings& settings, const std::wstring& topic,
                                  const std::wstring& languageCode);
// The online-help page listing every tutorial in the given user-interface language.
std::wstring GetTutorialsAddress(const cRegistrySettings& settings, const std::wstring& languageCode);
// The web site's root with the query "?p=download_zyldor_freeform" (the stand-alone application).
std::wstring GetFreeformDownloadPageAddress(const cRegistrySettings& settings);
// True for "http://" or "https://" and a host[:port] of letters, digits, '.' and '-'.
bool IsSiteAddress(const std::wstring& site);
