// The version text of the update check: each field read as a C integer conversion reads it, cut
// to 16 bits, and versions compared from the major number on.
#include "appservices/versiontext.h"
#include "tests/support/utf16lebytes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

tSoftwareVersion Parse(const std::string& bytes)
{
    return ParseVersionText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(VersionText, OfferedAgainstRunning)
{
    const struct
    {
        std::u16string text;
        tSoftwareVersion running;
        bool newer;
    } cases[] = {
        {u"2|1|21|0", {2, 1, 21, 0}, false},  {u"2|1|22|0", {2, 1, 21, 0}, true},
        {u"3|0|0|0", {2, 9, 99, 9}, true},    {u"2|0|99|99", {2, 1, 0, 0}, false},
        {u"2|1|21|1", {2, 1, 21, 0}, true},   {u"3", {2, 65535, 65535, 65535}, true},
        {u"", {0, 0, 0, 1}, false},           {u"65536|0|0|0", {0, 0, 0, 1}, false},
        {u"65538|0|0|0", {1, 9, 9, 9}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(Parse(Utf16LEBytes(c.text)), c.running), c.newer)
            << std::string(c.text.begin(), c.text.end());
}

TEST(VersionText, FieldsReadAsIntegerConversionsDo)
{
    const struct
    {
        std::string bytes;
        tSoftwareVersion version;
    } cases[] = {
        {Utf16LEBytes(u" 2| +1|\t22|0"), {2, 1, 22, 0}},
        {Utf16LEBytes(u"2|1|22|0|7|junk"), {2, 1, 22, 0}},
        {Utf16LEBytes(u"2x|1y|z|"), {2, 1, 0, 0}},
        {Utf16LEBytes(u"-1|1"), {65535, 1, 0, 0}},
        {Utf16LEBytes(u"99999999999|-99999999999"), {0xFFFF, 0, 0, 0}}, // INT_MAX, INT_MIN cut to 16 bits
        {Utf16LEBytes(u"2|1||5"), {2, 1, 0, 5}},
        {Utf16LEBytes(u"2|1\u0000|9|9"), {2, 1, 0, 0}},
        {Utf16LEBytes(u"2|1|22|0", false), {2, 1, 22, 0}},
        {Utf16LEBytes(u"7|") + "\x33", {7, 0, 0, 0}}, // an odd last byte is no code unit
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.version);
}

} // namespace
