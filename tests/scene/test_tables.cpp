/*
 * Checks that colours and typed settings survive a save, a Restart and a load through the
 * registry, and what the bound values hold when an entry cannot be read. Both tables follow the
 * same path: entries are registered, then loaded from or saved to the store the table was built
 * with. A colour that cannot be read falls back to its registered default, while a setting keeps
 * whatever its variable already holds. With a null store, loading and saving leave the values in
 * memory unchanged.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "appservices/cregistrysettings.h"
#include "scene/cbase3dscene.h"
#include "tests/appservices/tempregistry.h"

namespace
{

constexpr const wchar_t* kColours = L"Preferences\\Display\\HVNColours";

class SceneTablesTest : public TempRegistryTest
{
protected:
    cRegistrySettings m_Store{L"NELMAR", L"Zyldor For Solidworks"};
};

// The fourth argument is the colour held until a load, the fifth the one a load falls back to.
// Entry 9 gives them different values so that a test can tell which was used; in entry 1 they are
// equal.
void RegisterTwo(cColourTable& table)
{
    table.RegisterColour(1, L"Mesh", L"MeshFront", 0xB0BBBB, 0xB0BBBB);
    table.RegisterColour(9, L"Highlighting", L"Highlight", 0x1E756F, 0x31BBB0);
}

TEST_F(SceneTablesTest, ColoursRoundTripThroughTheRegistryAndARestart)
{
    {
        cBase3DScene scene(&m_Store);
        cColourTable& table = scene.GetColourTable();
        EXPECT_EQ(table.GetSubKey(), kColours);
        RegisterTwo(table);
        EXPECT_EQ(*table.FindColour(9), 0x1E756Fu); // initial until loaded
        table.LoadColours();
        EXPECT_EQ(*table.FindColour(9), 0x31BBB0u); // absent: the default, not the initial value
        *table.FindColour(1) = 0x123456;
        table.SaveColours();
    }
    wchar_t text[cRegistrySettings::kTextChars];
    ASSERT_TRUE(m_Store.GetString(kColours, L"MeshFront", text));
    // Colours are stored as decimal text: 0x123456 is 1193046.
    EXPECT_STREQ(text, L"1193046");
    // The store and scene built after this hold none of the edited colours, so 0x123456 can come
    // only from the registry.
    Restart();
    cRegistrySettings store(L"NELMAR", L"Zyldor For Solidworks");
    cBase3DScene scene(&store);
    RegisterTwo(scene.GetColourTable());
    scene.GetColourTable().LoadColours();
    EXPECT_EQ(*scene.GetColourTable().FindColour(1), 0x123456u);
    EXPECT_EQ(*scene.GetColourTable().FindColour(9), 0x31BBB0u);
    EXPECT_EQ(scene.GetColourTable().FindColour(42), scene.GetColourTable().FindColour(1)); // unknown: first
}

TEST_F(SceneTablesTest, ColourTextsAndMissingStore)
{
    EXPECT_TRUE(m_Store.SetString(kColours, L"MeshFront", L"255"));
    EXPECT_TRUE(m_Store.SetString(kColours, L"Highlight", L"oops"));
    cColourTable table(&m_Store);
    table.SetSubKey(kColours);
    RegisterTwo(table);
    table.LoadColours();
    EXPECT_EQ(*table.FindColour(1), 0x0000FFu); // pure red
    EXPECT_EQ(*table.FindColour(9), 0x31BBB0u); // not a number: the default

    cColourTable detached(nullptr);
    // An empty table has no first entry to fall back to, so the lookup gives null.
    EXPECT_EQ(detached.FindColour(1), nullptr);
    RegisterTwo(detached);
    detached.LoadColours();
    detached.SaveColours();
    // Without a store even the default is not applied: the initial 0x1E756F stays, not 0x31BBB0.
    EXPECT_EQ(*detached.FindColour(9), 0x1E756Fu);
    EXPECT_EQ(detached.GetItemCount(), 2u);
    EXPECT_EQ(detached.GetItem(1).label, L"Highlighting");
}

// Every kind of settings entry, bound to its own variable.
struct stBound
{
    wchar_t ch = L'q';
    std::int32_t i = -12;
    std::int32_t l = 2000000000;
    // Above 2147483647, so a signed 32-bit conversion on the way would not give it back.
    std::uint32_t u = 4000000000u;
    float f = 0.25f;
    double d = 1.23456789;
    std::uint8_t bytes[6] = {9, 8, 7, 6, 5, 4};
    wchar_t text[cRegistrySettings::kTextChars] = L"Zyldor";
    std::int32_t unknown = 77;

    // The table works on the addresses passed here, so this object must outlive the table's loads
    // and saves.
    void Register(cSettingsTable& table)
    {
        table.Register(L"Preferences", L"Char", &ch, cSettingsTable::kChar);
        table.Register(L"Preferences", L"Int", &i, cSettingsTable::kInt);
        table.Register(L"Preferences", L"Long", &l, cSettingsTable::kLong);
        table.Register(L"Preferences", L"UInt", &u, cSettingsTable::kUInt);
        table.Register(L"Preferences\\Freeform", L"Float", &f, cSettingsTable::kFloat);
        table.Register(L"Preferences\\Freeform", L"Double", &d, cSettingsTable::kDouble);
        table.Register(nullptr, L"Bytes", bytes, cSettingsTable::kBinary, sizeof(bytes));
        table.Register(L"Language", L"Text", text, cSettingsTable::kString);
        table.Register(L"Preferences", L"Unknown", &unknown, 8);
    }
};

TEST_F(SceneTablesTest, SettingsTableRoundTripsEveryKindAcrossARestart)
{
    {
        stBound saved;
        cSettingsTable table(&m_Store);
        saved.Register(table);
        table.Save();
    }
    std::int32_t probe = 0;
    EXPECT_FALSE(m_Store.GetInt(L"Preferences", L"Unknown", probe)); // kind 8 is skipped
    wchar_t text[cRegistrySettings::kTextChars];
    ASSERT_TRUE(m_Store.GetString(L"Preferences\\Freeform", L"Double", text));
    EXPECT_STREQ(text, L"1.23457");
    ASSERT_TRUE(m_Store.GetString(L"Preferences", L"Char", text));
    EXPECT_STREQ(text, L"q");

    Restart();
    cRegistrySettings store(L"NELMAR", L"Zyldor For Solidworks");
    stBound loaded;
    // The variables get values other than the saved ones, so a match after Load proves that they
    // were read. The unknown entry works the other way: 1 must remain and 77 must not appear.
    loaded.ch = L'x';
    loaded.i = loaded.l = 0;
    loaded.u = 0;
    loaded.f = 0;
    loaded.d = 0;
    std::fill(std::begin(loaded.bytes), std::end(loaded.bytes), 0);
    std::wcscpy(loaded.text, L"");
    loaded.unknown = 1;
    cSettingsTable table(&store);
    loaded.Register(table);
    table.Load();
    EXPECT_EQ(loaded.ch, L'q');
    EXPECT_EQ(loaded.i, -12);
    EXPECT_EQ(loaded.l, 2000000000);
    EXPECT_EQ(loaded.u, 4000000000u);
    EXPECT_EQ(loaded.f, 0.25f);
    // The stored text and this literal convert to the same double, so exact comparison works.
    EXPECT_EQ(loaded.d, 1.23457); // six significant digits
    EXPECT_EQ(loaded.bytes[0], 9);
    EXPECT_EQ(loaded.bytes[5], 4);
    EXPECT_STREQ(loaded.text, L"Zyldor");
    EXPECT_EQ(loaded.unknown, 1);
}

TEST_F(SceneTablesTest, SettingsThatDoNotReadLeaveTheirVariables)
{
    EXPECT_TRUE(m_Store.SetString(L"Preferences", L"Long", L"not a number"));
    // The UInt entry does not take a REG_DWORD value: 5 is stored, yet the variable stays at
    // 4000000000.
    const DWORD dword = 5;
    EXPECT_TRUE(m_Store.SetValue(L"Preferences", L"UInt", REG_DWORD, &dword, sizeof(dword)));
    EXPECT_TRUE(m_Store.SetString(L"Preferences", L"Int", L"abc"));
    stBound values;
    cSettingsTable table(&m_Store);
    values.Register(table);
    table.Load();
    EXPECT_EQ(values.l, 2000000000);
    EXPECT_EQ(values.u, 4000000000u);
    EXPECT_EQ(values.i, -12);
    EXPECT_EQ(values.d, 1.23456789); // missing
    EXPECT_STREQ(values.text, L"Zyldor");

    // A binary value longer than the variable is not read.
    std::uint8_t big[10] = {1};
    // Ten bytes do not fit the six of the variable, and not even the first six are copied: byte 0
    // stays 9 and does not become 1.
    EXPECT_TRUE(m_Store.SetBinary(nullptr, L"Bytes", big, sizeof(big)));
    table.Load();
    EXPECT_EQ(values.bytes[0], 9);

    cSettingsTable detached(nullptr);
    values.Register(detached);
    detached.Save();
    detached.Load();
    EXPECT_EQ(values.i, -12);
}

} // namespace
