// Broken files: every one fails with a clear exception from parse_header or read, never a crash,
// an over-read or an allocation the file cannot justify.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "platform/ply/tinyply.h"
#include "tests/platform_ply/plybytes.h"

using tinyply::PlyFile;
using tinyply::Type;

namespace
{

// The name becomes the test's suffix. The bytes are a std::string because some cases contain NULs.
struct BrokenCase
{
    const char* name;
    std::string bytes;
    const char* message; // a fragment of the expected message
};

// The body is appended untouched, so its multi-byte values must already be little-endian.
std::string Binary(const std::string& headerLines, const std::string& body)
{
    return "ply\nformat binary_little_endian 1.0\n" + headerLines + "end_header\n" + body;
}

std::string Ascii(const std::string& headerLines, const std::string& body)
{
    return "ply\nformat ascii 1.0\n" + headerLines + "end_header\n" + body;
}

// In binary this asks for 12 bytes of vertices, then a count byte and 4 bytes for each index.
const std::string kTriangle =
    "element vertex 3\nproperty float x\nelement face 1\nproperty list uchar int vertex_indices\n";
const std::string kVertices = "element vertex 3\nproperty float x\n";

// Header faults come first, then binary bodies, then ASCII ones. Byte strings with NULs are given
// a length, as a plain literal would end at the first NUL. The split literals are needed because a
// hex escape swallows following hex digits, so "abc" directly after \xff would become part of it.
std::vector<BrokenCase> BrokenCases()
{
    // Sizes are picked close to or far beyond a limit. TruncatedBinary has 11 of the 12 bytes its
    // vertices need; TruncatedList promises 3 indices (12 bytes) and holds 8. The count bytes ff
    // ff ff 7f are 2147483647 with 3 bytes behind them, and ff as a char is -1. Twenty nines
    // exceed 64 bits, while 18446744073709551615 fits but overflows once multiplied by 8 bytes. In
    // text, 1e39 is beyond float and -1e400 beyond double.
    return {
        {"Empty", "", "does not start with \"ply\""},
        {"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "does not start with \"ply\""},
        {"NoEndHeader", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n", "end_header"},
        {"NoFormat", "ply\nelement vertex 0\nend_header\n", "no \"format\""},
        {"TwoFormats", "ply\nformat ascii 1.0\nformat ascii 1.0\nend_header\n", "second \"format\""},
        {"UnknownEncoding", "ply\nformat binary_middle_endian 1.0\nend_header\n", "unknown encoding"},
        {"UnknownVersion", "ply\nformat ascii 2.0\nend_header\n", "unsupported version"},
        {"UnknownKeyword", Ascii("element vertex 0\nproperty float x\nbogus line\n", ""), "unknown keyword"},
        {"UnknownType", Ascii("element vertex 1\nproperty float128 x\n", "1\n"), "unknown property type"},
        {"FloatListCount", Ascii("element face 1\nproperty list float int v\n", "1 1\n"), "not an integer type"},
        {"PropertyBeforeElement", Ascii("property float x\n", ""), "before any \"element\""},
        {"NegativeCount", Ascii("element vertex -3\nproperty float x\n", ""), "bad count"},
        {"CountWithText", Ascii("element vertex 3x\nproperty float x\n", ""), "bad count"},
        {"CountTooLarge", Ascii("element vertex 99999999999999999999\nproperty float x\n", ""), "bad count"},
        {"NulInHeader", std::string("ply\nformat ascii 1.0\ncomment a\0b\nend_header\n", 40), "NUL"},
        {"HugeElementCount", Binary("element vertex 1000000000000000\nproperty float x\n", "abcd"), "declares"},
        {"CountOverflowsBytes", Binary("element vertex 18446744073709551615\nproperty double x\n", ""), "declares"},
        {"TruncatedBinary", Binary(kVertices, std::string(11, '\0')), "declares"},
        {"TruncatedList", Binary(kTriangle, std::string(12, '\0') + "\x03" + std::string(8, '\0')),
         "runs past the end"},
        {"HugeListCount",
         Binary("element face 1\nproperty list uint uchar v\n", "\xff\xff\xff\x7f"
                                                                "abc"),
         "runs past the end"},
        {"NegativeListCount",
         Binary("element face 1\nproperty list char uchar v\n", "\xff"
                                                                "abc"),
         "negative"},
        {"AsciiMalformedNumber", Ascii(kVertices, "1.5\n1.2.3\n4\n"), "is not a float"},
        {"AsciiIntegerAsFloat", Ascii("element vertex 1\nproperty uchar red\n", "1.0\n"), "is not a uchar"},
        {"AsciiByteOutOfRange", Ascii("element vertex 1\nproperty uchar red\n", "300\n"), "out of range"},
        {"AsciiFloatOutOfRange", Ascii(kVertices, "1\n1e39\n2\n"), "out of range"},
        {"AsciiDoubleOutOfRange", Ascii("element vertex 1\nproperty double x\n", "-1e400\n"), "out of range"},
        {"AsciiMissingValues", Ascii(kVertices, "1 2   \n"), "ends before"},
        {"AsciiHugeList", Ascii(kTriangle, "1\n2\n3\n200 1 2 3\n"), "runs past the end"},
        {"AsciiNegativeListCount", Ascii("element face 1\nproperty list char int v\n", "-1 0\n"), "negative"},
        {"AsciiEndlessToken", Ascii(kVertices, std::string(1000, '7')), "longer than"},
    };
}

class BrokenFiles : public ::testing::TestWithParam<BrokenCase>
{
};

// Header and body faults share one try block, as the message alone tells them apart. Just
// runtime_error is caught: a refused request throws a logic_error type, which would escape and
// fail the test.
TEST_P(BrokenFiles, FailWithAClearMessage)
{
    std::istringstream in(GetParam().bytes);
    PlyFile file;
    try
    {
        file.parse_header(in);
        // Ask for everything the header offers, so the body reader walks every path.
        std::vector<std::shared_ptr<tinyply::PlyData>> blocks;
        for (const tinyply::PlyElement& element : file.get_elements())
        {
            // One property per request, because a request mixing types or joining a list with a
            // scalar is itself refused.
            for (const tinyply::PlyProperty& property : element.properties)
                blocks.push_back(file.request_properties_from_element(element.name, {property.name}));
        }
        file.read(in);
        FAIL() << "accepted";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFiles, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The header lacks end_header. The parse reports a fault in the file as runtime_error; calls made
// afterwards are misuse by the caller and give logic_error.
TEST(BrokenFiles, ABadHeaderBlocksLaterRequestsAndReads)
{
    std::istringstream in("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n");
    PlyFile file;
    EXPECT_THROW(file.parse_header(in), std::runtime_error);
    EXPECT_THROW(file.request_properties_from_element("vertex", {"x"}), std::logic_error);
    EXPECT_THROW(file.read(in), std::logic_error);
}

// A value too small for float becomes zero, whereas one too large is refused: 1e-50 reads as 0,
// 1e39 fails. Leading plus signs and a CR before the line end are accepted too. Property d is not
// requested, so its -0.0 is merely passed over.
TEST(BrokenFiles, TinyValuesAndSignsInAsciiAreAccepted)
{
    std::istringstream in(
        Ascii("element vertex 1\nproperty float x\nproperty float y\nproperty int i\nproperty double d\n",
              "1e-50 +2.5 +7 -0.0\r\n"));
    PlyFile file;
    file.parse_header(in);
    const auto xy = file.request_properties_from_element("vertex", {"x", "y"});
    const auto i = file.request_properties_from_element("vertex", {"i"});
    file.read(in);
    float values[2];
    // The block holds x and then y of the single vertex, packed as two floats.
    std::memcpy(values, xy->buffer.get(), sizeof values);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 2.5f);
    int32_t integer;
    std::memcpy(&integer, i->buffer.get(), sizeof integer);
    EXPECT_EQ(integer, 7);
}

} // namespace
