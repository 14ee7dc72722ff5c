// Language files as translators write them, read into the string mapper, and the process's
// Localise over the mapper it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appservices/clocalisationstringmapper.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "appservices/tsimplesingleton.h"

namespace
{
// The bytes of a UTF-16LE file with its byte-order mark; \n in the text stays a bare LF.
std::string LanguageFile(const std::wstring& text, bool mark = true)
{
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

std::wstring Translate(const cLocalisationStringMapper& mapper, const wchar_t* text) { return mapper.Map(text); }

TEST(LanguageFileTest, PairsEscapesAndIgnoredLines)
{
    cLocalisationStringMapper mapper;
    mapper.LoadLanguageText(LanguageFile(L"// a comment\r\n"
                                         L"id=\"Cancel\"\r\n"
                                         L"str=\"Abbrechen\"\r\n"
                                         L"str=\"Ja\"\r\n"    // the translation first
                                         L"   id=\"Yes\"\n"   // leading spaces, LF only
                                         L"id=\"Cancel\"\r\n" // a duplicate: the first stays
                                         L"str=\"Stornieren\"\r\n"
                                         L"id=\"Line\\nbreak\"\r\n" // \n in the file is a line feed
                                         L"str=\"Zeilen\\\\numbruch\"\r\n"
                                         L"id=\"a\" \"b\" \"c\"\r\n" // from the first to the last quote
                                         L"str=\"abc\"\r\n"
                                         L"\tid=\"Tabbed\"\r\n" // a tab is no space: ignored
                                         L"str=\"Tab\"\r\n"
                                         L"id=\"Open\r\n" // a lone quote: the rest of the line
                                         L"str=\"Offen\r\n"));
    EXPECT_EQ(Translate(mapper, L"Cancel"), L"Abbrechen");
    EXPECT_EQ(Translate(mapper, L"Yes"), L"Ja");
    EXPECT_EQ(Translate(mapper, L"Line\nbreak"), L"Zeilen\\\numbruch");
    EXPECT_EQ(Translate(mapper, L"a\" \"b\" \"c"), L"abc");
    // The tabbed id was ignored, so its str waited for the next id and paired with it.
    EXPECT_EQ(Translate(mapper, L"Tabbed"), L"Tabbed");
    EXPECT_EQ(Translate(mapper, L"Open"), L"Tab");
    EXPECT_EQ(mapper.GetCount(), 5u);
    const wchar_t* unknown = L"Unknown";
    EXPECT_EQ(mapper.Map(unknown), unknown);
}

TEST(LanguageFileTest, UnescapeRunsEachEscapeToTheEnd)
{
    struct
    {
        std::wstring in, out;
    } cases[] = {{L"a\\nb", L"a\nb"}, {L"\\r\\t", L"\r\t"}, {L"\\\"q\\\"", L"\"q\""},    {L"\\\\\\\\", L"\\"},
                 {L"\\\\n", L"\\\n"}, {L"\\\\\"", L"\""},   {L"no escape", L"no escape"}};
    for (auto& c : cases)
    {
        std::wstring text = c.in;
        UnescapeLanguageString(text);
        EXPECT_EQ(text, c.out) << std::string(c.in.begin(), c.in.end());
    }
}

TEST(LanguageFileTest, DamagedFilesAreReadSafely)
{
    // Odd byte count, no byte-order mark (its two bytes are skipped anyway), a huge line read in
    // pieces, surrogate halves on their own.
    cLocalisationStringMapper odd;
    std::string bytes = LanguageFile(L"id=\"Cancel\"\nstr=\"Abbrechen\"\n");
    bytes.push_back('\x41');
    odd.LoadLanguageText(bytes);
    EXPECT_EQ(Translate(odd, L"Cancel"), L"Abbrechen");

    cLocalisationStringMapper unmarked;
    unmarked.LoadLanguageText(LanguageFile(L"\nid=\"OK\"\nstr=\"Gut\"\n", false));
    EXPECT_EQ(Translate(unmarked, L"OK"), L"Gut");

    cLocalisationStringMapper huge;
    std::wstring text = L"id=\"" + std::wstring(20000, L'x') + L"\"\nstr=\"Lang\"\nid=\"Short\"\nstr=\"Kurz\"\n";
    text += L"\xD800 broken \xDC00\n";
    huge.LoadLanguageText(LanguageFile(text));
    EXPECT_EQ(Translate(huge, L"Short"), L"Kurz");

    cLocalisationStringMapper empty;
    empty.LoadLanguageText(std::string());
    empty.LoadLanguageText(std::string(1, '\xFF'));
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_FALSE(empty.LoadLanguageFile(L"/nonexistent/lang_de.txt"));
}

TEST(LocaliseTest, TheInstalledMapperTranslates)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zyldor-lang-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << LanguageFile(L"id=\"Cancel\"\r\nstr=\"Abbrechen\"\r\n");
    auto mapper = std::make_unique<cLocalisationStringMapper>();
    ASSERT_TRUE(mapper->LoadLanguageFile(file.wstring().c_str()));
    std::filesystem::remove(file);
    cLocalisation& localisation = tSimpleSingleton<cLocalisation>::GetInstance();
    localisation.SetStringMapper(std::move(mapper));
    EXPECT_STREQ(Localise(L"Cancel"), L"Abbrechen");
    EXPECT_STREQ(Localise(L"OK"), L"OK");
    localisation.SetStringMapper(nullptr);
    EXPECT_STREQ(Localise(L"Cancel"), L"Cancel");
}

TEST(LocaliseTest, CountsReplaceTheMarkersOfTheTranslationInOrderAndNeverFormatIt)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zyldor-counts-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << LanguageFile(L"id=\"Patch %d of %d\"\r\nstr=\"%s: %d/%d\"\r\n"
                                                          L"id=\"Scan %d\"\r\nstr=\"Scan\"\r\n");
    auto mapper = std::make_unique<cLocalisationStringMapper>();
    ASSERT_TRUE(mapper->LoadLanguageFile(file.wstring().c_str()));
    std::filesystem::remove(file);
    cLocalisation& localisation = tSimpleSingleton<cLocalisation>::GetInstance();
    localisation.SetStringMapper(std::move(mapper));
    EXPECT_EQ(LocaliseCounts(L"Patch %d of %d", {3, 10}), L"%s: 3/10");
    EXPECT_EQ(LocaliseCounts(L"Scan %d", {4}), L"Scan");
    localisation.SetStringMapper(nullptr);
    EXPECT_EQ(LocaliseCounts(L"Patch %d of %d", {12, 7}), L"Patch 12 of 7");
    EXPECT_EQ(LocaliseCounts(L"Patch %d of %d", {1}), L"Patch 1 of %d");
}
} // namespace
