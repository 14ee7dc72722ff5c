/*
 * Checks the PIF reader and writer against files built byte by byte: a 512-byte big-endian header,
 * then 12 bytes of x, y, z per sample row by row, then optional colour bytes. PifFile builds input
 * for the import tests, while the export test decodes written bytes with Big32 and BigFloat, so
 * the writer is not judged by the reader alone. The refusal tests compare the size claimed in the
 * header with the bytes present and expect a failed read to leave an empty grid and a closed file.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/pifgridscan.h"
#include "appkernel/fileformatslib/3d/pointfileentries.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

// Stores the most significant byte first whatever the host's byte order: 0x3FF00000 becomes 3F F0
// 00 00. The string must already hold at + 4 bytes, since nothing here grows it.
void PutBig32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (24 - 8 * i));
}

std::uint32_t Big32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    // The cast to unsigned char matters where char is signed: a byte such as 0xF0 would otherwise
    // be sign-extended and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

float BigFloat(const std::string& s, std::size_t at)
{
    // The bytes are put in host order as an integer first and then copied, which keeps the exact
    // bit pattern, NaN included.
    const std::uint32_t bits = Big32(s, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A PIF file of samples (x, y, z) row by row, with the header's no-data z and channel count.
std::string PifFile(std::int32_t columns, std::int32_t rows, const std::vector<float>& xyz, float noData,
                    std::int32_t channels, const std::string& colours)
{
    // The zero fill gives each header field that is not set below the value 0.
    std::string s(512, '\0');
    std::memcpy(s.data(), "PIF Format v2.0", 15);
    PutBig32(s, 208, Bits(noData));
    PutBig32(s, 212, std::uint32_t(columns));
    PutBig32(s, 216, std::uint32_t(rows));
    PutBig32(s, 368, std::uint32_t(channels));
    for (float f : xyz)
    {
        // Each float is appended by growing the string by four bytes first, because PutBig32
        // writes only into existing space.
        s.resize(s.size() + 4);
        PutBig32(s, s.size() - 4, Bits(f));
    }
    return s + colours;
}

// The test framework makes a new fixture object for each test, so no test sees files that another
// one wrote.
class PifFiles : public testing::Test
{
protected:
    cScratchFolder m_Folder;
    std::wstring Path(const std::string& name) const { return m_Folder.Path(name).wstring(); }
};

void FillGrid(cVertexGrid& grid, std::uint32_t columns, std::uint32_t rows)
{
    ASSERT_TRUE(grid.SetSize(columns, rows, true));
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c)
        {
            tVertex<float>& v = *grid.GetGridVertex(c, r);
            v.x = float(c);
            v.y = float(r) * 0.5f;
            v.z = float(c + r); // the first sample lies at z = 0
            v.flags = 0;
        }
}

} // namespace

TEST_F(PifFiles, WrittenFilesHaveTheFixedHeaderAndReadBack)
{
    cVertexGrid grid;
    FillGrid(grid, 3, 2);
    // An x of FLT_MAX marks the sample as unset. It is the last one, index 1 * 3 + 2 = 5, so its
    // bytes start at 512 + 5 * 12 = 572, where the file must hold NaN.
    grid.GetGridVertex(2, 1)->x = FLT_MAX;
    ASSERT_TRUE(ExportPIF(&grid, Path("grid.pif").c_str()));
    const std::string bytes = ReadAll(m_Folder.Path("grid.pif"));
    // 3 x 2 samples of 12 bytes make 72, with no colour bytes behind them.
    ASSERT_EQ(bytes.size(), 512u + 72u);
    // The explicit length 16 includes the zero byte behind the 15 characters of text.
    EXPECT_EQ(std::string(bytes.data(), 16), std::string("PIF Format v2.0\0", 16));
    EXPECT_EQ(Big32(bytes, 204), 1u);
    EXPECT_EQ(Big32(bytes, 212), 3u);
    EXPECT_EQ(Big32(bytes, 216), 2u);
    EXPECT_EQ(Big32(bytes, 220), 72u);
    EXPECT_EQ(BigFloat(bytes, 228), 1.0f);
    // Only the upper half of the 8-byte double is compared; it comes first in big-endian order.
    EXPECT_EQ(Big32(bytes, 240), 0x3FF00000u) << "matrix element 0 is 1.0";
    EXPECT_TRUE(std::isnan(BigFloat(bytes, 512 + 5 * 12))) << "the unset sample";

    cVertexGrid back;
    ASSERT_TRUE(ImportPIF(&back, Path("grid.pif").c_str(), nullptr));
    EXPECT_EQ(back.GetColumns(), 3u);
    EXPECT_EQ(back.GetRows(), 2u);
    EXPECT_FALSE(back.HasColours());
    EXPECT_EQ(back.GetGridVertex(0, 0)->z, 0.0f) << "a real sample at z = 0 survives";
    EXPECT_FALSE(IsUndefinedFloat(back.GetGridVertex(0, 0)->x));
    EXPECT_EQ(back.GetGridVertex(1, 1)->y, 0.5f);
    EXPECT_TRUE(IsUndefinedFloat(back.GetGridVertex(2, 1)->x));
    EXPECT_TRUE(back.GetGridVertex(2, 1)->IsInvalid());
}

TEST_F(PifFiles, ColourChannelsAndNoDataSamples)
{
    // Four samples of a 2 x 2 grid. The second, column 1 of row 0, has z = 7, which is the no-data
    // value passed below.
    const std::vector<float> xyz = {0, 0, 1, 1, 0, 7, 0, 1, 1, 1, 1, 1};
    // Three channels are interleaved per sample, so the first sample takes 0x0A and 0x14, that is
    // 10 and 20. A single channel is grey and goes to red and green alike. With two channels the
    // file still reads, but without colours.
    const struct
    {
        std::int32_t channels;
        std::string colours;
        bool hasColours;
        std::uint8_t red, green;
    } cases[] = {
        {3, std::string("\x0A\x14\x1E", 3) + std::string(9, '\x01'), true, 10, 20},
        {1, std::string("\x40\x01\x01\x01", 4), true, 0x40, 0x40},
        {2, "", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channels);
        m_Folder.Write("c.pif", PifFile(2, 2, xyz, 7.0f, c.channels, c.colours));
        cVertexGrid grid;
        ASSERT_TRUE(ImportPIF(&grid, Path("c.pif").c_str(), nullptr));
        EXPECT_EQ(grid.HasColours(), c.hasColours);
        EXPECT_EQ(grid.GetGridVertex(0, 0)->red, c.red);
        EXPECT_EQ(grid.GetGridVertex(0, 0)->green, c.green);
        // The sample at the no-data z stays unset, yet takes its colour.
        EXPECT_TRUE(IsUndefinedFloat(grid.GetGridVertex(1, 0)->x));
        if (c.hasColours)
        {
            EXPECT_EQ(grid.GetGridVertex(1, 0)->red, 1);
        }
    }
}

TEST_F(PifFiles, HeadersThatLieFailWithoutReadingOrAllocating)
{
    // These are 48 bytes of samples. A 3 x 2 grid would need 72, and a 2 x 2 grid with three
    // channels needs 12 colour bytes where only 3 are given.
    const std::vector<float> four = {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"more samples than data", PifFile(3, 2, four, 0.0f, 0, "")},
        {"huge size", PifFile(0x7FFFFFFF, 0x7FFFFFFF, four, 0.0f, 0, "")},
        {"negative columns", PifFile(-2, 2, four, 0.0f, 0, "")},
        {"missing colours", PifFile(2, 2, four, 0.0f, 3, "abc")},
        {"short header", std::string(100, '\0')},
        {"no rows, huge columns", PifFile(800000000, 0, four, 0.0f, 0, "")},
        {"no columns, huge rows", PifFile(0, 1000000000, four, 0.0f, 0, "")},
        {"found by fuzzing: no rows", testdata::Read("pif/zero-rows-huge-columns.pif")},
        {"found by fuzzing: no columns", testdata::Read("pif/zero-columns-huge-rows.pif")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Folder.Write("bad.pif", c.bytes);
        cVertexGrid grid;
        // The grid starts with four vertices, so a count of 0 after the failure shows that the
        // reader emptied it.
        FillGrid(grid, 2, 2);
        std::FILE* file = OpenFile(Path("bad.pif").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The reader takes the address of the file pointer so that it can set it to null after
        // closing; the caller must not close the file again.
        EXPECT_FALSE(ReadPIF(grid, nullptr, &file));
        EXPECT_EQ(file, nullptr) << "the reader closes the file";
        EXPECT_EQ(grid.GetVertexCount(), 0u);
    }
    cVertexGrid grid;
    EXPECT_FALSE(ImportPIF(&grid, Path("missing.pif").c_str(), nullptr));
    // A folder given as the path has to fail like a missing file.
    EXPECT_FALSE(ImportPIF(&grid, m_Folder.Folder().wstring().c_str(), nullptr));
}

// A grid with no columns or no rows holds no samples, but a size the file could not hold even as
// one row or column is refused, at once: no row buffer of that size and no read per row (a file of
// 0 x 2^31 samples once took minutes). A 0 x 0 grid reads as an empty grid.
TEST_F(PifFiles, EmptyGridsReadAtOnce)
{
    for (const auto& [columns, rows, accepted] :
         {std::tuple{0, 0x7FFFFFFF, false}, std::tuple{0x7FFFFFFF, 0, false}, std::tuple{0, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << columns << " x " << rows);
        // The header asks for three colour channels although no colour bytes follow; zero samples
        // need none.
        m_Folder.Write("empty.pif", PifFile(columns, rows, {}, 0.0f, 3, ""));
        cVertexGrid grid;
        EXPECT_EQ(ImportPIF(&grid, Path("empty.pif").c_str(), nullptr), accepted);
        EXPECT_EQ(grid.GetVertexCount(), 0u);
    }
}

TEST_F(PifFiles, HeaderFieldsRoundTripBitForBit)
{
    stPIFHeader header;
    // Clearing the whole structure first also defines the bytes behind the short name and any
    // padding, which the memcmp at the end compares.
    std::memset(&header, 0, sizeof header);
    std::strcpy(header.formatName, "PIF Format v2.0");
    // The chosen fields cover an integer, a float, a double and a 32-bit word near the end, so
    // each width has to survive the conversion both ways.
    header.columns = 123456;
    header.noDataZ = -3.5f;
    header.matrix[7] = -0.25;
    header.colourChannels = 3;
    header.reserved392[29] = 0xDEADBEEF;
    std::FILE* out = OpenFile(Path("h.bin").c_str(), "wb");
    ASSERT_TRUE(WritePIFHeader(header, out));
    std::fclose(out);
    EXPECT_EQ(ReadAll(m_Folder.Path("h.bin")).size(), 512u);
    std::FILE* in = OpenFile(Path("h.bin").c_str(), "rb");
    stPIFHeader back;
    ASSERT_TRUE(ReadPIFHeader(back, in));
    std::fclose(in);
    EXPECT_EQ(std::memcmp(&header, &back, sizeof header), 0);
}
