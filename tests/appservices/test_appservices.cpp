/*
 * Checks three small text and identifier helpers: translation falling back to its input, GUID
 * creation, and conversion between wide text and Windows-1252.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "appservices/ansitext.h"
#include "appservices/createnewguid.h"
#include "appservices/localise.h"

namespace
{

TEST(LocaliseTest, TextWithoutTranslationComesBackUnchanged)
{
    const wchar_t* text = L"Mesh Selection";
    // Compares pointers, not characters: untranslated text must come back as the caller's own
    // pointer.
    EXPECT_EQ(Localise(text), text);
    EXPECT_STREQ(Localise(nullptr), L"");
}

struct stGuidLess
{
    // Any consistent total order will do for the set, and a GUID has no padding bytes that could
    // upset memcmp.
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

TEST(CreateNewGUIDTest, IdentifiersAreVersionFourAndNeverRepeat)
{
    std::set<GUID, stGuidLess> seen;
    for (int i = 0; i < 10000; ++i)
    {
        GUID guid = {};
        ASSERT_TRUE(CreateNewGUID(guid));
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(guid).second);
    }
}

TEST(AnsiTextTest, Windows1252RoundTripAndLimits)
{
    char ansi[16];
    // The euro sign has a Windows-1252 byte, 0x80, while the Chinese character has none and
    // becomes a question mark, so seven characters give seven bytes.
    EXPECT_EQ(WideToAnsi(L"Caf\u00e9 \u20ac\u4e00", ansi, sizeof(ansi)), 7u);
    EXPECT_STREQ(ansi, "Caf\xe9 \x80?");
    wchar_t wide[16];
    EXPECT_EQ(AnsiToWide(ansi, sizeof(ansi), wide, 16), 7u);
    EXPECT_STREQ(wide, L"Caf\u00e9 \u20ac?");
    // Cut to the room left for the terminator, and to the bytes given.
    EXPECT_EQ(WideToAnsi(L"abcdef", ansi, 4), 3u);
    EXPECT_STREQ(ansi, "abc");
    EXPECT_EQ(AnsiToWide("abcdef", 2, wide, 16), 2u);
    EXPECT_STREQ(wide, L"ab");
    EXPECT_EQ(AnsiToWide("\x81", 1, wide, 16), 1u);
    EXPECT_EQ(wide[0], L'\uFFFD');
    EXPECT_EQ(WideToAnsi(L"x", ansi, 0), 0u);
}

} // namespace
