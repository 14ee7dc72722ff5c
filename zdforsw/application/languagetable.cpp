/*
 * Keeps the table of interface languages in maps of the application object and switches the
 * current language. LoadLanguageTable fills the maps first, then probes for language files, then
 * passes the stored code to SetLanguage, which relies on both earlier steps. A successful switch
 * hands a freshly loaded string mapper to the cLocalisation singleton, from which translations are
 * then served.
 */
#include "zdforsw/application/languagetable.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "appservices/clocalisationstringmapper.h"
#include "appservices/tsimplesingleton.h"
#include "platform/win32/files.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"

namespace
{
constexpr const wchar_t* kLanguageKey = L"Language";
constexpr const wchar_t* kCurrentValue = L"Current";

struct stLanguage
{
    const wchar_t* code;
    std::uint32_t index;
    const wchar_t* name;
};
// The index belongs to the entry and not to its row: "br" stands eighth but has index 15. Look
// entries up through the maps, never by position in this array.
constexpr stLanguage kLanguages[] = {{L"en", 0, L"English"},
                                     {L"de", 1, L"Deutsch"},
                                     {L"jp", 2, L"Japanese"},
                                     {L"fr", 3, L"French"},
                                     {L"it", 4, L"Italiano"},
                                     {L"es", 5, L"Spanish"},
                                     {L"pt", 6, L"Portugese"},
                                     {L"br", 15, L"Brazilian Portugese"},
                                     {L"cns", 7, L"Chinese Simplified"},
                                     {L"cnt", 8, L"Chinese Traditional"},
                                     {L"ru", 9, L"Russian"},
                                     {L"cz", 10, L"Czech"},
                                     {L"tr", 11, L"Turkish"},
                                     {L"bg", 12, L"Bulgarian"},
                                     {L"kr", 13, L"Korean"},
                                     {L"pl", 14, L"Polski"}};

// No separator is added, so the module directory has to end in one: "de" gives the directory
// followed by "lang_de.txt".
std::wstring LanguageFilePath(const std::wstring& code) { return GetModuleDirectory() + L"lang_" + code + L".txt"; }
} // namespace

void LoadLanguageTable(CZDForSWApp& app)
{
    for (const stLanguage& language : kLanguages)
    {
        app.m_CodeToIndex[language.code] = language.index;
        app.m_IndexToCode[language.index] = language.code;
        app.m_IndexToName[language.index] = language.name;
    }
    // Must come before SetLanguage, which loads nothing for a language absent from this list.
    FindAvailableLanguages(app, app.m_AvailableLanguages);
    wchar_t current[cRegistrySettings::kTextChars] = L"none";
    if (!app.m_Settings.GetString(kLanguageKey, kCurrentValue, current))
        app.m_Settings.SetString(kLanguageKey, kCurrentValue, L"none");
    SetLanguage(app, current);
}

void FindAvailableLanguages(const CZDForSWApp& app, std::vector<std::uint32_t>& out)
{
    out.clear();
    // Being able to open the file is the test; the temporary stream closes it again at once, and
    // its contents are not checked here.
    for (const auto& [code, index] : app.m_CodeToIndex)
        if (std::ifstream(PathFromWide(LanguageFilePath(code).c_str())))
            out.push_back(index);
}

bool IsLanguageAvailable(const CZDForSWApp& app, std::uint32_t index)
{
    return std::find(app.m_AvailableLanguages.begin(), app.m_AvailableLanguages.end(), index) !=
           app.m_AvailableLanguages.end();
}

std::wstring GetLanguageCode(const CZDForSWApp& app, std::uint32_t index)
{
    const auto it = app.m_IndexToCode.find(index);
    return it == app.m_IndexToCode.end() ? L"none" : it->second;
}

std::wstring GetLanguageName(const CZDForSWApp& app, std::uint32_t index)
{
    const auto it = app.m_IndexToName.find(index);
    return it == app.m_IndexToName.end() ? L"English" : it->second;
}

void SetLanguage(CZDForSWApp& app, const std::wstring& code)
{
    app.m_LanguageCode = code;
    // Stored before any check, so the choice is kept even when its file is not there.
    app.m_Settings.SetString(kLanguageKey, kCurrentValue, code.c_str());
    // "none" is not in the table, so it ends at the return below, with the current string mapper
    // left as it was.
    const auto known = app.m_CodeToIndex.find(code);
    if (known == app.m_CodeToIndex.end() || !IsLanguageAvailable(app, known->second))
        return;
    // The new mapper is loaded completely before it replaces the old one; on success the singleton
    // takes ownership, on failure the unique_ptr frees it here.
    auto mapper = std::make_unique<cLocalisationStringMapper>();
    cLocalisation& localisation = tSimpleSingleton<cLocalisation>::GetInstance();
    if (mapper->LoadLanguageFile(LanguageFilePath(code).c_str()))
        localisation.SetStringMapper(std::move(mapper));
    else
        localisation.SetStringMapper(nullptr);
}
