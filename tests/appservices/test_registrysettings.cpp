/*
 * Checks the typed settings store against a registry file that is fresh for each test. Most tests
 * write through a typed Set or the raw helpers, then read back through the matching Get, the
 * stored text or the raw bytes, so both the values and their stored form are pinned. Numbers and
 * rectangles are kept as text, fonts as a fixed-size binary record. The failure cases check the
 * answer and, in several places, what is left in the caller's variable.
 */
#include "appservices/cregistrysettings.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

#include "tests/appservices/tempregistry.h"

namespace
{

constexpr const wchar_t* kSub = L"Preferences";

class RegistrySettingsTest : public TempRegistryTest
{
protected:
    // Constructed with the fixture object, before SetUp names the temporary store file, so
    // building it must not depend on that file.
    cRegistrySettings m_Store{L"NELMAR", L"Zyldor For Solidworks"};

    // A failed read is recorded but does not stop the test, since a GoogleTest ASSERT cannot be
    // used in a function that returns a value. The zeroed buffer then yields an empty string.
    std::wstring Text(const wchar_t* subKey, const wchar_t* name)
    {
        wchar_t text[cRegistrySettings::kTextChars] = {};
        EXPECT_TRUE(m_Store.GetString(subKey, name, text));
        return text;
    }
    // Writes a value straight through the registry calls, as another program might have.
    void PutRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes)
    {
        // A failing ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(m_Store.SetValue(kSub, name, type, data, bytes));
    }
    void PutText(const wchar_t* name, const wchar_t* text, DWORD type = REG_SZ)
    {
        // The length is in bytes and includes the terminator, so a three-character text is passed
        // as four wchar_t units.
        PutRaw(name, type, text, static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
    }
};

TEST_F(RegistrySettingsTest, KeyPathIsBuiltFromCompanyAndProfile)
{
    EXPECT_STREQ(m_Store.GetKeyPath(), L"SOFTWARE\\NELMAR\\Zyldor For Solidworks");
    EXPECT_STREQ(m_Store.GetProfileName(), L"Zyldor For Solidworks");
    EXPECT_EQ(m_Store.GetRootKey(), HKEY_CURRENT_USER);

    cRegistrySettings bare;
    EXPECT_STREQ(bare.GetKeyPath(), L"SOFTWARE\\");
    EXPECT_STREQ(bare.GetProfileName(), L"");
    // A sub-key below the bare path does not produce an empty key level.
    EXPECT_TRUE(bare.SetInt(L"ZyldorTest", L"v", 3));
    std::int32_t v = 0;
    EXPECT_TRUE(bare.GetInt(L"ZyldorTest", L"v", v));
    EXPECT_EQ(v, 3);

    const std::wstring longName(3000, L'p');
    cRegistrySettings cut(L"C", longName.c_str());
    // Both texts are cut to 1023 characters, which with the terminator make 1024.
    EXPECT_EQ(std::wcslen(cut.GetKeyPath()), 1023u);
    EXPECT_EQ(std::wcslen(cut.GetProfileName()), 1023u);
    // Init answers 0 here and replaces the earlier path. A null profile name counts as empty,
    // which leaves the separator at the end.
    EXPECT_EQ(m_Store.Init(L"Other", nullptr), 0);
    EXPECT_STREQ(m_Store.GetKeyPath(), L"SOFTWARE\\Other\\");
}

// How each typed Get reads a stored text.
struct stParseCase
{
    const wchar_t* stored;
    bool found;
    std::int32_t intValue;   // GetInt, starting from 99
    std::uint32_t uintValue; // GetUInt, starting from 99
    double doubleValue;      // GetDouble, starting from 99
};

TEST_F(RegistrySettingsTest, TypedReadsParseTheStoredTextAsScanfWould)
{
    // A negative text read as unsigned wraps, so -7 becomes 4294967296 - 7 = 4294967289. An
    // integer read of 1.5e3 stops at the point and gives 1, while the double read takes the
    // exponent and gives 1500.
    const stParseCase cases[] = {
        {L"-7", true, -7, 4294967289u, -7.0},
        {L"12abc", true, 12, 12u, 12.0},
        {L"abc", true, 99, 99u, 99.0}, // read but not parsed: variable unchanged, answer true
        {L"", true, 99, 99u, 99.0},
        {L"  42", true, 42, 42u, 42.0},
        {L"+5", true, 5, 5u, 5.0},
        {L"2147483648", true, 99, 2147483648u, 2147483648.0}, // out of int range: unchanged
        {L"1.5e3", true, 1, 1u, 1500.0},
        {L"\u00e9", true, 99, 99u, 99.0},
    };
    for (const stParseCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stored text #" << (&c - cases));
        PutText(L"n", c.stored);
        // Set again for each case, so that a 99 afterwards means this read left the variable
        // alone; no stored text here parses to 99.
        std::int32_t i = 99;
        std::uint32_t u = 99;
        double d = 99;
        EXPECT_EQ(m_Store.GetInt(kSub, L"n", i), c.found);
        EXPECT_EQ(m_Store.GetUInt(kSub, L"n", u), c.found);
        EXPECT_EQ(m_Store.GetDouble(kSub, L"n", d), c.found);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(u, c.uintValue);
        EXPECT_DOUBLE_EQ(d, c.doubleValue);
    }
}

TEST_F(RegistrySettingsTest, MissingOrWronglyTypedValuesLeaveTheVariable)
{
    std::int32_t i = 5;
    float f = 2.5f;
    wchar_t text[cRegistrySettings::kTextChars] = L"keep";
    EXPECT_FALSE(m_Store.GetInt(kSub, L"absent", i));
    EXPECT_FALSE(m_Store.GetInt(L"NoSuchKey", L"absent", i));
    const DWORD dword = 17;
    // This value exists but is not text, so the typed reads must refuse it rather than convert its
    // 17.
    PutRaw(L"dword", REG_DWORD, &dword, sizeof(dword));
    EXPECT_FALSE(m_Store.GetInt(kSub, L"dword", i));
    EXPECT_FALSE(m_Store.GetFloat(kSub, L"dword", f));
    EXPECT_FALSE(m_Store.GetString(kSub, L"dword", text));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_STREQ(text, L"keep");
}

// What each typed Set stores, and what the matching Get reads back.
struct stWriteCase
{
    const char* name;
    // Both callbacks take a const store, so the typed Set methods must stay const.
    std::function<bool(const cRegistrySettings&)> write;
    const wchar_t* stored;
    std::function<bool(const cRegistrySettings&)> readsBack;
};

TEST_F(RegistrySettingsTest, NumbersAreWrittenAsText)
{
    // The float 0.1 survives six significant digits, but a double can lose some: 1234567 is stored
    // as 1.23457e+06 and reads back as 1234570. The lowest LONG is written as -2147483647 - 1
    // because the literal 2147483648 does not fit an int.
    const stWriteCase cases[] = {
        {"int", [](auto& s) { return s.SetInt(kSub, L"v", -7); }, L"-7",
         [](auto& s) {
             std::int32_t v = 0;
             return s.GetInt(kSub, L"v", v) && v == -7;
         }},
        {"unsigned", [](auto& s) { return s.SetUInt(kSub, L"v", 4000000000u); }, L"4000000000",
         [](auto& s) {
             std::uint32_t v = 0;
             return s.GetUInt(kSub, L"v", v) && v == 4000000000u;
         }},
        {"long", [](auto& s) { return s.SetLong(kSub, L"v", -2147483647 - 1); }, L"-2147483648",
         [](auto& s) {
             LONG v = 0;
             return s.GetLong(kSub, L"v", v) && v == -2147483647 - 1;
         }},
        {"float", [](auto& s) { return s.SetFloat(kSub, L"v", 0.1f); }, L"0.1",
         [](auto& s) {
             float v = 0;
             return s.GetFloat(kSub, L"v", v) && v == 0.1f;
         }},
        // Seven digits keep six significant ones, in exponent form.
        {"double of seven digits", [](auto& s) { return s.SetDouble(kSub, L"v", 1234567.0); }, L"1.23457e+06",
         [](auto& s) {
             double v = 0;
             return s.GetDouble(kSub, L"v", v) && v == 1234570.0;
         }},
        {"double rounded", [](auto& s) { return s.SetDouble(kSub, L"v", 1.23456789); }, L"1.23457",
         [](auto& s) {
             double v = 0;
             return s.GetDouble(kSub, L"v", v) && v == 1.23457;
         }},
        {"rectangle",
         [](auto& s) {
             return s.SetRect(kSub, L"v", RECT{10, 20, 110, 70});
         },
         L"10,20,100,50",
         [](auto& s) {
             RECT r = {};
             return s.GetRect(kSub, L"v", r) && r.left == 10 && r.top == 20 && r.right == 110 && r.bottom == 70;
         }},
        {"string", [](auto& s) { return s.SetString(kSub, L"v", L"Zyldor \u00e9"); }, L"Zyldor \u00e9",
         [](auto&) { return true; }},
    };
    for (const stWriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case writes the same value name, so after a failed write the checks below would
        // see the text of the case before; hence the test stops here.
        ASSERT_TRUE(c.write(m_Store));
        EXPECT_EQ(Text(kSub, L"v"), c.stored);
        EXPECT_TRUE(c.readsBack(m_Store));
        // REG_SZ whose byte length counts the terminator.
        DWORD type = 0;
        wchar_t raw[cRegistrySettings::kTextChars];
        // Passes the buffer size in and receives the stored size, so it has to be set before each
        // query.
        DWORD bytes = sizeof(raw);
        EXPECT_TRUE(m_Store.QueryValue(kSub, L"v", &type, raw, &bytes));
        EXPECT_EQ(type, REG_SZ);
        // For the text -7 this is three units: two characters and the terminator.
        EXPECT_EQ(bytes, (std::wcslen(c.stored) + 1) * sizeof(wchar_t));
    }
}

TEST_F(RegistrySettingsTest, RectanglesStoreWidthAndHeight)
{
    const RECT rect = {10, 20, 110, 70};
    EXPECT_TRUE(m_Store.SetRect(kSub, L"r", rect));
    // Width is 110 - 10 = 100 and height is 70 - 20 = 50; reading adds them back to left and top.
    EXPECT_EQ(Text(kSub, L"r"), L"10,20,100,50");
    RECT back = {};
    EXPECT_TRUE(m_Store.GetRect(kSub, L"r", back));
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.right, 110);
    EXPECT_EQ(back.bottom, 70);

    PutText(L"short", L"10,20,100");
    RECT partial = {1, 2, 3, 4};
    // Three of the four numbers are parsed straight into the rectangle before the read fails. So
    // right holds the bare width 100 instead of 10 + 100, and bottom keeps its 4; a caller must
    // not use the rectangle after a false answer.
    EXPECT_FALSE(m_Store.GetRect(kSub, L"short", partial));
    EXPECT_EQ(partial.left, 10);
    EXPECT_EQ(partial.top, 20);
    EXPECT_EQ(partial.right, 100);
    EXPECT_EQ(partial.bottom, 4);
}

TEST_F(RegistrySettingsTest, StringsKeepTheirTextAndAreCutAtTheBufferSize)
{
    PutText(L"expand", L"%TEMP%\\x", REG_EXPAND_SZ);
    // The variable name comes back unexpanded, even though the value's type marks it as
    // expandable.
    EXPECT_EQ(Text(kSub, L"expand"), L"%TEMP%\\x");

    const std::wstring fits(1023, L'a');
    EXPECT_TRUE(m_Store.SetString(kSub, L"fits", fits.c_str()));
    EXPECT_EQ(Text(kSub, L"fits"), fits);

    // 1024 characters and the terminator do not fit the 1024-character buffer: not read at all.
    const std::wstring tooLong(1024, L'b');
    // Writing has no such limit, so a text can be stored that GetString will not read back.
    EXPECT_TRUE(m_Store.SetString(kSub, L"long", tooLong.c_str()));
    wchar_t text[cRegistrySettings::kTextChars] = L"keep";
    EXPECT_FALSE(m_Store.GetString(kSub, L"long", text));
    EXPECT_STREQ(text, L"keep");

    // A text stored without its terminator is terminated on reading.
    PutRaw(L"bare", REG_SZ, L"xyz", 3 * sizeof(wchar_t));
    EXPECT_EQ(Text(kSub, L"bare"), L"xyz");
    EXPECT_FALSE(m_Store.SetString(kSub, L"null", nullptr));
}

TEST_F(RegistrySettingsTest, BinaryValuesAndFontRecords)
{
    const std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(m_Store.SetBinary(kSub, L"b", bytes, sizeof(bytes)));
    std::uint8_t back[16] = {};
    DWORD length = sizeof(back);
    EXPECT_TRUE(m_Store.GetBinary(kSub, L"b", back, &length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(back[4], 5);
    DWORD small = 2;
    EXPECT_FALSE(m_Store.GetBinary(kSub, L"b", back, &small)); // longer than the buffer: not read
    PutText(L"t", L"text");
    // The call takes the capacity and returns the length through the same variable, so it is set
    // anew before reuse.
    length = sizeof(back);
    EXPECT_FALSE(m_Store.GetBinary(kSub, L"t", back, &length));

    LOGFONTW font = {};
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 34;
    std::wcscpy(font.lfFaceName, L"Segoe UI");
    EXPECT_TRUE(m_Store.SetFont(kSub, L"font", font));
    std::uint8_t record[96];
    length = sizeof(record);
    ASSERT_TRUE(m_Store.GetBinary(kSub, L"font", record, &length));
    ASSERT_EQ(length, 96u);
    // The byte offsets are part of the stored format: a four-byte field equal to the record
    // length, five four-byte numbers from offset 4, eight single bytes from 24, and the face name
    // as 32 two-byte units from 32, which makes 96.
    EXPECT_EQ(record[0], 96);
    // The lowest byte of -13 is 256 - 13 = 243, or 0xF3.
    EXPECT_EQ(record[4], 0xF3); // -13, little-endian
    EXPECT_EQ(record[20], 700 & 0xFF);
    EXPECT_EQ(record[24], 1);
    EXPECT_EQ(record[31], 34);
    EXPECT_EQ(record[32], 'S');
    EXPECT_EQ(record[33], 0); // UTF-16LE
    EXPECT_EQ(record[34], 'e');

    LOGFONTW read = {};
    EXPECT_TRUE(m_Store.GetFont(kSub, L"font", read));
    EXPECT_EQ(read.lfHeight, -13);
    EXPECT_EQ(read.lfWeight, 700);
    EXPECT_EQ(read.lfItalic, 1);
    EXPECT_STREQ(read.lfFaceName, L"Segoe UI");

    // Only a record of exactly 96 bytes is a font.
    EXPECT_TRUE(m_Store.SetBinary(kSub, L"short", record, 92));
    EXPECT_FALSE(m_Store.GetFont(kSub, L"short", read));
    std::uint8_t longer[100] = {};
    EXPECT_TRUE(m_Store.SetBinary(kSub, L"long", longer, sizeof(longer)));
    EXPECT_FALSE(m_Store.GetFont(kSub, L"long", read));

    // A face name filling all 32 units comes back terminated.
    for (int i = 0; i < 32; ++i)
    {
        record[32 + 2 * i] = 'A';
        record[33 + 2 * i] = 0;
    }
    EXPECT_TRUE(m_Store.SetBinary(kSub, L"full", record, 96));
    EXPECT_TRUE(m_Store.GetFont(kSub, L"full", read));
    // The last of the 32 letters gives way to the terminator, so 31 remain.
    EXPECT_EQ(std::wcslen(read.lfFaceName), 31u);
}

TEST_F(RegistrySettingsTest, DeletingValuesAndKeys)
{
    // A null sub-key addresses the profile key itself.
    EXPECT_TRUE(m_Store.SetInt(nullptr, L"top", 1));
    EXPECT_TRUE(m_Store.SetInt(kSub, L"a", 1));
    EXPECT_TRUE(m_Store.SetInt(L"Preferences\\Freeform", L"b", 2));
    EXPECT_TRUE(m_Store.SetInt(L"Preferences\\Display\\HVNColours", L"c", 3));

    // Deleting a value needs a sub-key: with null the call answers false and the value stays, as
    // the next read shows.
    EXPECT_FALSE(m_Store.DeleteValue(nullptr, L"top"));
    std::int32_t v = 0;
    EXPECT_TRUE(m_Store.GetInt(nullptr, L"top", v));
    EXPECT_TRUE(m_Store.DeleteValue(kSub, L"a"));
    EXPECT_FALSE(m_Store.GetInt(kSub, L"a", v));
    // The value is already gone, so a second delete answers false.
    EXPECT_FALSE(m_Store.DeleteValue(kSub, L"a"));

    // Removes the whole tree below the key, including the value two levels down, but leaves the
    // values of the profile key above it.
    EXPECT_TRUE(m_Store.DeleteKey(kSub));
    EXPECT_FALSE(m_Store.GetInt(L"Preferences\\Freeform", L"b", v));
    EXPECT_FALSE(m_Store.GetInt(L"Preferences\\Display\\HVNColours", L"c", v));
    EXPECT_TRUE(m_Store.GetInt(nullptr, L"top", v));
    EXPECT_FALSE(m_Store.DeleteKey(L"NoSuchKey"));

    EXPECT_TRUE(m_Store.SetInt(L"Language", L"x", 1));
    EXPECT_TRUE(m_Store.DeleteKey()); // the profile key itself
    EXPECT_FALSE(m_Store.GetInt(nullptr, L"top", v));
    EXPECT_FALSE(m_Store.GetInt(L"Language", L"x", v));
}

TEST_F(RegistrySettingsTest, ValuesSurviveARestart)
{
    EXPECT_TRUE(m_Store.SetInt(kSub, L"i", 42));
    EXPECT_TRUE(m_Store.SetString(L"Language", L"code", L"de"));
    Restart();
    // A new object with the same company and profile builds the same key path, so it finds the
    // values only if they outlived the reset.
    cRegistrySettings again(L"NELMAR", L"Zyldor For Solidworks");
    std::int32_t i = 0;
    EXPECT_TRUE(again.GetInt(kSub, L"i", i));
    EXPECT_EQ(i, 42);
    wchar_t text[cRegistrySettings::kTextChars];
    EXPECT_TRUE(again.GetString(L"Language", L"code", text));
    EXPECT_STREQ(text, L"de");
}

} // namespace
