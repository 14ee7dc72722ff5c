// Reading: the three encodings, requests by name, list size hints, streams without a length and the
// shared sample mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ply/tinyply.h"
#include "tests/platform_ply/plybytes.h"
#include "tests/support/testdata.h"

using tinyply::PlyData;
using tinyply::PlyFile;
using tinyply::Type;

namespace
{

// A vertex element with a byte colour between the coordinates and a double after them, and a face
// element whose list is followed by a scalar, so neither element is a plain copy of the file.
std::string MixedFile(Encoding encoding)
{
    // A binary vertex row takes 4 + 4 + 1 + 4 + 8 = 21 bytes and a face row 1 + 12 + 2 = 15, so
    // values also fall on unaligned offsets.
    PlyBytes ply(encoding, "comment made by hand\n"
                           "obj_info sample\n"
                           "element vertex 4\n"
                           "property float x\nproperty float y\nproperty uchar red\nproperty float z\n"
                           "property double quality\n"
                           "element face 2\n"
                           "property list uchar int vertex_indices\nproperty short flags\n");
    // 1.5 and -2.25 are exact in binary, while 3e-5f is not and shows whether the ASCII text keeps
    // the full float.
    const float coords[4][3] = {{0, 0, 0}, {1.5f, 0, 0}, {0, -2.25f, 0}, {0, 0, 3e-5f}};
    for (int v = 0; v < 4; ++v)
    {
        // The reds run from 200 to 203, above the signed byte range, so reading them as signed
        // would give wrong values.
        ply.Value(Type::FLOAT32, coords[v][0]).Value(Type::FLOAT32, coords[v][1]).Value(Type::UINT8, 200 + v);
        ply.Value(Type::FLOAT32, coords[v][2]).Value(Type::FLOAT64, 0.1 * v).EndRow();
    }
    // A list is its count followed by its items; the flags value behind it is read correctly just
    // when the whole list has been stepped over.
    ply.Value(Type::UINT8, 3).Value(Type::INT32, 0).Value(Type::INT32, 1).Value(Type::INT32, 2);
    ply.Value(Type::INT16, -7).EndRow();
    ply.Value(Type::UINT8, 3).Value(Type::INT32, 0).Value(Type::INT32, 2).Value(Type::INT32, 3);
    ply.Value(Type::INT16, 300).EndRow();
    return ply.Bytes();
}

class ReadEncodings : public ::testing::TestWithParam<Encoding>
{
};

// Runs once per encoding against the same expected values, so the encodings are also compared with
// one another.
TEST_P(ReadEncodings, MixedFileYieldsTheSameValuesInEveryEncoding)
{
    std::istringstream in(MixedFile(GetParam()));
    PlyFile file;
    ASSERT_TRUE(file.parse_header(in));
    EXPECT_EQ(file.is_binary_file(), GetParam() != Encoding::Ascii);
    // The keyword and the blank after it are not part of the stored comment or info text.
    ASSERT_EQ(file.get_comments(), std::vector<std::string>{"made by hand"});
    ASSERT_EQ(file.get_info(), std::vector<std::string>{"sample"});
    const std::vector<tinyply::PlyElement> elements = file.get_elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].name, "vertex");
    EXPECT_EQ(elements[0].size, 4u);
    ASSERT_EQ(elements[1].properties.size(), 2u);
    EXPECT_TRUE(elements[1].properties[0].isList);
    EXPECT_EQ(elements[1].properties[0].listType, Type::UINT8);
    EXPECT_EQ(elements[1].properties[0].propertyType, Type::INT32);

    // This request and the next overlap: x and z go into two blocks, each in the order of its own
    // request rather than that of the file.
    const auto xyz = file.request_properties_from_element("vertex", {"x", "y", "z"});
    const auto zx = file.request_properties_from_element("vertex", {"z", "x"});
    const auto red = file.request_properties_from_element("vertex", {"red"});
    const auto quality = file.request_properties_from_element("vertex", {"quality"});
    // The 3 is the size hint, a promise that each face row has three indices.
    const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
    const auto flags = file.request_properties_from_element("face", {"flags"});
    // Requests must come before this call, which fills the blocks they returned.
    file.read(in);

    EXPECT_EQ(xyz->t, Type::FLOAT32);
    EXPECT_EQ(xyz->count, 4u);
    EXPECT_EQ(Values<float>(*xyz), (std::vector<float>{0, 0, 0, 1.5f, 0, 0, 0, -2.25f, 0, 0, 0, 3e-5f}));
    // Pairs of z and x: the last vertex gives 3e-5 and then 0, the reverse of the file's order.
    EXPECT_EQ(Values<float>(*zx), (std::vector<float>{0, 0, 0, 1.5f, 0, 0, 3e-5f, 0}));
    EXPECT_EQ(Values<uint8_t>(*red), (std::vector<uint8_t>{200, 201, 202, 203}));
    // Written as 0.1 * 3 because MixedFile computes that same product, which differs from the
    // literal 0.3 in its last bit.
    EXPECT_EQ(Values<double>(*quality), (std::vector<double>{0, 0.1, 0.2, 0.1 * 3}));
    EXPECT_TRUE(faces->isList);
    EXPECT_EQ(faces->t, Type::INT32);
    EXPECT_EQ(faces->count, 2u);
    EXPECT_EQ(Values<int32_t>(*faces), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    // With a hint the length of each row is already known, so none is recorded.
    EXPECT_TRUE(faces->listLengths.empty());
    EXPECT_EQ(Values<int16_t>(*flags), (std::vector<int16_t>{-7, 300}));
}

// Lists of varying length, read without a hint, next to a list nobody asked for.
TEST_P(ReadEncodings, ListsWithoutHintMayVaryInLength)
{
    // The tex list is not requested but must still be stepped over using its own count: in binary,
    // 4 bytes of count and 8 of floats per row.
    PlyBytes ply(GetParam(), "element face 3\nproperty list uchar uint vertex_indices\nproperty list int float tex\n");
    // The empty list in the middle checks that a row without items still gets its entry in
    // listLengths.
    const std::vector<std::vector<uint32_t>> lists = {{0, 1, 2, 3}, {}, {4, 5, 6}};
    for (const auto& list : lists)
    {
        ply.Value(Type::UINT8, double(list.size()));
        for (uint32_t index : list)
            ply.Value(Type::UINT32, index);
        ply.Value(Type::INT32, 2).Value(Type::FLOAT32, 0.5).Value(Type::FLOAT32, 0.25).EndRow();
    }
    std::istringstream in(ply.Bytes());
    PlyFile file;
    file.parse_header(in);
    const auto faces = file.request_properties_from_element("face", {"vertex_indices"});
    file.read(in);
    EXPECT_EQ(faces->count, 3u);
    EXPECT_EQ(faces->listLengths, (std::vector<uint32_t>{4, 0, 3}));
    // Items are packed without gaps, so a row starts at the sum of the lengths before it: the
    // third face begins at item 4 + 0 = 4.
    EXPECT_EQ(Values<uint32_t>(*faces), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

// A hint is a promise about every row: a quad among triangles fails the read instead of shifting the
// indices of every later face, and the blocks are left empty.
TEST_P(ReadEncodings, ListLongerOrShorterThanTheHintFailsTheRead)
{
    // One item too many, one too few, and an empty list.
    for (const int badLength : {4, 2, 0})
    {
        PlyBytes ply(GetParam(),
                     "element vertex 1\nproperty float x\nelement face 2\nproperty list uchar int vertex_indices\n");
        // This vertex row is valid and precedes the fault, yet its block must end up empty too.
        ply.Value(Type::FLOAT32, 1).EndRow();
        // The first face keeps the promise, so the mismatch appears in the second row, after some
        // indices have been read.
        ply.Value(Type::UINT8, 3).Value(Type::INT32, 0).Value(Type::INT32, 0).Value(Type::INT32, 0).EndRow();
        ply.Value(Type::UINT8, badLength);
        for (int i = 0; i < badLength; ++i)
            ply.Value(Type::INT32, 0);
        ply.EndRow();
        std::istringstream in(ply.Bytes());
        PlyFile file;
        file.parse_header(in);
        const auto x = file.request_properties_from_element("vertex", {"x"});
        const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
        try
        {
            file.read(in);
            // ADD_FAILURE records the failure without leaving the test, so the remaining lengths
            // are still tried.
            ADD_FAILURE() << "a list of " << badLength << " items was accepted with hint 3";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("size hint"), std::string::npos) << error.what();
        }
        EXPECT_EQ(faces->count, 0u);
        EXPECT_EQ(faces->buffer.size_bytes(), 0u);
        // A failed read is all or nothing: even a block whose own element was sound holds no rows.
        EXPECT_EQ(x->count, 0u);
    }
}

// One list asked for with a hint and again without: both requests get every row's items.
TEST_P(ReadEncodings, ListRequestedWithAndWithoutHintFillsBoth)
{
    // The flags behind the list show that filling two blocks from one list moves the reading
    // position past it once, not twice.
    PlyBytes ply(GetParam(), "element face 2\nproperty list uchar int vertex_indices\nproperty short flags\n");
    ply.Value(Type::UINT8, 3).Value(Type::INT32, 0).Value(Type::INT32, 1).Value(Type::INT32, 2);
    ply.Value(Type::INT16, 5).EndRow();
    ply.Value(Type::UINT8, 3).Value(Type::INT32, 3).Value(Type::INT32, 4).Value(Type::INT32, 5);
    ply.Value(Type::INT16, 6).EndRow();
    std::istringstream in(ply.Bytes());
    PlyFile file;
    file.parse_header(in);
    const auto hinted = file.request_properties_from_element("face", {"vertex_indices"}, 3);
    // Asking again without a hint does not conflict with the 3 above, whereas a different hint
    // would be refused.
    const auto grown = file.request_properties_from_element("face", {"vertex_indices"});
    const auto flags = file.request_properties_from_element("face", {"flags"});
    file.read(in);
    const std::vector<int32_t> indices = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(Values<int32_t>(*hinted), indices);
    EXPECT_EQ(Values<int32_t>(*grown), indices);
    // The lengths are recorded for the request without a hint even though both rows have three
    // items.
    EXPECT_EQ(grown->listLengths, (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(Values<int16_t>(*flags), (std::vector<int16_t>{5, 6}));
}

INSTANTIATE_TEST_SUITE_P(Encodings, ReadEncodings,
                         ::testing::Values(Encoding::Ascii, Encoding::LittleEndian, Encoding::BigEndian),
                         [](const auto& info) { return std::string(EncodingName(info.param)); });

// A body of several megabytes, as scans have: vertices with an unrequested colour between the
// coordinates, faces of three corners with a scalar after the list, and an element without rows.
// brokenFaceRow, when given, replaces the text of face row brokenRow.
std::string LargeFile(Encoding encoding, int vertices, const std::string& brokenFaceRow = "", int brokenRow = -1)
{
    // The vertices argument is also the number of faces. The element with no rows sits between the
    // two, so the reader has to pass over it without consuming any bytes.
    PlyBytes ply(encoding, "element vertex " + std::to_string(vertices) +
                               "\nproperty float x\nproperty uchar red\nproperty float y\nproperty float z\n"
                               "element empty 0\nproperty int nothing\n"
                               "element face " +
                               std::to_string(vertices) +
                               "\nproperty list uchar int vertex_indices\nproperty short flags\n");
    // The red value wraps at 256, so vertex 300 gets 44 and stays within uchar.
    for (int v = 0; v < vertices; ++v)
        ply.Value(Type::FLOAT32, v * 0.25)
            .Value(Type::UINT8, v % 256)
            .Value(Type::FLOAT32, -v)
            .Value(Type::FLOAT32, 1e-3 * v)
            .EndRow();
    std::string bytes = ply.Bytes();
    for (int f = 0; f < vertices; ++f)
    {
        // The default brokenRow of -1 matches no row. The replacement is plain text with a line
        // end, so it suits the ASCII encoding alone; text with a line break inside gives two
        // lines.
        if (f == brokenRow)
        {
            bytes += brokenFaceRow + "\n";
            continue;
        }
        // Each row is encoded by a fresh PlyBytes with an empty header. That header is then cut
        // off behind "end_header\n", which is 11 characters long, leaving the bare row.
        PlyBytes row(encoding, "");
        row.Value(Type::UINT8, 3)
            .Value(Type::INT32, f)
            .Value(Type::INT32, (f + 1) % vertices)
            .Value(Type::INT32, (f + 7) % vertices);
        // The flags range from -500 to 499 and fit a short. Row 123456 gets 456 - 500 = -44, and
        // its indices are 123456, 123457 and 123463.
        row.Value(Type::INT16, f % 1000 - 500).EndRow();
        bytes += row.Bytes().substr(row.Bytes().find("end_header\n") + 11);
    }
    return bytes;
}

// Holds copies of the three blocks and the message of a failed read; error is empty when the read
// succeeded.
struct stLargeRead
{
    std::vector<float> positions;
    std::vector<int32_t> faces;
    std::vector<int16_t> flags;
    std::string error;
};

// Header faults and refused requests pass through to the caller; a runtime_error from the body is
// turned into text, so that sound and broken files can be compared in the same way.
stLargeRead ReadLarge(const std::string& bytes)
{
    std::istringstream in(bytes);
    PlyFile file;
    file.parse_header(in);
    const auto positions = file.request_properties_from_element("vertex", {"x", "y", "z"});
    const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
    const auto flags = file.request_properties_from_element("face", {"flags"});
    stLargeRead read;
    try
    {
        file.read(in);
    }
    catch (const std::runtime_error& error)
    {
        read.error = error.what();
    }
    // Also reached after a failure, when the blocks are empty and give empty vectors.
    read.positions = Values<float>(*positions);
    read.faces = Values<int32_t>(*faces);
    read.flags = Values<int16_t>(*flags);
    return read;
}

// An ASCII row is its line, as the format's reference reader reads it: words behind the declared
// values are ignored (a writer's extra texture coordinates), a line that ends before them is
// refused naming the row, and empty lines between rows (CR LF ones too) change nothing.
TEST(PlyAsciiRows, EachRowIsReadFromItsOwnLine)
{
    // Vertices declare two values and faces one list, so whatever else stands on a line in the
    // bodies below is surplus.
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                               "element face 2\nproperty list uchar int vertex_indices\nend_header\n";
    const std::string vertices = "0 0\n1 0\n0 1\n1 1\n";
    // In "3 0 1 2 7" the count takes 0, 1 and 2, and the 7 is dropped. In "3 0 1" the line ends
    // one index early; the 2 on the next line is not borrowed, so face row 0 is refused. The lone
    // "1" among the vertices is row 1, counted from zero, and lacks y. A line of blanks counts as
    // empty, and the last row needs no line end.
    const struct
    {
        const char* name;
        std::string body;
        std::vector<int32_t> faces; // empty: refused
        // The default lets accepted cases leave the message out.
        const char* message = "";
    } cases[] = {
        {"word behind a row", vertices + "3 0 1 2 7\n3 1 3 2\n", {0, 1, 2, 1, 3, 2}},
        {"texture coordinates behind the lists",
         vertices + "3 0 1 2 6 0.1 0.2 0.3 0.4 0.5 0.6 9 1 1 1 1 1 1 1 1 1\n3 1 3 2 6 0 0 0 0 0 0\n",
         {0, 1, 2, 1, 3, 2}},
        {"colours behind the positions",
         "0 0 255 0 0\n1 0 1\n0 1\n1 1 0 0 0 0\n3 0 1 2\n3 1 3 2\n",
         {0, 1, 2, 1, 3, 2}},
        {"empty lines and CR LF", "0 0\r\n\r\n1 0\r\n0 1\r\n1 1\r\n\n3 0 1 2\r\n  \r\n3 1 3 2", {0, 1, 2, 1, 3, 2}},
        {"short row",
         vertices + "3 0 1\n2\n3 1 3 2\n",
         {},
         "element 'face' row 0, property 'vertex_indices': the line ends before this value"},
        {"short vertex",
         "0 0\n1\n0 0\n0 1\n1 1\n3 0 1 2\n3 1 3 2\n",
         {},
         "element 'vertex' row 1, property 'y': the line ends before this value"},
    };
    for (const auto& c : cases)
    {
        // Puts the case's name into the report of a failed check in this round.
        SCOPED_TRACE(c.name);
        std::istringstream in(header + c.body);
        PlyFile file;
        file.parse_header(in);
        // Requested without a hint, so a short row is refused for its missing words and not for
        // breaking a promised length.
        const auto faces = file.request_properties_from_element("face", {"vertex_indices"});
        std::string error;
        try
        {
            file.read(in);
        }
        catch (const std::runtime_error& e)
        {
            error = e.what();
        }
        // Holds for refused cases too: their expected list is empty, and a failed read leaves the
        // block empty.
        EXPECT_EQ(Values<int32_t>(*faces), c.faces);
        if (c.faces.empty())
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

// Large ASCII bodies are parsed in parallel: the values are those of the binary file, and a fault
// anywhere gives the message of the reading in order (row and property named).
TEST(PlyLargeAscii, ReadsAsTheBinaryFileAndFailsAsTheReadingInOrder)
{
    constexpr int kVertices = 150000;
    const stLargeRead ascii = ReadLarge(LargeFile(Encoding::Ascii, kVertices));
    const stLargeRead binary = ReadLarge(LargeFile(Encoding::LittleEndian, kVertices));
    // Keeps the premise true: the body must exceed 4 MiB (4194304 bytes), so lowering kVertices
    // too far fails here instead of quietly testing a small file.
    ASSERT_GT(LargeFile(Encoding::Ascii, kVertices).size(), size_t(4) << 20);
    EXPECT_EQ(ascii.error, "");
    // Stops the test if nothing was read, since two empty results would pass the comparisons
    // below.
    ASSERT_EQ(ascii.positions.size(), 3u * kVertices);
    EXPECT_EQ(ascii.positions, binary.positions);
    EXPECT_EQ(ascii.faces, binary.faces);
    EXPECT_EQ(ascii.flags, binary.flags);

    // Each text breaks the row in another way: a word that is no number, a count of 4 against the
    // hint of 3, and a flag above the short maximum of 32767. Rows are counted from zero within
    // their element, so the messages name the same 123456 that is passed to LargeFile.
    const struct
    {
        const char* row;
        const char* message;
    } faults[] = {
        {"3 1 2 x 4", "row 123456, property 'vertex_indices': 'x' is not a int value"},
        {"4 1 2 3 4 5", "row 123456, property 'vertex_indices': the list holds 4 items, not the 3 of the size hint"},
        {"3 1 2 3 40000", "row 123456, property 'flags': value '40000' is out of range for short"},
    };
    for (const auto& fault : faults)
    {
        const stLargeRead broken = ReadLarge(LargeFile(Encoding::Ascii, kVertices, fault.row, 123456));
        EXPECT_NE(broken.error.find(fault.message), std::string::npos) << broken.error;
        // The 123456 sound rows before the fault are not handed out either.
        EXPECT_TRUE(broken.faces.empty());
    }
    // A row of further words is read as the reading in order reads it; a row cut short is refused.
    const stLargeRead longRow =
        ReadLarge(LargeFile(Encoding::Ascii, kVertices, "3 123456 123457 123463 -44 7 7", 123456));
    EXPECT_EQ(longRow.error, "");
    // The replacement repeats what LargeFile writes for this row, with two surplus words behind
    // it, so the result must equal that of the untouched binary file.
    EXPECT_EQ(longRow.faces, binary.faces);
    EXPECT_EQ(longRow.flags, binary.flags);
    const stLargeRead shortRow =
        ReadLarge(LargeFile(Encoding::Ascii, kVertices, "3 123456 123457\n123463 -44", 123456));
    // The line break splits the row after its second index. The next line holds just the values
    // that are missing, so a reader that ignored line ends would accept the file.
    EXPECT_NE(shortRow.error.find("row 123456, property 'vertex_indices': the line ends before this value"),
              std::string::npos)
        << shortRow.error;
    std::string truncated = LargeFile(Encoding::Ascii, kVertices);
    // The last row, "3 149999 0 6 499" with its line end, is 17 characters. Cutting 20 removes it
    // and the end of the row before, whose flag 498 becomes a valid 4, so the first missing value
    // belongs to the last row.
    truncated.resize(truncated.size() - 20);
    EXPECT_NE(ReadLarge(truncated).error.find("the file ends before this value"), std::string::npos);
}

TEST(PlyRequests, MissingOrMismatchedPropertiesAreRefusedAndTheOthersStillRead)
{
    std::istringstream in(MixedFile(Encoding::LittleEndian));
    PlyFile file;
    file.parse_header(in);
    // The five refusals differ in cause: absent properties, an absent element, float mixed with
    // uchar, no names given, and a list joined with a scalar.
    EXPECT_THROW(file.request_properties_from_element("vertex", {"nx", "ny", "nz"}), std::invalid_argument);
    EXPECT_THROW(file.request_properties_from_element("tristrips", {"vertex_indices"}), std::invalid_argument);
    EXPECT_THROW(file.request_properties_from_element("vertex", {"x", "red"}), std::invalid_argument);
    EXPECT_THROW(file.request_properties_from_element("vertex", {}), std::invalid_argument);
    EXPECT_THROW(file.request_properties_from_element("face", {"vertex_indices", "flags"}), std::invalid_argument);
    const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
    // The same list already has the hint 3, and one list cannot keep two different promises. The
    // refusal leaves the earlier request intact, as the count of 2 after the read shows.
    EXPECT_THROW(file.request_properties_from_element("face", {"vertex_indices"}, 4), std::invalid_argument);
    file.read(in);
    EXPECT_EQ(faces->count, 2u);
    // A file object serves one read: afterwards both new requests and a second read are refused.
    EXPECT_THROW(file.request_properties_from_element("vertex", {"x"}), std::logic_error);
    EXPECT_THROW(file.read(in), std::logic_error);
}

TEST(PlyRequests, ElementsWithoutRowsOrPropertiesCostNothing)
{
    // A count no file could hold is harmless when the element has no properties to read.
    const std::string bytes = "ply\nformat binary_little_endian 1.0\nelement nothing 18446744073709551615\n"
                              "element vertex 0\nproperty float x\nend_header\n";
    // The count 18446744073709551615 is refused when the element has a double property, as its
    // rows would need bytes the file lacks; without properties a row takes none.
    std::istringstream in(bytes);
    PlyFile file;
    file.parse_header(in);
    const auto x = file.request_properties_from_element("vertex", {"x"});
    file.read(in);
    EXPECT_EQ(x->count, 0u);
    EXPECT_EQ(x->buffer.size_bytes(), 0u);
}

// A stream that cannot seek or tell its length, like a pipe.
class ForwardOnlyBuffer : public std::streambuf
{
public:
    // Keeps a reference, so the string must outlive the buffer. The seek functions are not
    // overridden, and the inherited ones report failure.
    explicit ForwardOnlyBuffer(const std::string& bytes) : bytes_(bytes) {}

protected:
    // Called when the current slice is used up. It exposes the next one and returns its first
    // character without consuming it; to_int_type keeps a byte of ff distinct from the end-of-file
    // value.
    int_type underflow() override
    {
        if (position_ >= bytes_.size())
            return traits_type::eof();
        // Hand out small slices so reads cross slice boundaries.
        const size_t n = std::min<size_t>(7, bytes_.size() - position_);
        // setg takes non-const pointers, although nothing is written through them here.
        char* start = const_cast<char*>(bytes_.data()) + position_;
        setg(start, start, start + n);
        position_ += n;
        return traits_type::to_int_type(*start);
    }

private:
    const std::string& bytes_;
    size_t position_ = 0;
};

TEST(PlyStreams, ReadsFromAStreamThatCannotSeek)
{
    // Covers the text reader and a binary one, as values of 4 or 8 bytes will straddle the 7-byte
    // slices.
    for (const Encoding encoding : {Encoding::Ascii, Encoding::BigEndian})
    {
        const std::string bytes = MixedFile(encoding);
        ForwardOnlyBuffer buffer(bytes);
        std::istream in(&buffer);
        PlyFile file;
        file.parse_header(in);
        const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
        file.read(in);
        EXPECT_EQ(Values<int32_t>(*faces), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST(PlySampleMesh, BunnyHasItsVerticesAndFaces)
{
    const std::filesystem::path path = testdata::File("mesh/bunny.ply");
    // Binary mode matters on Windows, where text mode would turn CR LF pairs inside the body into
    // single line ends and shift the values after them.
    std::ifstream in(path, std::ios::binary);
    PlyFile file;
    ASSERT_TRUE(file.parse_header(in));
    EXPECT_TRUE(file.is_binary_file());
    const auto vertices = file.request_properties_from_element("vertex", {"x", "y", "z"});
    const auto faces = file.request_properties_from_element("face", {"vertex_indices"}, 3);
    // The sample has no normals, and the refused request must not disturb the two made before it.
    EXPECT_THROW(file.request_properties_from_element("vertex", {"nx", "ny", "nz"}), std::invalid_argument);
    file.read(in);
    ASSERT_EQ(vertices->count, 5055u);
    // 5055 vertices of three 4-byte floats make 60660 bytes.
    ASSERT_EQ(vertices->buffer.size_bytes(), 5055u * 3 * sizeof(float));
    ASSERT_EQ(faces->count, 9999u);
    const std::vector<int32_t> indices = Values<int32_t>(*faces);
    // The hint of 3 guarantees whole triangles: 9999 faces give 29997 indices.
    ASSERT_EQ(indices.size(), 9999u * 3);
    // Indices count from zero, so 5054 is the highest allowed. A wrong byte order or a shifted
    // reading position would soon give values outside this range.
    for (int32_t index : indices)
        ASSERT_TRUE(index >= 0 && index < 5055) << index;
    // The loop keeps the vector returned by Values alive until it ends.
    for (float coordinate : Values<float>(*vertices))
        ASSERT_TRUE(std::isfinite(coordinate));
}

} // namespace
