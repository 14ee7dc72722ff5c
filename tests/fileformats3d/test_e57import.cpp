/*
 * Tests the import of E57 point clouds by writing small files and reading them back through
 * ImportE57. A table of cases covers coordinates, poses, units, colours, intensity and normals,
 * and one parameterised test turns each row into a file and compares the points it yields. The
 * other tests deal with several scans in a file, files that must be refused, a scan longer than
 * one read block, pose matrices and shared sample files. Expected positions follow the importer's
 * change of axes: (x, y, z) in the file becomes (x, z, -y) in the cloud.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "tests/fileformats3d/e57testscans.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

// One point as it should stand in the cloud, after pose, unit and change of axes. Members left out
// of an initialiser mean black, no intensity and a zero normal.
struct stExpectedPoint
{
    float x, y, z;
    std::uint8_t r = 0, g = 0, b = 0;
    std::optional<double> deviation = std::nullopt; // unset: FLT_MAX
    float nx = 0, ny = 0, nz = 0;
};

struct stImportCase
{
    const char* name;
    std::vector<std::vector<stE57TestField>> scans;
    std::vector<e57::RigidBody> poses; // one per scan when given
    // Matched to the scans by position. A missing or empty entry writes the scan without colour
    // limits.
    std::vector<std::optional<e57::ColorLimits>> colourLimits;
    // Factor on the coordinates, applied after the pose, so it scales the pose's translation as
    // well.
    double unit;
    std::vector<stExpectedPoint> expected;
    bool hasColours;
};

// Uses the same range for red, green and blue.
e57::ColorLimits Limits(double minimum, double maximum)
{
    return {minimum, maximum, minimum, maximum, minimum, maximum};
}

// The rotation is a quaternion with w first. It is passed on as given, without being normalised,
// so a case can hand the importer one whose length is not 1.
e57::RigidBody Pose(double w, double x, double y, double z, double tx, double ty, double tz)
{
    e57::RigidBody p;
    p.rotation = {w, x, y, z};
    p.translation = {tx, ty, tz};
    return p;
}

// Element k of the three vectors together makes point k, in the file's axes and not in the
// cloud's.
std::vector<stE57TestField> Cartesian(std::vector<double> x, std::vector<double> y, std::vector<double> z)
{
    return {RealField("cartesianX", std::move(x)), RealField("cartesianY", std::move(y)),
            RealField("cartesianZ", std::move(z))};
}

// Takes the first list by value, so a base such as one or three can be extended in several cases
// without being changed.
std::vector<stE57TestField> With(std::vector<stE57TestField> fields, const std::vector<stE57TestField>& more)
{
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

const double kPi = std::numbers::pi;

// Poses work in the file's axes, before the unit and the change of axes. In the half-turn case (1,
// 0, 0) turns to (-1, 0, 0), and the translation by 10 makes it (9, 0, 0). In the quarter-turn
// case the scaled point (10, -30, 30) lands at (10, 30, 30). A translation of 5 along the file's
// z, as in the second of the several scans, shows up as y = 5.
std::vector<stImportCase> ImportCases()
{
    // The point (1, 2, 3) has a different value on each axis, so a swapped axis or lost sign
    // shows: it arrives as (1, 3, -2), or as (0.001, 0.003, -0.002) with a unit of 0.001.
    const auto one = Cartesian({1}, {2}, {3});
    // Three points along x, told apart by their x alone. Of the invalid states 0, 1 and 2 only the
    // point with 0 is kept. Without a pose, these points are not moved by the change of axes.
    const auto three = Cartesian({1, 2, 3}, {0, 0, 0}, {0, 0, 0});
    // Colours are scaled to 0..255 and cut, not rounded: 32768 of 65535 gives 127.5 and so 127,
    // and 0.5 in limits 0 to 1.5 gives 85. A range of zero counts as 1 and the low byte is kept:
    // with limits 10 to 10, a red of 12 gives 2 * 255 = 510, which leaves 254. Grey from intensity
    // uses the range of the valid values alone: with 99 marked invalid, the range stays 10 to 30
    // and 30 still becomes 255.
    return {
        {"CartesianInvalidStates",
         {With(three, {IntegerField("cartesianInvalidState", {0, 1, 2}, 0, 2)})},
         {},
         {},
         1.0,
         {{1, 0, 0}},
         false},
        {"SphericalRangeAzimuthElevation",
         {{RealField("sphericalRange", {2, 3}), RealField("sphericalAzimuth", {kPi / 2, 0}),
           RealField("sphericalElevation", {0, kPi / 2}), IntegerField("sphericalInvalidState", {0, 1}, 0, 2)}},
         {},
         {},
         1.0,
         {{0, 0, -2}},
         false},
        {"SphericalWithoutElevation",
         {{RealField("sphericalRange", {2}), RealField("sphericalAzimuth", {0})}},
         {},
         {},
         1.0,
         {{2, 0, 0}},
         false},
        {"MillimetresAndAxisMap", {one}, {}, {}, 0.001, {{0.001f, 0.003f, -0.002f}}, false},
        {"ScaledIntegerCoordinates",
         {{{"cartesianX", eE57Kind::ScaledInteger, {1000}, -5000, 5000, 0.001, 0},
           {"cartesianY", eE57Kind::ScaledInteger, {-2000}, -5000, 5000, 0.001, 0},
           {"cartesianZ", eE57Kind::ScaledInteger, {3}, 0, 10, 0.5, 10}}},
         {},
         {},
         1.0,
         {{1, 11.5f, 2}},
         false},
        {"PoseHalfTurnAboutZWithTranslation",
         {Cartesian({1}, {0}, {0})},
         {Pose(0, 0, 0, 1, 10, 0, 0)},
         {},
         1.0,
         {{9, 0, 0}},
         false},
        {"PoseQuaternionIsNormalised", {one}, {Pose(2, 0, 0, 0, 0, 0, 0)}, {}, 1.0, {{1, 3, -2}}, false},
        {"PoseQuarterTurnAboutXThenUnit",
         {one},
         {Pose(std::sqrt(0.5), std::sqrt(0.5), 0, 0, 0, 0, 1)},
         {},
         10.0,
         // (1, 2, 3) turned about X: (1, -3, 2), translated: (1, -3, 3), times 10.
         {{10, 30, 30}},
         false},
        {"RedOnlyWithLimits",
         {With(one, {IntegerField("colorRed", {200}, 0, 255)})},
         {},
         {Limits(0, 255)},
         1.0,
         {{1, 3, -2, 200, 0, 0}},
         true},
        {"SixteenBitColourWithoutLimits",
         {With(Cartesian({1, 2}, {0, 0}, {0, 0}),
               {IntegerField("colorRed", {65535, 32768}, 0, 65535), IntegerField("colorGreen", {0, 0}, 0, 65535),
                IntegerField("colorBlue", {32768, 65535}, 0, 65535)})},
         {},
         {},
         1.0,
         {{1, 0, 0, 255, 0, 127}, {2, 0, 0, 127, 0, 255}},
         true},
        {"ColourLimitsOfZeroRange",
         {With(one, {IntegerField("colorRed", {12}, 0, 255), IntegerField("colorGreen", {10}, 0, 255),
                     IntegerField("colorBlue", {11}, 0, 255)})},
         {},
         {Limits(10, 10)},
         1.0,
         {{1, 3, -2, 254, 0, 255}},
         true},
        {"FloatColourWithFloatLimits",
         {With(one, {RealField("colorRed", {0.5}), RealField("colorGreen", {1.0}), RealField("colorBlue", {0.0})})},
         {},
         {e57::ColorLimits{0, 1.5, 0, 1, 0, 1}},
         1.0,
         {{1, 3, -2, 85, 255, 0}},
         true},
        {"IntensityOnlyBecomesGrey",
         {With(three, {RealField("intensity", {10, 20, 30})})},
         {},
         {},
         1.0,
         {{1, 0, 0, 0, 0, 0, 10}, {2, 0, 0, 127, 127, 127, 20}, {3, 0, 0, 255, 255, 255, 30}},
         true},
        {"InvalidIntensityIsUnsetAndBlack",
         {With(three, {RealField("intensity", {10, 99, 30}), IntegerField("isIntensityInvalid", {0, 1, 0}, 0, 1)})},
         {},
         {},
         1.0,
         {{1, 0, 0, 0, 0, 0, 10}, {2, 0, 0}, {3, 0, 0, 255, 255, 255, 30}},
         true},
        {"ColourAndIntensity",
         {With(Cartesian({1, 2}, {0, 0}, {0, 0}),
               {RealField("intensity", {0.25, 0.75}), IntegerField("colorRed", {1, 2}, 0, 255),
                IntegerField("colorGreen", {3, 4}, 0, 255), IntegerField("colorBlue", {5, 6}, 0, 255)})},
         {},
         {Limits(0, 255)},
         1.0,
         {{1, 0, 0, 1, 3, 5, 0.25}, {2, 0, 0, 2, 4, 6, 0.75}},
         true},
        {"NormalsAreUnitAndMapped",
         {With(Cartesian({1, 2, 3}, {0, 0, 0}, {0, 0, 0}),
               {RealField("nor:normalX", {0, 0, 3}), RealField("nor:normalY", {0, 0, 4}),
                RealField("nor:normalZ", {2, 0, 0})})},
         {Pose(0, 0, 0, 1, 0, 0, 0)},
         {},
         1.0,
         // The pose turns the points, never the normals.
         {{-1, 0, 0, 0, 0, 0, {}, 0, 1, 0}, {-2, 0, 0}, {-3, 0, 0, 0, 0, 0, {}, 0.6f, 0, -0.8f}},
         false},
        {"SeveralScansInFileOrder",
         {Cartesian({1}, {0}, {0}), Cartesian({2, 3}, {0, 0}, {0, 0}), Cartesian({4}, {0}, {0})},
         {Pose(1, 0, 0, 0, 0, 0, 0), Pose(1, 0, 0, 0, 0, 0, 5), Pose(1, 0, 0, 0, 0, 0, 0)},
         {},
         1.0,
         {{1, 0, 0}, {2, 5, 0}, {3, 5, 0}, {4, 0, 0}},
         false},
    };
}

class E57ImportCases : public testing::TestWithParam<stImportCase>
{
};

// Builds one file from a table row, imports it and compares the points in order. Pose and limits
// are attached only to scans that have an entry, so a row with empty lists also checks the import
// without them.
TEST_P(E57ImportCases, RecordsAreBuiltAsTheFileSays)
{
    const stImportCase& c = GetParam();
    cScratchFolder folder;
    std::vector<e57::E57WriterScan> scans;
    for (size_t s = 0; s < c.scans.size(); ++s)
    {
        e57::E57WriterScan scan = MakeE57Scan(c.scans[s]);
        if (s < c.poses.size())
        {
            scan.hasPose = true;
            scan.pose = c.poses[s];
        }
        if (s < c.colourLimits.size() && c.colourLimits[s])
        {
            scan.hasColorLimits = true;
            scan.colorLimits = *c.colourLimits[s];
        }
        scans.push_back(scan);
    }
    const auto path = folder.Path("case.e57");
    WriteE57(path, scans);

    const stE57Import r = ImportE57(path, c.unit);
    // Stops here on failure, so that the size check and the loops below do not pile up errors that
    // only follow from it.
    ASSERT_TRUE(r.ok) << r.error;
    const cVectorPointCloud& cloud = *r.cloud;
    // Has to be an ASSERT, because the loop indexes the cloud by the number of expected points.
    ASSERT_EQ(cloud.m_Points.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
    {
        SCOPED_TRACE("point " + std::to_string(i));
        const stExpectedPoint& e = c.expected[i];
        const tVertex<float>& v = cloud.m_Points[i];
        EXPECT_NEAR(v.x, e.x, 1e-5f);
        EXPECT_NEAR(v.y, e.y, 1e-5f);
        EXPECT_NEAR(v.z, e.z, 1e-5f);
        EXPECT_EQ(v.red, e.r);
        EXPECT_EQ(v.green, e.g);
        EXPECT_EQ(v.blue, e.b);
        EXPECT_EQ(v.alpha, 0);
        EXPECT_EQ(v.flags, 0u);
        EXPECT_EQ(v.label, 0u);
        // Intensity is kept in the deviation member, and FLT_MAX marks a point without one.
        // Comparing exactly works because the intensities in the table, such as 20 or 0.25, have
        // no rounding error in a float.
        EXPECT_EQ(v.deviation, e.deviation ? *e.deviation : double(FLT_MAX));
        EXPECT_NEAR(v.nx, e.nx, 1e-6f);
        EXPECT_NEAR(v.ny, e.ny, 1e-6f);
        EXPECT_NEAR(v.nz, e.nz, 1e-6f);
    }
    EXPECT_EQ(cloud.m_bHasColours != 0, c.hasColours);
    // Imported normals stand in the points themselves, while this flag stays 0 even in the case
    // that has normals. The bounding box is not marked as computed either.
    EXPECT_EQ(cloud.m_bHasNormals, 0);
    EXPECT_EQ(cloud.m_bBoxValid, 0);
    if (c.hasColours)
    {
        ASSERT_EQ(cloud.m_Colours.size(), cloud.m_Points.size());
        // The packed colour array repeats the colour held in each point, and the two have to
        // agree.
        for (size_t i = 0; i < cloud.m_Points.size(); ++i)
            EXPECT_EQ(cloud.m_Colours[i], cVectorPointCloud::GetRecordColour(cloud.m_Points[i]));
    }
    else
    {
        EXPECT_TRUE(cloud.m_Colours.empty());
    }
    // With several scans the reference comes from a later scan, so the cloud's first point is the
    // right one to compare only when there is a single scan.
    if (c.scans.size() == 1)
    {
        EXPECT_EQ(r.reference.x, cloud.m_Points[0].x);
        EXPECT_EQ(r.reference.z, cloud.m_Points[0].z);
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(E57Import, E57ImportCases, testing::ValuesIn(ImportCases()),
                         [](const testing::TestParamInfo<stImportCase>& info) { return info.param.name; });

// Colours of earlier scans survive a later intensity-only scan, whose grey uses its own range; the
// colour flag follows the scan read last, and the colour words stay as the last coloured scan left
// them; the reference point is the first point of the last scan that yielded one.
TEST(E57Import, ColoursAcrossScans)
{
    cScratchFolder folder;
    e57::E57WriterScan coloured =
        MakeE57Scan(With(Cartesian({1, 2}, {0, 0}, {0, 0}),
                         {IntegerField("colorRed", {100, 200}, 0, 255), IntegerField("colorGreen", {1, 2}, 0, 255),
                          IntegerField("colorBlue", {3, 4}, 0, 255)}));
    coloured.hasColorLimits = true;
    coloured.colorLimits = Limits(0, 255);
    // Its own range is 5 to 7, so the two points become black and white whatever the scan before
    // it held.
    const e57::E57WriterScan grey =
        MakeE57Scan(With(Cartesian({3, 4}, {0, 0}, {0, 0}), {RealField("intensity", {5, 7})}));
    const e57::E57WriterScan plain = MakeE57Scan(Cartesian({5}, {0}, {0}));
    // State 2 drops the only point of this scan. That leaves 5 points from 6 records, and the
    // reference stays at x = 5 from the plain scan.
    const e57::E57WriterScan allInvalid =
        MakeE57Scan(With(Cartesian({6}, {0}, {0}), {IntegerField("cartesianInvalidState", {2}, 0, 2)}));
    const auto path = folder.Path("scans.e57");
    WriteE57(path, {coloured, grey, plain, allInvalid});

    const stE57Import r = ImportE57(path);
    ASSERT_TRUE(r.ok) << r.error;
    const cVectorPointCloud& cloud = *r.cloud;
    ASSERT_EQ(cloud.GetCount(), 5u);
    // The last scans have neither colour nor intensity: the colours of the others stay, and the
    // plain scan's point is the neutral grey.
    constexpr std::uint8_t g = kE57NeutralGrey;
    // One word for each point in file order: two coloured, two grey from intensity, and one for
    // the plain scan. The alpha is 0 in all of them.
    const std::uint32_t expected[] = {
        cVectorPointCloud::PackColour(100, 1, 3, 0), cVectorPointCloud::PackColour(200, 2, 4, 0),
        cVectorPointCloud::PackColour(0, 0, 0, 0), cVectorPointCloud::PackColour(255, 255, 255, 0),
        cVectorPointCloud::PackColour(g, g, g, 0)};
    ASSERT_EQ(cloud.m_Colours.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(cVectorPointCloud::GetRecordColour(cloud.m_Points[i]), expected[i]) << i;
        EXPECT_EQ(cloud.m_Colours[i], expected[i]) << i;
    }
    EXPECT_TRUE(cloud.m_bHasColours);
    EXPECT_EQ(r.reference.x, 5.0f);

    const auto lastColoured = folder.Path("last-coloured.e57");
    // In this order the first point is read before any scan brings colours. The array must still
    // end up with 3 entries, or the colours would shift against the points.
    WriteE57(lastColoured, {plain, coloured});
    const stE57Import l = ImportE57(lastColoured);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_TRUE(l.cloud->m_bHasColours);
    ASSERT_EQ(l.cloud->m_Colours.size(), 3u);
    EXPECT_EQ(l.cloud->m_Colours[0], cVectorPointCloud::PackColour(g, g, g, 0)) << "the plain scan's point is grey";
    EXPECT_EQ(l.cloud->m_Colours[2], cVectorPointCloud::PackColour(200, 2, 4, 0));
}

// A point whose position lies beyond a float's range cannot be placed: it is left out, and the
// points around it stay.
TEST(E57Import, PointsBeyondTheRangeOfAFloatAreLeftOut)
{
    cScratchFolder folder;
    const auto path = folder.Path("far.e57");
    // The file stores doubles, so it can hold values above a float's limit of about 3.4e38. The
    // second point is too large in x and the third in y, so one bad coordinate is enough to drop a
    // point.
    WriteE57(path, {MakeE57Scan(Cartesian({1, 1e300, 2}, {0, 0, -1e39}, {0, 0, 0}))});
    const stE57Import r = ImportE57(path);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.cloud->GetCount(), 1u);
    EXPECT_EQ(r.cloud->m_Points[0].x, 1.0f);
}

// A file without a point is refused, as a mesh file without a triangle is: nothing to work on.
TEST(E57Import, FilesWithoutPointsAreRefused)
{
    cScratchFolder folder;
    e57::E57WriterOptions noData3D;
    // Cuts the whole data3D element out of the file's XML, which differs from the "no scans" case,
    // where the list of scans is merely empty.
    noData3D.xmlFilter = [](std::string xml) {
        return std::regex_replace(xml, std::regex("<data3D[^>]*>[\\s\\S]*</data3D>\\s*"), "");
    };
    const e57::E57WriterScan empty = MakeE57Scan(Cartesian({}, {}, {}));
    const e57::E57WriterScan noPoints = MakeE57Scan(Cartesian({}, {}, {}));
    e57::E57WriterOptions pointsRemoved;
    pointsRemoved.xmlFilter = [](std::string xml) {
        return std::regex_replace(xml, std::regex("<points[\\s\\S]*</points>"), "");
    };
    // These records have values but no position, so they cannot become points.
    const e57::E57WriterScan noCoordinates = MakeE57Scan({RealField("intensity", {1, 2})});
    struct
    {
        const char* name;
        std::vector<e57::E57WriterScan> scans;
        e57::E57WriterOptions options;
    } cases[] = {
        {"no scans", {}, {}},
        {"no data3D", {}, noData3D},
        {"zero records", {empty}, {}},
        {"no points", {noPoints}, pointsRemoved},
        {"no coordinates", {noCoordinates}, {}},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = folder.Path("empty.e57");
        WriteE57(path, c.scans, c.options);
        const stE57Import r = ImportE57(path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "holds no points");
        EXPECT_EQ(r.cloud->GetCount(), 0u);
        // Without a point the reference keeps FLT_MAX, which tells it apart from a real position.
        EXPECT_EQ(r.reference.x, FLT_MAX);
    }
}

// Bad files fail with a reason, without a crash or a huge allocation.
TEST(E57Import, BadFilesFailClearly)
{
    cScratchFolder folder;
    const e57::E57WriterScan sound = MakeE57Scan(Cartesian({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
    // Makes writer options that replace a pattern in the file's XML. In the replacement, $1 puts
    // back the first captured group, which lets a case change an element's type and keep its
    // content. A pattern that no longer matches leaves the XML as it was, and the case then fails
    // because the import succeeds.
    auto filtered = [](std::string from, std::string to) {
        e57::E57WriterOptions o;
        o.xmlFilter = [from, to](std::string xml) { return std::regex_replace(xml, std::regex(from), to); };
        return o;
    };
    const auto soundPath = folder.Path("sound.e57");
    WriteE57(soundPath, {sound});
    const std::string soundBytes = ReadAll(soundPath);

    struct stBad
    {
        const char* name;
        std::string bytes;
        const char* reason; // a word the message holds
    };
    std::vector<stBad> cases;
    // Writes the file at once and keeps its bytes, so these cases run through the same loop as
    // those made by editing bytes directly.
    auto written = [&](const char* name, std::vector<e57::E57WriterScan> scans, e57::E57WriterOptions options,
                       const char* reason) {
        const auto path = folder.Path(std::string(name) + ".e57");
        WriteE57(path, scans, std::move(options));
        cases.push_back({name, ReadAll(path), reason});
    };
    written("no guid", {sound}, filtered("  <guid type=\"String\"><!\\[CDATA\\[\\{0[-0]*\\}\\]\\]></guid>\n", ""),
            "guid");
    written("data3D not a vector", {sound},
            filtered("<data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">([\\s\\S]*)</data3D>",
                     "<data3D type=\"Structure\">$1</data3D>"),
            "data3D");
    // The data holds three records. One more than that has to be noticed, and so does a count in
    // the next case that could never be allocated.
    written("more records than packets", {sound}, filtered("recordCount=\"3\"", "recordCount=\"4\""), "records");
    written("record count past the file", {sound}, filtered("recordCount=\"3\"", "recordCount=\"1000000000000\""),
            "records");
    // Constant fields take no bits, so only the file's size bounds their record count.
    e57::E57WriterScan constant =
        MakeE57Scan({IntegerField("cartesianX", {1}, 1, 1), IntegerField("cartesianY", {1}, 1, 1),
                     IntegerField("cartesianZ", {1}, 1, 1)});
    written("constant fields with millions of records", {constant},
            filtered("recordCount=\"1\"", "recordCount=\"10000000\""), "more than the file can hold");
    e57::E57WriterScan posed = sound;
    posed.hasPose = true;
    // Only the node type of x changes from Float to Integer; the pose is otherwise complete.
    written("translation not a float", {posed},
            filtered("<translation type=\"Structure\"><x type=\"Float\">[^<]*</x>",
                     "<translation type=\"Structure\"><x type=\"Integer\">0</x>"),
            "");
    written("points not a compressed vector", {sound},
            filtered("<points type=\"CompressedVector\"[^>]*>[\\s\\S]*</points>", "<points type=\"Structure\"/>"), "");

    std::string badChecksum = soundBytes;
    // Flips one bit in the first 1024-byte page, so the checksum stored with that page no longer
    // fits its content.
    badChecksum[100] ^= 0x20;
    cases.push_back({"bad page checksum", badChecksum, "checksum"});
    // Drops the last 1024 bytes while the header still states the full length.
    cases.push_back({"truncated", soundBytes.substr(0, soundBytes.size() - 1024), ""});
    cases.push_back({"empty file", "", ""});
    cases.push_back({"not E57 at all", std::string(2048, 'x'), ""});
    cases.push_back({"header only", soundBytes.substr(0, 1024), ""});

    for (const stBad& c : cases)
    {
        SCOPED_TRACE(c.name);
        const stE57Import r = ImportE57(folder.Write("bad.e57", c.bytes));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // An empty reason is found in every string, so those cases only ask that there is some
        // message.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // Checks the capacity because the size would be 0 even after a huge reserve. A declared
        // record count must not lead to an allocation before it has been checked.
        EXPECT_LE(r.cloud->m_Points.capacity(), 16u);
    }
    EXPECT_FALSE(ImportE57(folder.Path("missing.e57")).ok);
    // A folder in place of a file has to fail in the same way as a missing file.
    EXPECT_FALSE(ImportE57(folder.Folder()).ok);
}

// Records the positions that a reader reports.
class cRecordingProgress : public cProcProgressNull
{
public:
    void SetPosition(double position) override { positions.push_back(position); }
    // Counts the calls and ignores the text.
    void SetMessage(unsigned, const wchar_t* format, ...) override
    {
        ++messages;
        (void)format;
    }
    std::vector<double> positions;
    int messages = 0;
};

// More than a million records arrive, each record in its place, with the share read so far after
// every 2^20 of them.
TEST(E57Import, LargeScanArrivesInBlocksWithProgress)
{
    cScratchFolder folder;
    // Just above 2^20 = 1,048,576, so the scan is read as one full block and a rest of 51,424
    // records.
    const std::uint64_t count = 1'100'000;
    e57::E57WriterScan scan;
    scan.recordCount = count;
    for (const char* name : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        e57::E57WriterField f;
        f.name = name;
        f.kind = eE57Kind::Float;
        scan.fields.push_back(f);
    }
    // Supplies n values of one field, starting at record first, so the whole scan need not be held
    // in memory for writing. x is the record's number, while y is 1 and z is 2 throughout.
    scan.values = [](size_t field, std::uint64_t first, size_t n, double* floats, std::int64_t*) {
        for (size_t k = 0; k < n; ++k)
            floats[k] = field == 0 ? double(first + k) : double(field);
    };
    const auto path = folder.Path("large.e57");
    WriteE57(path, {scan});
    cRecordingProgress progress;
    const stE57Import r = ImportE57(path, 1.0, &progress);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.cloud->GetCount(), count);
    std::uint64_t misplaced = 0;
    // A float holds whole numbers exactly up to 2^24, so x can be compared with the index without
    // a tolerance. The file's y of 1 arrives as z = -1. Counting the misses gives one failure
    // message instead of up to a million.
    for (std::uint64_t i = 0; i < count; ++i)
        misplaced += r.cloud->m_Points[i].x != float(i) || r.cloud->m_Points[i].z != -1.0f;
    EXPECT_EQ(misplaced, 0u);
    // The full block reports 1048576 of 1100000, about 95.3 percent, the rest reports 100, and a
    // further 100 comes at the end.
    ASSERT_EQ(progress.positions.size(), 3u);
    EXPECT_FLOAT_EQ(progress.positions[0], 1048576.0f * 100.0f / 1100000.0f);
    EXPECT_FLOAT_EQ(progress.positions[1], 100.0f);
    EXPECT_EQ(progress.positions[2], 100.0);
    EXPECT_EQ(progress.messages, 1);
}

TEST(E57Import, HasE57ChildAndPose)
{
    cScratchFolder folder;
    e57::E57WriterScan scan = MakeE57Scan(Cartesian({1}, {2}, {3}));
    scan.hasPose = true;
    scan.pose = Pose(0, 0, 0, 1, 1, 2, 3);
    const auto path = folder.Path("pose.e57");
    WriteE57(path, {scan});
    // The nodes below belong to this open file, so it has to stay in scope while they are used.
    e57::ImageFile file(path.string(), "r");
    const e57::StructureNode root = file.root();
    EXPECT_TRUE(HasE57Child(root, "formatName"));
    EXPECT_FALSE(HasE57Child(root, "noSuchChild"));
    // formatName is a text node and cannot have children; the answer is false and not an
    // exception.
    EXPECT_FALSE(HasE57Child(root.get("formatName"), "x"));
    const e57::VectorNode data3D(root.get("data3D"));
    // The children of a vector are named by their index, so with one scan "0" exists and "1" does
    // not.
    EXPECT_TRUE(HasE57Child(data3D, "0"));
    EXPECT_FALSE(HasE57Child(data3D, "1"));
    tMatrix34d pose;
    ReadE57Pose(e57::StructureNode(data3D.get(0)), pose);
    // Three rows of four, with the translation in the last column. The half turn about Z negates x
    // and y. The matrix stays in the file's axes: the change of axes seen in imported points is
    // not part of it.
    const double expected[12] = {-1, 0, 0, 1, 0, -1, 0, 2, 0, 0, 1, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(pose.e[i], expected[i], 1e-12) << i;
}

// The shared sample files: the bunny stored as doubles and as scaled 32-bit integers gives the
// same points; the cubes stored as doubles and as floats give the same colours.
TEST(E57Import, SharedFiles)
{
    const std::filesystem::path folder = testdata::File("e57");

    const stE57Import doubles = ImportE57(folder / "bunnyDouble.e57");
    const stE57Import integers = ImportE57(folder / "bunnyInt32.e57");
    ASSERT_TRUE(doubles.ok) << doubles.error;
    ASSERT_TRUE(integers.ok) << integers.error;
    ASSERT_EQ(doubles.cloud->GetCount(), 30571u);
    ASSERT_EQ(integers.cloud->GetCount(), doubles.cloud->GetCount());
    // ASSERT ends the test at the first pair that differs, instead of reporting thousands of
    // points.
    for (size_t i = 0; i < doubles.cloud->m_Points.size(); ++i)
    {
        const tVertex<float>& a = doubles.cloud->m_Points[i];
        const tVertex<float>& b = integers.cloud->m_Points[i];
        ASSERT_NEAR(a.x, b.x, 1e-5f) << i;
        ASSERT_NEAR(a.y, b.y, 1e-5f) << i;
        ASSERT_NEAR(a.z, b.z, 1e-5f) << i;
    }

    const stE57Import cubeDouble = ImportE57(folder / "ColouredCubeDouble.e57");
    const stE57Import cubeFloat = ImportE57(folder / "ColouredCubeFloat.e57");
    ASSERT_TRUE(cubeDouble.ok) << cubeDouble.error;
    ASSERT_TRUE(cubeFloat.ok) << cubeFloat.error;
    ASSERT_GT(cubeDouble.cloud->GetCount(), 0u);
    ASSERT_EQ(cubeFloat.cloud->GetCount(), cubeDouble.cloud->GetCount());
    EXPECT_TRUE(cubeDouble.cloud->HasColourArray());
    // A linear search for each point is cheap here because only three colours are expected.
    std::vector<std::uint32_t> distinct;
    for (size_t i = 0; i < cubeDouble.cloud->m_Points.size(); ++i)
    {
        const std::uint32_t c = cubeDouble.cloud->m_Colours[i];
        ASSERT_EQ(c, cubeFloat.cloud->m_Colours[i]) << i;
        ASSERT_NEAR(cubeDouble.cloud->m_Points[i].x, cubeFloat.cloud->m_Points[i].x, 1e-6f) << i;
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end())
            distinct.push_back(c);
    }
    // Faces in pure red, green and blue.
    std::sort(distinct.begin(), distinct.end());
    // Red is the lowest byte, so the sorted order is red, green, blue. The top byte is 0, as
    // imported E57 colours carry no alpha.
    EXPECT_EQ(distinct, (std::vector<std::uint32_t>{0x0000FFu, 0x00FF00u, 0xFF0000u}));

    for (const char* name : {"ZeroPoints.e57", "empty.e57"})
    {
        const stE57Import r = ImportE57(folder / name);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.error, "holds no points") << name;
    }
    // Each reason is only a part of the message, so the rest of the wording may change without
    // breaking the test.
    for (const auto& [name, reason] :
         {std::pair{"bad-crc.e57", "checksum"}, std::pair{"InvalidCVHeader.e57", "header"}})
    {
        const stE57Import r = ImportE57(folder / name);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_NE(r.error.find(reason), std::string::npos) << name << ": " << r.error;
    }
}

} // namespace
