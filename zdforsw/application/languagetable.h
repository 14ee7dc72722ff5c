#pragma once
// The languages of the user interface: 16 codes with their indices and display names, the ones
// whose file "lang_" + code + ".txt" lies in the module's folder, and the current one, kept under
// "Language\Current" of the settings ("none" when no language is chosen).

#include <cstdint>
#include <string>
#include <vector>

class CZDForSWApp;

// Fills the table, finds the available files and loads the current language.
void LoadLanguageTable(CZDForSWApp& app);
// The indices whose file exists, in ascending order of their codes.
void FindAvailableLanguages(const CZDForSWApp& app, std::vector<std::uint32_t>& out);
bool IsLanguageAvailable(const CZDForSWApp& app, std::uint32_t index);
// "none" for an index outside the table.
std::wstring GetLanguageCode(const CZDForSWApp& app, std::uint32_t index);
// "English" for an index outside the table.
std::wstring GetLanguageName(const CZDForSWApp& app, std::uint32_t index);
// Makes the code current (and stores it); loads its file when the code is known and available.
// A file that fails to load leaves no language loaded (English).
void SetLanguage(CZDForSWApp& app, const std::wstring& code);
