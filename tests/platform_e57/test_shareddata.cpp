// Files written by other E57 implementations, from the fixtures in tests/data.
#include <cmath>

#include "platform/e57/e57simplereader.h"
#include "tests/platform_e57/e57testfiles.h"
#include "tests/support/testdata.h"

using namespace e57;
using namespace e57test;

namespace
{

std::string Shared(const std::string& name) { return testdata::File("e57/" + name).string(); }

// The points of one scan, with entry i of each filled vector belonging to point i. invalid and the
// colours stay empty when the scan lacks those fields.
struct Cloud
{
    std::vector<double> x, y, z;
    std::vector<int8_t> invalid;
    std::vector<double> red, green, blue;
};

// Reads scan 0 the way the import does: doubles with conversion and scaling, blocks of `block`.
Cloud ReadScan(const std::string& path, size_t block)
{
    ImageFile file(path, "r", ChecksumSparse);
    const StructureNode scan(VectorNode(file.root().get("/data3D")).get(0));
    const CompressedVectorNode points(scan.get("points"));
    const StructureNode proto(points.prototype());
    // These vectors are the landing area for one block. The buffers keep pointers into them, so
    // they must keep their size until the reader is closed.
    std::vector<double> x(block), y(block), z(block), r(block), g(block), b(block);
    std::vector<int8_t> inv(block);
    std::vector<SourceDestBuffer> buffers{SourceDestBuffer(file, "cartesianX", x.data(), block, true, true),
                                          SourceDestBuffer(file, "cartesianY", y.data(), block, true, true),
                                          SourceDestBuffer(file, "cartesianZ", z.data(), block, true, true)};
    // The optional fields are looked up first, because a buffer may be asked for only if the
    // prototype has its field. colorRed stands for all three colours.
    const bool hasInvalid = proto.isDefined("cartesianInvalidState");
    const bool hasColour = proto.isDefined("colorRed");
    if (hasInvalid)
        buffers.emplace_back(file, "cartesianInvalidState", inv.data(), block, true);
    if (hasColour)
    {
        buffers.emplace_back(file, "colorRed", r.data(), block, true);
        buffers.emplace_back(file, "colorGreen", g.data(), block, true);
        buffers.emplace_back(file, "colorBlue", b.data(), block, true);
    }
    // The list of buffers has to be complete by now, as the reader is created from it.
    CompressedVectorReader reader = points.reader(buffers);
    Cloud c;
    // Each read overwrites the block from its start and returns how many records it wrote, so just
    // the first `got` entries are copied. With 30571 points and a block of 1000 that is 30 full
    // reads, one of 571, and a final 0 that ends the loop.
    for (unsigned got; (got = reader.read()) > 0;)
    {
        c.x.insert(c.x.end(), x.begin(), x.begin() + got);
        c.y.insert(c.y.end(), y.begin(), y.begin() + got);
        c.z.insert(c.z.end(), z.begin(), z.begin() + got);
        if (hasInvalid)
            c.invalid.insert(c.invalid.end(), inv.begin(), inv.begin() + got);
        if (hasColour)
        {
            c.red.insert(c.red.end(), r.begin(), r.begin() + got);
            c.green.insert(c.green.end(), g.begin(), g.begin() + got);
            c.blue.insert(c.blue.end(), b.begin(), b.begin() + got);
        }
    }
    reader.close();
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_EQ(static_cast<int64_t>(c.x.size()), points.childCount());
    return c;
}

TEST(SharedData, BunnyDoubleAndInt32GiveTheSamePoints)
{
    const std::string dbl = Shared("bunnyDouble.e57");
    const std::string i32 = Shared("bunnyInt32.e57");
    // A block of 1 << 20 takes the whole scan in one read, while 1000 needs 31. Equal results
    // therefore also show that the block size makes no difference.
    const Cloud a = ReadScan(dbl, 1 << 20);
    const Cloud b = ReadScan(i32, 1000);
    ASSERT_EQ(a.x.size(), 30571u);
    ASSERT_EQ(b.x.size(), 30571u);
    double worst = 0.0;
    for (size_t i = 0; i < a.x.size(); ++i)
    {
        worst = std::max({worst, std::fabs(a.x[i] - b.x[i]), std::fabs(a.y[i] - b.y[i]), std::fabs(a.z[i] - b.z[i])});
        // This relies on both files having cartesianInvalidState; without it ReadScan leaves the
        // vector empty.
        ASSERT_EQ(a.invalid[i], b.invalid[i]);
    }
    EXPECT_LE(worst, 1e-6); // the scaled integers' resolution
    EXPECT_GE(a.x[0], -0.0947);
    EXPECT_LE(a.x[0], 0.0611);
}

TEST(SharedData, ColouredCubesGiveColours)
{
    for (const char* name : {"ColouredCubeDouble.e57", "ColouredCubeFloat.e57"})
    {
        const std::string path = Shared(name);
        const Cloud c = ReadScan(path, 4096);
        ASSERT_EQ(c.x.size(), 7680u) << name;
        // The two start at the wrong ends so that the values read pull them apart. If all the
        // colours were the same, low would equal high and the EXPECT_LT below would fail.
        double low = 255, high = 0;
        for (size_t i = 0; i < c.x.size(); ++i)
        {
            // The cube is centred on the origin with edges of length 1, so x stays within half a
            // unit of it.
            ASSERT_LE(std::fabs(c.x[i]), 0.5);
            for (double v : {c.red[i], c.green[i], c.blue[i]})
            {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        EXPECT_LT(low, high) << name;
        EXPECT_GE(low, 0.0);
        EXPECT_LE(high, 255.0);
    }
}

TEST(SharedData, ZeroPointsGivesZeroRecords)
{
    const std::string path = Shared("ZeroPoints.e57");
    ImageFile file(path, "r");
    const CompressedVectorNode points(file.root().get("/data3D/0/points"));
    EXPECT_EQ(points.childCount(), 0);
    std::vector<double> x(16);
    CompressedVectorReader reader = points.reader({SourceDestBuffer(file, "cartesianX", x.data(), 16)});
    // With no records, the very first read already reports the end.
    EXPECT_EQ(reader.read(), 0u);
}

TEST(SharedData, BadFilesFailClearly)
{
    const std::string crc = Shared("bad-crc.e57");
    std::string message;
    // OpenAndReadAll turns the exception into a code and a message. Checking the text as well
    // makes sure that the failure was found in the expected place, here the first page.
    EXPECT_EQ(OpenAndReadAll(crc, ChecksumSparse, &message), ErrorBadChecksum);
    EXPECT_NE(message.find("page 0"), std::string::npos) << message;

    const std::string cv = Shared("InvalidCVHeader.e57");
    EXPECT_EQ(OpenAndReadAll(cv, ChecksumSparse, &message), ErrorBadCVHeader);
    EXPECT_NE(message.find("section id"), std::string::npos) << message;
}

TEST(SharedData, EmptyFileHoldsNoScans)
{
    // "empty.e57" is a sound file whose data3D is empty: it opens and yields nothing.
    const std::string path = Shared("empty.e57");
    Reader reader(path, {ChecksumSparse});
    E57Root root;
    ASSERT_TRUE(reader.GetE57Root(root));
    EXPECT_NE(root.formatName.find("ASTM E57 3D"), std::string::npos);
    EXPECT_EQ(reader.GetData3DCount(), 0);
    // The full path through the element tree must accept the file too, as well as the simple
    // reader.
    EXPECT_EQ(OpenAndReadAll(path), Success);
}

TEST(SharedData, SimpleReaderCountsPoints)
{
    const std::string path = Shared("bunnyInt32.e57");
    Reader reader(path, {ChecksumSparse});
    ASSERT_EQ(reader.GetData3DCount(), 1);
    Data3D h;
    ASSERT_TRUE(reader.ReadData3D(0, h));
    EXPECT_EQ(h.name, "bunny");
    // The header and the size query must both give the 30571 points that ReadScan counts by
    // reading them.
    EXPECT_EQ(h.pointCount, 30571);
    int64_t rows, columns, points, groups, counts;
    bool byColumn;
    ASSERT_TRUE(reader.GetData3DSizes(0, rows, columns, points, groups, counts, byColumn));
    EXPECT_EQ(points, 30571);
}

} // namespace
