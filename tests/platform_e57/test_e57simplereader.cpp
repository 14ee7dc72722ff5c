// The simple reader's headers and sizes.
#include "platform/e57/e57simplereader.h"
#include "tests/platform_e57/e57testfiles.h"

using namespace e57;
using namespace e57test;
using Kind = E57WriterField::Kind;

namespace
{

// Scan a is cartesian with a pose and a grid, scan b spherical with neither, so one file covers
// headers that are filled in as well as headers that fall back to defaults.
TEST(SimpleReader, ReadsRootScanHeadersAndSizes)
{
    // The index bounds 0..99 and 0..9 come back below as 100 rows and 10 columns (99 - 0 + 1 and 9
    // - 0 + 1).
    E57WriterScan a =
        Scan("first",
             {Field("cartesianX", Kind::Double), Field("cartesianY", Kind::Double), Field("cartesianZ", Kind::Double),
              Field("cartesianInvalidState", Kind::Integer, 0, 2), Field("intensity", Kind::Float),
              Field("rowIndex", Kind::Integer, 0, 99), Field("columnIndex", Kind::Integer, 0, 9)},
             1000);
    a.hasPose = true;
    a.pose.rotation = {0.5, 0.5, 0.5, 0.5};
    a.pose.translation = {4, 5, 6};
    a.hasIntensityLimits = true;
    a.intensityLimits = {0.0, 0.5};
    E57WriterScan b = Scan("second",
                           {Field("sphericalRange", Kind::Float), Field("colorRed", Kind::Integer, 0, 255),
                            Field("nor:normalX", Kind::Float)},
                           2500);
    b.hasColorLimits = true;
    b.colorLimits = {0, 255, 0, 255, 0, 255};
    E57WriterOptions options;
    // The extra words must come back too, so a reader that kept just the usual name would fail the
    // comparison.
    options.formatName = "ASTM E57 3D Imaging Data File with more words";
    const std::string path = WriteFile("simple.e57", {a, b}, options);

    Reader reader(path, {ChecksumSparse});
    ASSERT_TRUE(reader.IsOpen());
    E57Root root;
    ASSERT_TRUE(reader.GetE57Root(root));
    EXPECT_EQ(root.formatName, options.formatName);
    EXPECT_EQ(root.versionMajor, 1u);
    EXPECT_EQ(root.data3DSize, 2);
    ASSERT_EQ(reader.GetData3DCount(), 2);

    Data3D h;
    ASSERT_TRUE(reader.ReadData3D(0, h));
    EXPECT_EQ(h.name, "first");
    EXPECT_EQ(h.guid, "{first}");
    EXPECT_EQ(h.pose.rotation.x, 0.5);
    EXPECT_EQ(h.pose.translation.z, 6.0);
    EXPECT_EQ(h.intensityLimits.intensityMaximum, 0.5);
    EXPECT_EQ(h.pointCount, 1000);
    EXPECT_TRUE(h.pointFields.cartesianXField && h.pointFields.cartesianInvalidStateField &&
                h.pointFields.intensityField);
    EXPECT_FALSE(h.pointFields.sphericalRangeField || h.pointFields.colorRedField || h.pointFields.normalXField);
    int64_t rows, columns, points, groups, counts;
    bool byColumn;
    ASSERT_TRUE(reader.GetData3DSizes(0, rows, columns, points, groups, counts, byColumn));
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(points, 1000);
    EXPECT_EQ(groups, 0);

    // h still holds scan 0 here. Its rotation.w was 0.5, so the 1.0 expected below shows that the
    // call replaces the old pose by the identity when the scan has none.
    ASSERT_TRUE(reader.ReadData3D(1, h));
    EXPECT_EQ(h.name, "second");
    EXPECT_EQ(h.pose.rotation.w, 1.0);
    EXPECT_EQ(h.colorLimits.colorGreenMaximum, 255.0);
    EXPECT_TRUE(h.pointFields.sphericalRangeField && h.pointFields.colorRedField && h.pointFields.normalXField);
    ASSERT_TRUE(reader.GetData3DSizes(1, rows, columns, points, groups, counts, byColumn));
    EXPECT_EQ(points, 2500);
    // Scan b has no rowIndex field, and that gives 0 rows rather than an error.
    EXPECT_EQ(rows, 0);

    // With two scans the valid indices are 0 and 1. Both neighbours are refused through the return
    // value, without an exception.
    EXPECT_FALSE(reader.ReadData3D(2, h));
    EXPECT_FALSE(reader.ReadData3D(-1, h));
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
    // After Close the reader object can still be called, but it answers false.
    EXPECT_FALSE(reader.GetE57Root(root));
}

TEST(SimpleReader, NoScansAndBadFiles)
{
    const std::string path = WriteFile("noscans.e57", {});
    Reader reader(path);
    EXPECT_EQ(reader.GetData3DCount(), 0);
    WriteBytes(TempFile("garbage.e57"), std::vector<uint8_t>(2048, 0x55));
    // A file that can't be opened makes the constructor throw, unlike a bad scan index, which
    // returns false.
    EXPECT_THROW(Reader(TempFile("garbage.e57")), E57Exception);
    EXPECT_THROW(Reader(TempFile("missing.e57")), E57Exception);
}

} // namespace
