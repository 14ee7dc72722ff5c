/*
 * Tests how text files of points are read and written, using real files in the fixture's scratch
 * folder. Reading goes either through DetectAsciiLayout, which settles delimiter and column count,
 * followed by a read on the same cAsciiPointFile, or through ImportAsciiPoints in one call.
 * Writing is checked by comparing the bytes on disk or by importing them again. The tests also fix
 * what a failed or cancelled run leaves behind, and that numbers look the same under another
 * locale.
 */
#include <clocale>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/casciipointfile.h"
#include "appkernel/fileformatslib/3d/pointfileentries.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

class AsciiPoints : public testing::Test
{
protected:
    cScratchFolder m_Folder;
    std::wstring Write(const std::string& name, const std::string& text) const
    {
        return m_Folder.Write(name, text).wstring();
    }
    std::wstring Path(const std::string& name) const { return m_Folder.Path(name).wstring(); }
};

// Cancels at the first poll.
class cCancelAtOnce : public cProcProgressNull
{
public:
    int Poll() override { return PollCancelled; }
};

} // namespace

TEST_F(AsciiPoints, LayoutIsSniffedFromTheFirstDataLine)
{
    const struct
    {
        const char* name;
        std::string text;
        // A blank also stands for tabs, as the "tabs" case shows.
        char delimiter;
        bool six;
        unsigned points;
    } cases[] = {
        {"header", "X Y Z\n1 2 3\n4 5 6\n", ' ', false, 2},
        {"tabs", "1\t2\t3\r\n4\t5\t6\r\n", ' ', false, 2},
        {"comma with blanks", "1, 2, 3\n4,5,6\n", ',', false, 2},
        {"semicolons", "# scan\n1;2;3\n", ';', false, 1},
        {"normals", "1 2 3 0 0 1\n4 5 6 0 1 0\n7 8 9\n", ' ', true, 2},
        {"first line decides", "1 2 3\n4 5 6 0 0 1\n", ' ', false, 2},
        {"odd delimiters", "1|2|3\n1 2 3\n1:2:3\n", ' ', false, 1},
        {"comma after blank", "1 ,2,3\n1,2,3\n", ',', false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Write("p.txt", c.text);
        cAsciiPointFile file;
        ASSERT_TRUE(DetectAsciiLayout(file, path.c_str(), false));
        EXPECT_EQ(file.m_Delimiter, c.delimiter);
        EXPECT_EQ(file.m_SixColumns, c.six);
        cPointCloud cloud;
        // The expected counts include the line the layout was sniffed from, so reading has to
        // begin at that line again and not behind it.
        EXPECT_TRUE(ReadAsciiPointLines(file, &cloud, nullptr));
        EXPECT_EQ(cloud.GetVertexCount(), c.points);
    }
}

TEST_F(AsciiPoints, FilesWithoutDataAreRefused)
{
    std::string late;
    // Fifty lines without numbers are more than detection looks through, so the file is refused
    // although its last line is a valid point.
    for (int i = 0; i < 50; ++i)
        late += "comment line\n";
    late += "1 2 3\n";
    for (const std::string& text : {std::string(), std::string("no numbers here\n"), late})
    {
        const std::wstring path = Write("p.txt", text);
        cAsciiPointFile file;
        EXPECT_FALSE(DetectAsciiLayout(file, path.c_str(), false));
        EXPECT_EQ(file.m_Stream, nullptr);
        cPointCloud cloud;
        // The cloud starts with one point, so a count of 0 afterwards shows that a failed import
        // also clears what was there before.
        cloud.AddVertex(1.0f, 1.0f, 1.0f, false, 1e-5f);
        EXPECT_FALSE(ImportAsciiPoints(&cloud, path.c_str(), nullptr));
        EXPECT_EQ(cloud.GetVertexCount(), 0u);
    }
    cAsciiPointFile file;
    EXPECT_FALSE(DetectAsciiLayout(file, Path("missing.txt").c_str(), false));
}

TEST_F(AsciiPoints, NormalsAndColoursAreRead)
{
    cPointCloud cloud;
    ASSERT_TRUE(ImportAsciiPoints(&cloud, Write("n.txt", "1.5 2 3 0 0.6 0.8\n").c_str(), nullptr));
    ASSERT_EQ(cloud.GetVertexCount(), 1u);
    EXPECT_EQ(cloud.GetVertex(0)->x, 1.5f);
    EXPECT_EQ(cloud.GetVertex(0)->nz, 0.8f);

    cAsciiPointFile file;
    // ReadAsciiPoints takes columns four to six as red, green and blue, where ImportAsciiPoints
    // above took them as a normal.
    ASSERT_TRUE(DetectAsciiLayout(file, Write("c.txt", "1,2,3,10,20,300\n4,5,6\n").c_str(), false));
    cVectorPointCloud coloured;
    ReadAsciiPoints(file, coloured, nullptr);
    ASSERT_EQ(coloured.GetCount(), 2u);
    // Red sits in the lowest byte, then green, blue and an alpha of 0xFF. 300 is 0x12C, and its
    // low byte 0x2C is 44.
    EXPECT_EQ(coloured.m_Colours[0], 10u | (20u << 8) | (44u << 16) | 0xFF000000u) << "300 keeps its low byte";
    // The line with only three values is kept here and gets opaque white, so there is still one
    // colour for each point.
    EXPECT_EQ(coloured.m_Colours[1], 0xFFFFFFFFu);
    EXPECT_TRUE(coloured.m_bHasColours);
    EXPECT_FALSE(coloured.m_bHasNormals);
}

// A position that is not a number, infinite, or beyond a float's range places nothing: its line
// is skipped in every layout, and a file of nothing else reads no point.
TEST_F(AsciiPoints, PositionsThatAreNotFiniteAreSkipped)
{
    const struct
    {
        const char* name;
        std::string text;
        unsigned points;
    } cases[] = {
        {"positions", "0 0 0\n1 2 0\nnan 2 3\n1 Infinity 0\n0 0 -inf\n1e39 0 0\n", 2},
        {"normals", "0 0 0 0 0 1\nnan 0 0 0 0 1\n1 2 3 0 1 0\n", 2},
        {"only non-finite", "nan nan nan\ninf 0 0\n", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cPointCloud cloud;
        // The import succeeds only if it read at least one point, so the last case must return
        // false.
        EXPECT_EQ(ImportAsciiPoints(&cloud, Write("p.xyz", c.text).c_str(), nullptr), c.points > 0);
        ASSERT_EQ(cloud.GetVertexCount(), c.points);
        // The largest sum among the accepted lines is 1 + 2 = 3. A NaN that slipped through would
        // fail too, since comparing with NaN gives false.
        for (unsigned i = 0; i < c.points; ++i)
            EXPECT_LE(std::fabs(cloud.GetVertex(i)->x) + std::fabs(cloud.GetVertex(i)->y), 3.0f);
    }
    cAsciiPointFile file;
    ASSERT_TRUE(DetectAsciiLayout(file, Write("c.txt", "1,2,3,10,20,30\nnan,5,6\n4,5,inf,1,2,3\n").c_str(), false));
    cVectorPointCloud coloured;
    ReadAsciiPoints(file, coloured, nullptr);
    EXPECT_EQ(coloured.GetCount(), 1u);
    // A skipped line must not leave its colour behind, or the colours after it would belong to the
    // wrong points.
    EXPECT_EQ(coloured.m_Colours.size(), 1u);
}

TEST_F(AsciiPoints, ACancelledReadLeavesTheCloudEmpty)
{
    std::string text;
    // The reader has to poll at least once within these lines to see the cancel, and whatever it
    // had read by then is dropped.
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + " 0 0\n";
    cCancelAtOnce cancel;
    cPointCloud cloud;
    EXPECT_FALSE(ImportAsciiPoints(&cloud, Write("p.txt", text).c_str(), &cancel));
    EXPECT_EQ(cloud.GetVertexCount(), 0u);
}

TEST_F(AsciiPoints, WritersRoundTripAndSkipDeletedPoints)
{
    cPointCloud cloud;
    cloud.AddVertex(1.25f, -2.0f, 3.0f, false, 1e-5f);
    cloud.AddVertex(4.0f, 5.0f, 6.0f, false, 1e-5f)->SetInvalid(true);
    cloud.AddVertex(-0.5f, 0.0f, 1e6f, false, 1e-5f);
    ASSERT_TRUE(ExportAsciiPoints(&cloud, Path("all.txt").c_str(), nullptr));
    EXPECT_EQ(ReadAll(m_Folder.Path("all.txt")),
              "1.250000 -2.000000 3.000000\n4.000000 5.000000 6.000000\n-0.500000 0.000000 1000000.000000\n");
    // The plain export above writes the point marked invalid as well. This one leaves it out, so
    // the third point comes back at index 1.
    ASSERT_TRUE(ExportUndeletedAsciiPoints(&cloud, Path("kept.txt").c_str(), nullptr));
    cPointCloud back;
    ASSERT_TRUE(ImportAsciiPoints(&back, Path("kept.txt").c_str(), nullptr));
    ASSERT_EQ(back.GetVertexCount(), 2u);
    EXPECT_EQ(back.GetVertex(1)->z, 1e6f);

    cAsciiPointFile file;
    ASSERT_TRUE(DetectAsciiLayout(file, Path("normals.txt").c_str(), true));
    cloud.GetVertex(0)->nz = 1.0f;
    EXPECT_TRUE(WriteAsciiPointsWithNormals(file, cloud, ';', nullptr));
    // The text is compared only after Close, because buffered output need not be on disk before
    // that.
    ASSERT_TRUE(file.Close());
    // The second line starts with the third point's x, so this writer skips the invalid point too.
    const std::string expected = "1.250000;-2.000000;3.000000;0.000000;0.000000;1.000000\n-0.500";
    EXPECT_EQ(ReadAll(m_Folder.Path("normals.txt")).substr(0, expected.size()), expected);

    // Writing an empty cloud succeeds and gives an empty file, although the importer refuses such
    // a file.
    cPointCloud empty;
    EXPECT_TRUE(ExportAsciiPoints(&empty, Path("empty.txt").c_str(), nullptr));
    EXPECT_TRUE(ReadAll(m_Folder.Path("empty.txt")).empty());
}

TEST_F(AsciiPoints, ACancelledWriteLeavesTheTargetAlone)
{
    // The old content must survive the cancel, so the writer may not truncate or replace the
    // target before it has finished.
    m_Folder.Write("target.txt", "precious");
    cPointCloud cloud;
    for (int i = 0; i < 200; ++i)
        cloud.AddVertex(float(i), 0.0f, 0.0f, false, 1e-5f);
    cCancelAtOnce cancel;
    EXPECT_FALSE(ExportAsciiPoints(&cloud, Path("target.txt").c_str(), &cancel));
    EXPECT_EQ(ReadAll(m_Folder.Path("target.txt")), "precious");
    EXPECT_FALSE(ExportAsciiPoints(&cloud, Path("no/folder.txt").c_str(), nullptr));
    // A file object that was never opened makes the writer return false.
    cAsciiPointFile closed;
    EXPECT_FALSE(WriteAsciiPoints(closed, cloud, nullptr));
}

TEST_F(AsciiPoints, NumbersIgnoreTheUsersLocale)
{
    // Passing nullptr only asks for the current locale. The returned text may be overwritten by
    // the next setlocale call, hence the copy.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* german = nullptr;
    // Platforms name the same locale differently; the first name that is accepted becomes active
    // at once.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"})
        if ((german = std::setlocale(LC_NUMERIC, name)))
            break;
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    cPointCloud cloud;
    cloud.AddVertex(1.5f, 2.25f, -3.125f, false, 1e-5f);
    const bool written = ExportAsciiPoints(&cloud, Path("p.txt").c_str(), nullptr);
    cPointCloud back;
    const bool read = ImportAsciiPoints(&back, Path("p.txt").c_str(), nullptr);
    // The locale belongs to the whole process, so it is restored before the first ASSERT, which
    // could leave the test early.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(written && read);
    // German writes a decimal comma, so a writer that followed the locale would give "1,500000"
    // here.
    EXPECT_EQ(ReadAll(m_Folder.Path("p.txt")), "1.500000 2.250000 -3.125000\n");
    EXPECT_EQ(back.GetVertex(0)->y, 2.25f);
}
