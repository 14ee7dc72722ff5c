// Writing and reading back: ASCII and binary, float and double positions, uchar and int list counts;
// the export layout of a mesh (positions, normals, triangle lists, a comment).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/ply/tinyply.h"
#include "tests/platform_ply/plybytes.h"

using tinyply::PlyData;
using tinyply::PlyFile;
using tinyply::Type;

namespace
{

// One layout to write and read back. The position type also decides the C++ type of the source
// array, so it has to be FLOAT32 or FLOAT64; the normals stay float in each case.
struct RoundTripCase
{
    bool binary;
    Type position;
    Type listCount;
    Type index;
};

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// two cases that agree in all four fields cannot be listed together.
std::string CaseName(const RoundTripCase& c)
{
    // The std::string wrapper makes the first + a concatenation; two plain character pointers
    // cannot be added.
    return std::string(c.binary ? "Binary" : "Ascii") + "_" + tinyply::PropertyTable().at(c.position).str + "_" +
           tinyply::PropertyTable().at(c.listCount).str + "_" + tinyply::PropertyTable().at(c.index).str;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// The distribution's output and the order of the two draws in the loop are left to the
// implementation, so a seed does not fix the numbers across toolchains. Callers compare with the
// vector they kept, not with constants.
template <typename Real>
std::vector<Real> RandomReals(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<Real> value(Real(-1000), Real(1000));
    std::vector<Real> values(n);
    // Scales to about -1 to 1 and shrinks roughly one value in seven by 1e-30: a draw of 500
    // becomes 0.5 or about 5e-31. The text form then has to cope with exponents as well as plain
    // fractions.
    for (Real& v : values)
        v = value(random) * Real(1e-3) * Real(random() % 7 == 0 ? 1e-30 : 1);
    return values;
}

// Real must be the C++ type that c.position names, because the vector is handed over as raw bytes
// beside that tag. The ASSERT macros return from the function they stand in, which is why this one
// returns void.
template <typename Real>
void CheckRoundTrip(const RoundTripCase& c)
{
    constexpr size_t kVertices = 1000;
    constexpr size_t kFaces = 1500;
    const std::vector<Real> positions = RandomReals<Real>(kVertices * 3, 1);
    const std::vector<float> normals = RandomReals<float>(kVertices * 3, 2);
    std::vector<uint32_t> faces(kFaces * 3);
    std::mt19937 random(3);
    // Indices run from 0 to 999, so each names an existing vertex and fits int32 as well as
    // uint32. One array can therefore serve both index types.
    for (uint32_t& index : faces)
        index = random() % kVertices;

    PlyFile out;
    out.add_properties_to_element("vertex", {"x", "y", "z"}, c.position, kVertices,
                                  reinterpret_cast<const uint8_t*>(positions.data()), Type::INVALID, 0);
    // A second group with the same element and row count extends the vertex rows, although its
    // values come from a separate array. Type::INVALID with 0 marks scalar properties rather than
    // a list.
    out.add_properties_to_element("vertex", {"nx", "ny", "nz"}, Type::FLOAT32, kVertices,
                                  reinterpret_cast<const uint8_t*>(normals.data()), Type::INVALID, 0);
    out.add_properties_to_element("face", {"vertex_indices"}, c.index, kFaces,
                                  reinterpret_cast<const uint8_t*>(faces.data()), c.listCount, 3);
    out.get_comments().push_back("exported from ZYLDOR");
    std::stringstream stream;
    out.write(stream, c.binary);
    ASSERT_TRUE(stream.good());

    // Order matters from here: parse_header takes the header off the stream, the requests say
    // which properties are wanted, and read carries on with the body from that position.
    PlyFile in;
    ASSERT_TRUE(in.parse_header(stream));
    EXPECT_EQ(in.is_binary_file(), c.binary);
    EXPECT_EQ(in.get_comments(), std::vector<std::string>{"exported from ZYLDOR"});
    const auto elements = in.get_elements();
    ASSERT_EQ(elements.size(), 2u);
    ASSERT_EQ(elements[0].properties.size(), 6u);
    EXPECT_EQ(elements[0].properties[0].propertyType, c.position);
    EXPECT_EQ(elements[1].properties[0].listType, c.listCount);
    const auto xyz = in.request_properties_from_element("vertex", {"x", "y", "z"});
    const auto n = in.request_properties_from_element("vertex", {"nx", "ny", "nz"});
    const auto f = in.request_properties_from_element("face", {"vertex_indices"}, 3);
    in.read(stream);
    EXPECT_EQ(xyz->t, c.position);
    // The count is in rows, not numbers: 1000 here, while positions holds 3000 values.
    EXPECT_EQ(xyz->count, kVertices);
    // Compared without a tolerance, so the ASCII form must print enough digits to recover the
    // exact value: up to 9 significant ones for float and 17 for double.
    EXPECT_EQ(Values<Real>(*xyz), positions);
    EXPECT_EQ(Values<float>(*n), normals);
    EXPECT_EQ(f->count, kFaces);
    EXPECT_EQ(Values<uint32_t>(*f), faces); // int and uint indices share their bit patterns here
}

// Picks the template argument that matches the position type. A case with a third position type
// would land in the double branch, so it needs a branch of its own.
TEST_P(RoundTrip, WrittenValuesReadBackExactly)
{
    if (GetParam().position == Type::FLOAT32)
        CheckRoundTrip<float>(GetParam());
    else
        CheckRoundTrip<double>(GetParam());
}

// Both formats see both position types. The list count type changes the binary row size: a face
// takes 1 + 12 = 13 bytes with a uchar count and 4 + 12 = 16 with an int count.
INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip,
                         ::testing::Values(RoundTripCase{false, Type::FLOAT32, Type::UINT8, Type::UINT32},
                                           RoundTripCase{false, Type::FLOAT64, Type::INT32, Type::INT32},
                                           RoundTripCase{true, Type::FLOAT32, Type::UINT8, Type::UINT32},
                                           RoundTripCase{true, Type::FLOAT64, Type::UINT8, Type::INT32},
                                           RoundTripCase{true, Type::FLOAT32, Type::INT32, Type::UINT32}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(PlyWrite, MeshExportLayoutIsTheExpectedHeader)
{
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    PlyFile out;
    out.add_properties_to_element("vertex", {"x", "y", "z"}, Type::FLOAT32, 3,
                                  reinterpret_cast<const uint8_t*>(positions), Type::INVALID, 0);
    out.add_properties_to_element("vertex", {"nx", "ny", "nz"}, Type::FLOAT32, 3,
                                  reinterpret_cast<const uint8_t*>(normals), Type::INVALID, 0);
    // With zero rows a null data pointer is accepted, and the element still appears in the header.
    // InconsistentGroupsAreRefused covers null with one row.
    out.add_properties_to_element("face", {"vertex_indices"}, Type::UINT32, 0, nullptr, Type::UINT8, 3);
    out.get_comments().push_back("exported from ZYLDOR");
    std::ostringstream stream;
    out.write(stream, true);
    const std::string expected = "ply\nformat binary_little_endian 1.0\ncomment exported from ZYLDOR\n"
                                 "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                                 "property float nx\nproperty float ny\nproperty float nz\n"
                                 "element face 0\nproperty list uchar uint vertex_indices\nend_header\n";
    ASSERT_EQ(stream.str().substr(0, expected.size()), expected);
    // Three vertices of six floats make 72 bytes; the empty face element adds none.
    EXPECT_EQ(stream.str().size(), expected.size() + 3 * 6 * sizeof(float));
    float first[6];
    std::memcpy(first, stream.str().data() + expected.size(), sizeof first);
    // Shows that rows interleave the two groups: the first is 0 0 0 0 0 1. Had all positions been
    // written before the normals, first[3] would be 1 and first[5] would be 0.
    EXPECT_EQ(first[3], 0.0f);
    EXPECT_EQ(first[5], 1.0f);
}

TEST(PlyWrite, AsciiBodyIsOneLinePerRow)
{
    const double xy[] = {0.5, -2, 1e-300, 3};
    // One-byte integers have to be printed as numbers; streaming an int8_t directly would emit a
    // character.
    const int8_t labels[] = {-1, 2};
    const uint16_t ring[] = {7, 8, 9, 10, 11, 12};
    PlyFile out;
    out.add_properties_to_element("vertex", {"x", "y"}, Type::FLOAT64, 2, reinterpret_cast<const uint8_t*>(xy),
                                  Type::INVALID, 0);
    out.add_properties_to_element("vertex", {"label"}, Type::INT8, 2, reinterpret_cast<const uint8_t*>(labels),
                                  Type::INVALID, 0);
    // A list may sit in the same row as scalars. Row 0 takes 7 8 9 and row 1 takes 10 11 12, each
    // preceded by the count 3.
    out.add_properties_to_element("vertex", {"ring"}, Type::UINT16, 2, reinterpret_cast<const uint8_t*>(ring),
                                  Type::INT16, 3);
    std::ostringstream stream;
    out.write(stream, false);
    // 11 is the length of "end_header" plus its newline, so body starts at the first row.
    const std::string body = stream.str().substr(stream.str().find("end_header\n") + 11);
    EXPECT_EQ(body, "0.5 -2 -1 3 7 8 9\n1e-300 3 2 3 10 11 12\n");
}

// Each refused call breaks one rule: differing row counts, a repeated property name, a list length
// above what its count type holds (256 against 255 for uchar), a floating-point count type, null
// data for a non-empty group, two names for one list, and an invalid value type.
TEST(PlyWrite, InconsistentGroupsAreRefused)
{
    const float values[6] = {};
    const auto* data = reinterpret_cast<const uint8_t*>(values);
    PlyFile out;
    out.add_properties_to_element("vertex", {"x", "y"}, Type::FLOAT32, 3, data, Type::INVALID, 0);
    EXPECT_THROW(out.add_properties_to_element("vertex", {"z"}, Type::FLOAT32, 2, data, Type::INVALID, 0),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("vertex", {"x"}, Type::FLOAT32, 3, data, Type::INVALID, 0),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("face", {"i"}, Type::UINT32, 1, data, Type::UINT8, 256),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("face", {"i"}, Type::UINT32, 1, data, Type::FLOAT32, 3),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("face", {"i"}, Type::UINT32, 1, nullptr, Type::UINT8, 3),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("face", {"i", "j"}, Type::UINT32, 1, data, Type::UINT8, 1),
                 std::invalid_argument);
    EXPECT_THROW(out.add_properties_to_element("face", {"i"}, Type::INVALID, 1, data, Type::INVALID, 0),
                 std::invalid_argument);
    // The refused face groups must not leave an empty element behind; vertex is the only one.
    EXPECT_EQ(out.get_elements().size(), 1u);
}

// Write errors are reported through the stream's state alone, so a caller has to check the stream
// after writing. The state is set beforehand, and write must not clear it.
TEST(PlyWrite, FailingStreamIsLeftFailedWithoutThrowing)
{
    const float values[3] = {1, 2, 3};
    PlyFile out;
    out.add_properties_to_element("vertex", {"x", "y", "z"}, Type::FLOAT32, 1, reinterpret_cast<const uint8_t*>(values),
                                  Type::INVALID, 0);
    std::ostringstream stream;
    stream.setstate(std::ios::badbit);
    EXPECT_NO_THROW(out.write(stream, true));
    EXPECT_FALSE(stream.good());
}

} // namespace
