/*
 * Writes small PTX texts to a scratch folder, reads them into a point cloud and compares position,
 * colour and count of what was kept. Points whose coordinates are 0 0 0 count as unmeasured and
 * are dropped; the rest are scaled, placed by their scan's matrix and appended with one colour
 * word each. The tests also cover thinning, malformed files and shared sample files. Reads add to
 * the cloud they are given, so a case that expects exact counts starts with a fresh result.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/ptxpointcloud.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

// A scan header with an identity scanner frame and the given placement rows (row-vector form).
std::string Header(unsigned width, unsigned height, const std::string& rows = "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n")
{
    // Two size lines, four lines for the scanner frame, then the placement matrix with its
    // translation in the last row. Custom rows must end in a line feed, since the first point is
    // appended directly after them.
    return std::to_string(width) + "\n" + std::to_string(height) + "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n" + rows;
}

struct stPTXRead
{
    bool ok = false;
    std::string error;
    cVectorPointCloud cloud;
};

// Fills a result owned by the caller rather than returning one, so a test can put points into the
// cloud before reading.
void Read(const std::filesystem::path& path, stPTXRead& r, double unitScale = 1.0, int step = 1)
{
    r.ok = ReadPTXPointCloud(path.wstring().c_str(), unitScale, step, &r.cloud, nullptr, &r.error);
}

void ExpectPoint(const cVectorPointCloud& cloud, size_t i, float x, float y, float z, std::uint32_t colour)
{
    SCOPED_TRACE("point " + std::to_string(i));
    // Leaves only this helper when it fails: the caller goes on, but the indexing below never runs
    // past the end.
    ASSERT_LT(i, cloud.m_Points.size());
    const tVertex<float>& v = cloud.m_Points[i];
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(v.deviation, double(FLT_MAX));
    // The vertex's own alpha stays 0, while the expected colour words carry 255. Colours match
    // points by index.
    EXPECT_EQ(v.alpha, 0);
    EXPECT_EQ(cloud.m_Colours[i], colour);
}

TEST(PTXPointCloud, MeasuredPointsArePlacedWithTheirColours)
{
    cScratchFolder folder;
    // Two scans: the first turned a quarter about Z and moved by (10, 0, 0) in file units, with
    // colours; the second with intensities only; one unmeasured point in each.
    const std::string text = Header(2, 2, "0 1 0 0\n-1 0 0 0\n0 0 1 0\n10 0 0 1\n") +
                             "1 0 0 0.5 10 20 30\n0 0 0 0.5 1 2 3\n0 2 0 0.5 266 -1 7\n0 0 1 0.5 4 5 6\n" +
                             Header(3, 1) + "1 1 1 0.5\n0 0 0 0.9\n2 2 2 1\n";
    stPTXRead r;
    // The unit scale of 2 applies to points and translation alike: (1, 0, 0) becomes (2, 0, 0),
    // the quarter turn makes it (0, 2, 0), and the shift of 10 file units adds 20, giving (20, 2,
    // 0).
    Read(folder.Write("two.ptx", text), r, 2.0);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.cloud.GetCount(), 5u);
    ASSERT_TRUE(r.cloud.HasColourArray());
    ExpectPoint(r.cloud, 0, 20, 2, 0, cVectorPointCloud::PackColour(10, 20, 30, 255));
    // Colour values keep only their low byte: 266 becomes 10 and -1 becomes 255. The unmeasured
    // point before this one leaves no gap in the indices.
    ExpectPoint(r.cloud, 1, 16, 0, 0, cVectorPointCloud::PackColour(10, 255, 7, 255));
    ExpectPoint(r.cloud, 2, 20, 0, 2, cVectorPointCloud::PackColour(4, 5, 6, 255));
    // Without colours the intensity becomes a grey: 0.5 x 255 = 127.5, cut to 127 and not rounded.
    ExpectPoint(r.cloud, 3, 2, 2, 2, cVectorPointCloud::PackColour(127, 127, 127, 255));
    ExpectPoint(r.cloud, 4, 4, 4, 4, cVectorPointCloud::PackColour(255, 255, 255, 255));
    EXPECT_EQ(r.cloud.m_Points[0].red, 10);
    // A grey made from intensity goes to the colour word only; the vertex's red is filled just for
    // scans with real colours.
    EXPECT_EQ(r.cloud.m_Points[3].red, 0);
    EXPECT_EQ(r.cloud.m_bBoxValid, 0);
}

TEST(PTXPointCloud, ThinningKeepsTheFirstPointAndEveryStepAfterIt)
{
    cScratchFolder folder;
    std::string text = Header(7, 1);
    for (int k = 1; k <= 7; ++k)
        text += std::to_string(k) + " 0 0 0.5\n";
    const auto path = folder.Write("row.ptx", text);
    // With step 3 the points at indices 0, 1 and 4 stay, so the values are 1, 2 and 5; the next
    // would be index 7, past the end. Step 0 behaves like step 1.
    for (const auto& [step, expected] :
         {std::pair{1, std::vector<float>{1, 2, 3, 4, 5, 6, 7}}, std::pair{3, std::vector<float>{1, 2, 5}},
          std::pair{0, std::vector<float>{1, 2, 3, 4, 5, 6, 7}}})
    {
        stPTXRead r;
        Read(path, r, 1.0, step);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.cloud.GetCount(), expected.size()) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(r.cloud.m_Points[i].x, expected[i]) << "step " << step;
    }
}

// Points appended to a cloud that already holds uncoloured points: those get zero colour words.
TEST(PTXPointCloud, ColourArrayStaysOnePerPoint)
{
    cScratchFolder folder;
    stPTXRead r;
    r.cloud.AddPoint(5, 5, 5);
    r.cloud.AddPoint(6, 6, 6);
    // The new point lands at index 2, behind the two that were there.
    Read(folder.Write("one.ptx", Header(1, 1) + "1 2 3 0.5 9 8 7\n"), r);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.cloud.GetCount(), 3u);
    ASSERT_TRUE(r.cloud.HasColourArray());
    EXPECT_EQ(r.cloud.m_Colours[0], 0u);
    EXPECT_EQ(r.cloud.m_Colours[2], cVectorPointCloud::PackColour(9, 8, 7, 255));
}

TEST(PTXPointCloud, BadFilesFailClearly)
{
    cScratchFolder folder;
    // The point count matters for failures too: a scan cut short adds none of its points, even
    // those on complete lines, but scans finished before it stay in the cloud. So the truncated
    // second scan fails with 1 point left.
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
        std::size_t points;
    } cases[] = {
        // A scan that ends the file is a whole file even without points; one followed by white space
        // is followed by a header that cannot be read, which ends an import that kept nothing.
        {"only unmeasured points", Header(2, 1) + "0 0 0 0.5\n0 0 0 0.5", true, 0},
        {"only unmeasured points, line feed", Header(2, 1) + "0 0 0 0.5\n0 0 0 0.5\n", false, 0},
        {"empty file", "", false, 0},
        {"no header", "hello\n", false, 0},
        {"five fields", Header(1, 1) + "1 2 3 0.5 7\n", false, 0},
        {"two blanks count twice", Header(1, 1) + "1  2 3 0.5\n", false, 0},
        {"truncated scan", Header(2, 2) + "1 2 3 0.5\n1 2 3 0.5\n1 2", false, 0},
        {"huge header", Header(100000, 100000) + "1 2 3 0.5\n", false, 0},
        {"broken matrix", "1\n1\n0 0 0\n1 0 0\n0 1 x\n", false, 0},
        {"first line too long", Header(1, 1) + "1 2 3 0.5" + std::string(300, '0') + "\n", false, 0},
        {"second scan truncated", Header(1, 1) + "1 2 3 0.5\n" + Header(2, 1) + "1 2 3 0.5\n", false, 1},
        {"garbage after a scan", Header(1, 1) + "1 2 3 0.5\nnot a header", true, 1},
        {"matrix holds nan", "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 nan 0\n0 0 1 0\n0 0 0 1\n1 2 3 0.5\n",
         false, 0},
        {"placement beyond floats",
         "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1e300 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3 0.5\n", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stPTXRead r;
        Read(folder.Write("bad.ptx", c.text), r);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        // An error text is present exactly when the read fails.
        EXPECT_EQ(r.ok, r.error.empty()) << r.error;
        EXPECT_EQ(r.cloud.GetCount(), c.points);
    }
    stPTXRead missing;
    Read(folder.Path("missing.ptx"), missing);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(ReadPTXPointCloud(folder.Path("x.ptx").wstring().c_str(), 1.0, 1, nullptr, nullptr));
}

// The shared files: measured points only, placed; the two-scan file holds the same points once
// placed by its matrix and once written already placed.
TEST(PTXPointCloud, SharedFiles)
{
    const std::filesystem::path folder = testdata::File("ptx");

    stPTXRead twoScans;
    Read(folder / "multiple-and-transform.ptx", twoScans);
    ASSERT_TRUE(twoScans.ok) << twoScans.error;
    ASSERT_EQ(twoScans.cloud.GetCount(), 8u);
    // Points 0 to 3 come from the scan with the matrix, 4 to 7 from the one already placed. Near
    // 637000 neighbouring floats lie 0.0625 apart, so a tolerance of 0.05 accepts only equal
    // floats there; the much smaller z has real slack.
    for (size_t i = 0; i < 4; ++i)
    {
        const tVertex<float>& placed = twoScans.cloud.m_Points[i];
        const tVertex<float>& given = twoScans.cloud.m_Points[i + 4];
        EXPECT_NEAR(placed.x, given.x, 0.05f) << i;
        EXPECT_NEAR(placed.y, given.y, 0.05f) << i;
        EXPECT_NEAR(placed.z, given.z, 0.05f) << i;
    }

    stPTXRead complex;
    Read(folder / "complex-transform.ptx", complex);
    ASSERT_TRUE(complex.ok) << complex.error;
    ASSERT_EQ(complex.cloud.GetCount(), 4u);
    EXPECT_EQ(complex.cloud.m_Colours[0], cVectorPointCloud::PackColour(33, 38, 24, 255));
    // (-0.005630, 0.645218, -0.440506) placed: rotation rows as columns, then the translation.
    const double p[3] = {-0.005630, 0.645218, -0.440506};
    // Comes to about -3.0344. Using the matrix rows the other way round would flip the signs of
    // the small rotation terms and miss the tolerance.
    const double x = 0.999979 * p[0] + 0.003613 * p[1] + 0.005359 * p[2] - 3.028748;
    const double y = -0.003604 * p[0] + 0.999992 * p[1] - 0.001650 * p[2] - 3.819741;
    const double z = -0.005365 * p[0] + 0.001630 * p[1] + 0.999984 * p[2] - 1.384333;
    EXPECT_NEAR(complex.cloud.m_Points[0].x, x, 1e-5);
    EXPECT_NEAR(complex.cloud.m_Points[0].y, y, 1e-5);
    EXPECT_NEAR(complex.cloud.m_Points[0].z, z, 1e-5);

    stPTXRead grey;
    Read(folder / "no-color.ptx", grey);
    ASSERT_TRUE(grey.ok) << grey.error;
    // A single column forms no grid cells, but a point cloud needs none, so its measured points
    // are all kept.
    ASSERT_EQ(grey.cloud.GetCount(), 15u);
    // Intensity 0.034912 gives the grey level 8.
    EXPECT_EQ(grey.cloud.m_Colours[0], cVectorPointCloud::PackColour(8, 8, 8, 255));
}

} // namespace
