/*
 * Checks that an identifier's text and binary forms turn into each other without loss, and that
 * malformed text is refused with a nulled result. The sample constant is parsed from unbraced
 * text, then printed and parsed again in the braced wide form.
 */
#include "platform/com/unknown.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr GUID LIBID_Sample = GuidFromText("4B378ECD-0D6E-42D5-8D06-9330B933188B");

TEST(GuidTextTest, RoundTripsThroughBothTextForms)
{
    EXPECT_EQ(LIBID_Sample.Data1, 0x4B378ECDu);
    EXPECT_EQ(LIBID_Sample.Data2, 0x0D6E);
    EXPECT_EQ(LIBID_Sample.Data4[0], 0x8D);
    EXPECT_EQ(LIBID_Sample.Data4[7], 0x8B);
    // Two braces, 32 digits and four hyphens make 38 characters; the terminator makes 39.
    wchar_t text[39] = {};
    EXPECT_EQ(StringFromGUID2(LIBID_Sample, text, 38), 0); // no room for the terminator
    ASSERT_EQ(StringFromGUID2(LIBID_Sample, text, 39), 39);
    EXPECT_EQ(std::wstring(text), L"{4B378ECD-0D6E-42D5-8D06-9330B933188B}");
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(L"{4b378ecd-0d6e-42d5-8d06-9330b933188b}", &back), S_OK);
    EXPECT_EQ(back, LIBID_Sample);
    EXPECT_EQ(__uuidof(IUnknown), GuidFromText("00000000-0000-0000-C000-000000000046"));
}

TEST(GuidTextTest, RefusesMalformedText)
{
    for (const wchar_t* bad : {L"4B378ECD-0D6E-42D5-8D06-9330B933188B", L"{4B378ECD-0D6E-42D5-8D06-9330B933188}",
                               L"{4B378ECD-0D6E-42D5-8D06+9330B933188B}", L"{4B378ECD-0D6E-42D5-8D06-9330B933188G}",
                               L"{4B378ECD-0D6E-42D5-8D06-9330B933188B}x", L""})
    {
        // A non-null start value shows that a failed parse overwrites the output.
        CLSID out = LIBID_Sample;
        EXPECT_EQ(CLSIDFromString(bad, &out), CO_E_CLASSSTRING);
        EXPECT_EQ(out, GUID_NULL);
    }
    EXPECT_EQ(CLSIDFromString(nullptr, nullptr), E_INVALIDARG);
}

} // namespace
