#include <cstdint>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "appkernel/fileformatslib/3d/e57loader.h"
#include "tests/fileformats3d/e57testscans.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

TEST(E57FileInformation, CountsWithSpaces)
{
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {0, L"0"},
        {7, L"7"},
        {999, L"999"},
        {1000, L"1 000"},
        {3500, L"3 500"},
        {123456, L"123 456"},
        {1234567, L"1 234 567"},
        {5000000000ull, L"5 000 000 000"},
        {std::numeric_limits<std::uint64_t>::max(), L"18 446 744 073 709 551 615"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(FormatCountWithSpaces(count), text) << count;
    EXPECT_EQ(FormatCountWithSpaces(std::numeric_limits<std::uint64_t>::max()).size(), 26u);
}

std::vector<stE57TestField> Points(size_t n, bool invalid = false)
{
    std::vector<double> x(n, 1.0), state(n, 2.0);
    std::vector<stE57TestField> fields = {RealField("cartesianX", x), RealField("cartesianY", x),
                                          RealField("cartesianZ", x)};
    if (invalid)
        fields.push_back(IntegerField("cartesianInvalidState", state, 0, 2));
    return fields;
}

TEST(E57FileInformation, ScansAndPointTotals)
{
    cScratchFolder folder;
    struct
    {
        const char* name;
        std::vector<e57::E57WriterScan> scans;
        std::string formatName;
        bool ok;
        std::uint32_t scanCount;
        const wchar_t* total;
    } cases[] = {
        {"no scan", {}, "ASTM E57 3D Imaging Data File", true, 0, L"0"},
        {"two scans",
         {MakeE57Scan(Points(1000)), MakeE57Scan(Points(2500))},
         "ASTM E57 3D Imaging Data File",
         true,
         2,
         L"3 500"},
        {"invalid points count", {MakeE57Scan(Points(1200, true))}, "ASTM E57 3D Imaging Data File", true, 1, L"1 200"},
        {"longer format name", {MakeE57Scan(Points(3))}, "ASTM E57 3D Imaging Data File, revised", true, 1, L"3"},
        {"other format name", {MakeE57Scan(Points(3))}, "Some Point Format", false, 0, L""},
        {"short format name", {MakeE57Scan(Points(3))}, "ASTM", false, 0, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        e57::E57WriterOptions options;
        options.formatName = c.formatName;
        const auto path = folder.Path("info.e57");
        WriteE57(path, c.scans, options);
        const E57FileInfo info = E57Loader::Open(path.wstring().c_str());
        EXPECT_EQ(info.ok, c.ok) << info.error;
        if (!c.ok)
        {
            EXPECT_FALSE(info.error.empty());
            continue;
        }
        EXPECT_EQ(info.scans, c.scanCount);
        EXPECT_EQ(info.pointTotalText, c.total);
    }
}

TEST(E57FileInformation, BadFilesAreRefused)
{
    cScratchFolder folder;
    EXPECT_FALSE(E57Loader::Open(folder.Path("missing.e57").wstring().c_str()).ok);
    EXPECT_FALSE(E57Loader::Open(folder.Write("empty.e57", "").wstring().c_str()).ok);
    EXPECT_FALSE(E57Loader::Open(folder.Write("text.e57", std::string(1024, 'a')).wstring().c_str()).ok);
    e57::E57WriterOptions broken;
    broken.xmlFilter = [](std::string xml) {
        return std::regex_replace(xml, std::regex("recordCount=\"3\""), "recordCount=\"-3\"");
    };
    const auto path = folder.Path("negative.e57");
    WriteE57(path, {MakeE57Scan(Points(3))}, broken);
    EXPECT_FALSE(E57Loader::Open(path.wstring().c_str()).ok);

    const std::filesystem::path shared = testdata::File("e57");
    const E57FileInfo badCrc = E57Loader::Open((shared / "bad-crc.e57").wstring().c_str());
    EXPECT_FALSE(badCrc.ok);
    EXPECT_NE(badCrc.error.find("checksum"), std::string::npos) << badCrc.error;
    const E57FileInfo bunny = E57Loader::Open((shared / "bunnyDouble.e57").wstring().c_str());
    EXPECT_TRUE(bunny.ok) << bunny.error;
    EXPECT_EQ(bunny.scans, 1u);
    EXPECT_EQ(bunny.pointTotal, 30571u);
    EXPECT_EQ(bunny.pointTotalText, L"30 571");
}

} // namespace
