// Round trips through E57Writer and the reader over a table of field combinations, packet layouts
// and block sizes, and the conversion rules of SourceDestBuffer.
#include <limits>

#include "tests/platform_e57/e57testfiles.h"

using namespace e57;
using namespace e57test;
using Kind = E57WriterField::Kind;

namespace
{

struct RoundTripCase
{
    // Names both the test and its file, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<E57WriterField> fields;
    uint64_t records;
    size_t recordsPerPacket; // 0: full packets
    size_t capacity;         // block size of the reads
    bool emptyAndIndexPackets;
};

// Builds the table of round trips. Together the rows mix field widths, packet sizes and read sizes
// so that packet ends and block ends fall at different records.
std::vector<RoundTripCase> Cases()
{
    const auto xyz = [](Kind k) {
        return std::vector<E57WriterField>{Field("cartesianX", k), Field("cartesianY", k), Field("cartesianZ", k)};
    };
    auto cartesianDouble = xyz(Kind::Double);
    cartesianDouble.push_back(Field("cartesianInvalidState", Kind::Integer, 0, 2));
    // Raw ranges of 21, 32 and 12 bits: the first spans 2000001 values, just under 2^21 = 2097152.
    // The second uses both limits of int32.
    auto scaled =
        std::vector<E57WriterField>{Field("cartesianX", Kind::ScaledInteger, -1000000, 1000000, 0.001, 10.0),
                                    Field("cartesianY", Kind::ScaledInteger, -2147483648LL, 2147483647LL, 1e-6),
                                    Field("cartesianZ", Kind::ScaledInteger, 0, 4095, 0.5, -3.0)};
    auto spherical = std::vector<E57WriterField>{
        Field("sphericalRange", Kind::Double), Field("sphericalAzimuth", Kind::Float),
        Field("sphericalElevation", Kind::Float), Field("sphericalInvalidState", Kind::Integer, 0, 1)};
    // Fields of 1, 8 and 16 bits stand next to floats, so each stream advances at its own pace
    // through a packet.
    auto colour = xyz(Kind::Float);
    colour.push_back(Field("intensity", Kind::Float));
    colour.push_back(Field("isIntensityInvalid", Kind::Integer, 0, 1));
    colour.push_back(Field("colorRed", Kind::Integer, 0, 255));
    colour.push_back(Field("colorGreen", Kind::Integer, 0, 65535));
    colour.push_back(Field("colorBlue", Kind::Integer, 0, 255));
    auto normals = xyz(Kind::Double);
    // Names with a prefix must be found under the same spelling that the writer was given.
    normals.push_back(Field("nor:normalX", Kind::Float));
    normals.push_back(Field("nor:normalY", Kind::Float));
    normals.push_back(Field("nor:normalZ", Kind::Float));
    // Widths in bits follow from the limits: a needs 10 for 1006 values, b none because it is
    // constant, c all 64, d 3 for seven values, e 33 and f 62. Values of a, d, e and f therefore
    // straddle byte boundaries.
    auto oddWidths = std::vector<E57WriterField>{
        Field("a", Kind::Integer, -5, 1000),
        Field("b", Kind::Integer, 7, 7),
        Field("c", Kind::Integer, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()),
        Field("d", Kind::Integer, -3, 3),
        Field("e", Kind::ScaledInteger, 0, (1LL << 33) - 1, 0.25),
        Field("f", Kind::Integer, 100, 1LL << 62)};
    // In OddBitWidthsSmallPackets a block of 100 records ends inside the third packet of 37, which
    // covers records 74 to 110, so the reader must resume in mid-packet. Spherical asks for
    // exactly as many records as there are, and ConstantOnly has no stored bits to tell how many
    // records are left.
    return {
        {"CartesianDoubleWithInvalidState", cartesianDouble, 30571, 0, 1 << 20, false},
        {"CartesianFloat", xyz(Kind::Float), 10000, 0, 4096, false},
        {"CartesianScaledInteger", scaled, 20000, 0, 777, false},
        {"Spherical", spherical, 5000, 0, 5000, true},
        {"IntensityAndColour", colour, 9000, 0, 1000, false},
        {"Normals", normals, 3000, 0, 64, false},
        {"OddBitWidthsSmallPackets", oddWidths, 4099, 37, 100, true},
        {"OddBitWidthsOneRecordReads", oddWidths, 300, 7, 1, false},
        {"SingleRecord", cartesianDouble, 1, 0, 10, false},
        {"ConstantOnly", {Field("k", Kind::Integer, 42, 42)}, 1000, 0, 300, false},
    };
}

// Carries no state; it only ties the table's rows to the test body.
class RoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RoundTrip, ReadsBackEveryValue)
{
    const RoundTripCase& c = GetParam();
    E57WriterOptions options;
    options.recordsPerPacket = c.recordsPerPacket;
    options.emptyPacketAfterEachDataPacket = c.emptyAndIndexPackets;
    options.indexPacket = c.emptyAndIndexPackets;
    // Each case writes a file of its own, named after the case.
    const std::string path = WriteFile(std::string(c.name) + ".e57", {Scan("scan", c.fields, c.records)}, options);

    ImageFile file(path, "r");
    const CompressedVectorNode points(StructureNode(VectorNode(file.root().get("/data3D")).get(0)).get("points"));
    ASSERT_EQ(points.childCount(), static_cast<int64_t>(c.records));
    const size_t n = c.fields.size();
    // Every field twice: as doubles (converted and scaled) and, for integers, as raw int64.
    std::vector<std::vector<double>> reals(n, std::vector<double>(c.capacity));
    std::vector<std::vector<int64_t>> raws(n, std::vector<int64_t>(c.capacity));
    std::vector<SourceDestBuffer> buffers;
    for (size_t f = 0; f < n; ++f)
    {
        // Integer kinds are bound to int64 with conversion and scaling off. As doubles, values
        // beyond 2^53 would be rounded and the exact comparison below would fail. The other fields
        // are bound to doubles.
        if (c.fields[f].kind == Kind::Integer || c.fields[f].kind == Kind::ScaledInteger)
            buffers.emplace_back(file, c.fields[f].name, raws[f].data(), c.capacity, false, false);
        else
            buffers.emplace_back(file, c.fields[f].name, reals[f].data(), c.capacity, true, true);
    }
    CompressedVectorReader reader = points.reader(buffers);
    uint64_t total = 0;
    // The total moves on only after the block is checked, so within the body total + k is the
    // record's number in the whole scan, while k is its place in the block.
    for (unsigned got; (got = reader.read()) > 0; total += got)
    {
        ASSERT_LE(got, c.capacity);
        for (size_t f = 0; f < n; ++f)
            for (unsigned k = 0; k < got; ++k)
            {
                const uint64_t i = total + k;
                const E57WriterField& field = c.fields[f];
                // A double must come back bit for bit. A Float field was rounded to 32 bits when
                // stored, so the expected value takes the same detour through float.
                if (field.kind == Kind::Double)
                    ASSERT_EQ(reals[f][k], FloatValue(f, i)) << field.name << " record " << i;
                else if (field.kind == Kind::Float)
                    ASSERT_EQ(reals[f][k], double(float(FloatValue(f, i)))) << field.name << " record " << i;
                else
                    ASSERT_EQ(raws[f][k], IntegerValue(field, f, i)) << field.name << " record " << i;
            }
    }
    EXPECT_EQ(total, c.records);
    // Reading after the end has to keep returning 0 and must not throw or start over.
    EXPECT_EQ(reader.read(), 0u); // past the record count
    EXPECT_EQ(reader.read(), 0u);
    reader.close();
    EXPECT_FALSE(reader.isOpen());
}

// Uses the case's name in place of an index, so a failing row can be recognised in the test
// output.
INSTANTIATE_TEST_SUITE_P(FieldCombinations, RoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the same records through two readers, one that scales and converts and one that takes
// values raw or narrowed, and checks both against the generator.
TEST(CompressedVectorReader, ScalesAndConvertsAsRequested)
{
    // y is a scaled integer over the whole int32 range, read packed and with a stride.
    const std::vector<E57WriterField> fields = {Field("x", Kind::ScaledInteger, -1000, 1000, 0.5, 100.0),
                                                Field("i", Kind::Integer, 0, 1000), Field("d", Kind::Double),
                                                Field("y", Kind::ScaledInteger, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max(), 1e-6, 5.0)};
    const std::string path = WriteFile("convert.e57", {Scan("s", fields, 500)});
    ImageFile file(path, "r");
    const CompressedVectorNode points(file.root().get("/data3D/0/points"));
    std::vector<double> scaled(500), converted(500);
    std::vector<int64_t> raw(500);
    std::vector<int32_t> truncated(500);
    std::vector<float> narrow(500);
    std::vector<double> yPacked(500), yStrided(2 * 500);
    // Here x and y are scaled into doubles, i goes from integer to double, and d goes from double
    // to int32. The last two need the conversion flag.
    CompressedVectorReader reader = points.reader({SourceDestBuffer(file, "x", scaled.data(), 500, false, true),
                                                   SourceDestBuffer(file, "i", converted.data(), 500, true),
                                                   SourceDestBuffer(file, "d", truncated.data(), 500, true),
                                                   SourceDestBuffer(file, "y", yPacked.data(), 500, false, true)});
    ASSERT_EQ(reader.read(), 500u);
    // A second reader over the same points starts at record 0 whatever the first has read. Double
    // to float needs no conversion flag. The stride of 16 bytes puts y into every other double of
    // yStrided.
    CompressedVectorReader rawReader =
        points.reader({SourceDestBuffer(file, "x", raw.data(), 500), SourceDestBuffer(file, "d", narrow.data(), 500),
                       SourceDestBuffer(file, "y", yStrided.data(), 500, false, true, 2 * sizeof(double))});
    ASSERT_EQ(rawReader.read(), 500u);
    for (uint64_t i = 0; i < 500; ++i)
    {
        // The index passed to the generator must be the field's position in the list, since the
        // position is part of the hash.
        const int64_t x = IntegerValue(fields[0], 0, i);
        EXPECT_EQ(raw[i], x);
        // A raw value of -1000 becomes -1000 * 0.5 + 100 = -400, and 1000 becomes 600.
        EXPECT_DOUBLE_EQ(scaled[i], double(x) * 0.5 + 100.0);
        EXPECT_EQ(converted[i], double(IntegerValue(fields[1], 1, i)));
        // Conversion to an integer cuts the fraction off: record 0 holds about 92.93 and reads as
        // 92.
        EXPECT_EQ(truncated[i], int32_t(std::trunc(FloatValue(2, i))));
        EXPECT_EQ(narrow[i], float(FloatValue(2, i)));
        const double y = double(IntegerValue(fields[3], 3, i)) * 1e-6 + 5.0;
        // Exact equality, so the packed and the strided path must both compute raw * scale +
        // offset with the same rounding as here.
        EXPECT_EQ(yPacked[i], y);
        EXPECT_EQ(yStrided[2 * i], y);
    }
}

TEST(CompressedVectorReader, RefusesConversionsTheBufferDoesNotAllow)
{
    const std::vector<E57WriterField> fields = {Field("i", Kind::Integer, 0, 1000), Field("d", Kind::Double),
                                                Field("s", Kind::ScaledInteger, 0, 10, 0.1)};
    const std::string path = WriteFile("refuse.e57", {Scan("s", fields, 300)});
    ImageFile file(path, "r");
    const CompressedVectorNode points(file.root().get("/data3D/0/points"));
    std::vector<double> d(300);
    std::vector<int8_t> small(300);
    std::vector<int64_t> wide(300);
    std::vector<int64_t> wide2(300);
    // Returns the error code of making a reader and, if read is true, of one read. With read
    // false, the refusal must come when the reader is made, before any value is moved.
    const auto code = [&](std::vector<SourceDestBuffer> buffers, bool read) {
        try
        {
            CompressedVectorReader r = points.reader(buffers);
            if (read)
                r.read();
        }
        catch (const E57Exception& e)
        {
            return e.errorCode();
        }
        return Success;
    };
    // Integer to double, double to integer, and a scaled result into an integer array are each
    // refused without the conversion flag.
    EXPECT_EQ(code({SourceDestBuffer(file, "i", d.data(), 300)}, false), ErrorConversionRequired);
    EXPECT_EQ(code({SourceDestBuffer(file, "d", wide.data(), 300)}, false), ErrorConversionRequired);
    EXPECT_EQ(code({SourceDestBuffer(file, "s", wide.data(), 300, false, true)}, false), ErrorConversionRequired);
    // An int8 buffer is accepted at first, because small values would fit. The error comes from
    // the read, when a value of up to 1000 meets the limit of 127.
    EXPECT_EQ(code({SourceDestBuffer(file, "i", small.data(), 300)}, true), ErrorValueNotRepresentable);
    EXPECT_EQ(code({SourceDestBuffer(file, "nothere", d.data(), 300)}, false), ErrorPathUndefined);
    // The two arrays are different, so it is the repeated field name that is refused.
    EXPECT_EQ(
        code({SourceDestBuffer(file, "i", wide.data(), 300), SourceDestBuffer(file, "i", wide2.data(), 300)}, false),
        ErrorBufferDuplicatePathName);
    // The buffers of one reader must share one capacity, as a read fills them with the same number
    // of records.
    EXPECT_EQ(code({SourceDestBuffer(file, "i", wide.data(), 300), SourceDestBuffer(file, "d", d.data(), 200)}, false),
              ErrorBufferSizeMismatch);
    EXPECT_EQ(code({}, false), ErrorBadAPIArgument);
    // A null array or zero capacity is refused by the buffer itself, before a reader is involved.
    EXPECT_THROW(SourceDestBuffer(file, "i", static_cast<double*>(nullptr), 10), E57Exception);
    EXPECT_THROW(SourceDestBuffer(file, "i", d.data(), 0), E57Exception);
}

TEST(CompressedVectorReader, RefusesDoublesTooLargeForFloat)
{
    E57WriterScan scan = Scan("s", {Field("d", Kind::Double)}, 10);
    // Replaces the generator so that only record 5 holds 1e300. Testing first + k, not k, keeps
    // this true whatever blocks the writer asks for.
    scan.values = [](size_t, uint64_t first, size_t count, double* floats, int64_t*) {
        for (size_t k = 0; k < count; ++k)
            floats[k] = first + k == 5 ? 1e300 : 1.0;
    };
    const std::string path = WriteFile("huge.e57", {scan});
    ImageFile file(path, "r");
    std::vector<float> f(10);
    // No conversion flag is given: double to float is allowed as a type, but 1e300 is far above
    // the largest float, about 3.4e38, so the read must throw.
    CompressedVectorReader r =
        CompressedVectorNode(file.root().get("/data3D/0/points")).reader({SourceDestBuffer(file, "d", f.data(), 10)});
    // The exception is caught by hand because its code is checked, not just its type.
    try
    {
        r.read();
        FAIL() << "no exception";
    }
    catch (const E57Exception& e)
    {
        EXPECT_EQ(e.errorCode(), ErrorReal64TooLarge);
    }
}

TEST(CompressedVectorReader, SeveralScansWithPosesAndStrides)
{
    std::vector<E57WriterScan> scans;
    for (int s = 0; s < 3; ++s)
    {
        // The scans have 1000, 2000 and 3000 records. The generator gives the same values in each
        // scan, so it is the counts, names and poses that tell them apart.
        E57WriterScan scan =
            Scan("scan" + std::to_string(s), {Field("cartesianX", Kind::Double), Field("cartesianY", Kind::Double)},
                 1000u * (s + 1));
        scan.hasPose = true;
        // The last component is read back below as z, so this is a half turn about the z axis.
        scan.pose.rotation = {0.0, 0.0, 0.0, 1.0};
        scan.pose.translation = {10.0 * s, 0.0, -1.5};
        scans.push_back(scan);
    }
    const std::string path = WriteFile("scans.e57", scans);
    ImageFile file(path, "r");
    // A path without the leading slash is resolved from the root node it is asked of.
    const VectorNode data3D(file.root().get("data3D"));
    ASSERT_EQ(data3D.childCount(), 3);
    for (int s = 0; s < 3; ++s)
    {
        const StructureNode scan(data3D.get(s));
        EXPECT_EQ(StringNode(scan.get("name")).value(), "scan" + std::to_string(s));
        EXPECT_EQ(FloatNode(scan.get("pose/rotation/z")).value(), 1.0);
        EXPECT_EQ(FloatNode(scan.get("pose/translation/x")).value(), 10.0 * s);
        EXPECT_EQ(FloatNode(scan.get("pose/translation/z")).value(), -1.5);
        // Interleaved x, y in one array through strides.
        const CompressedVectorNode points(scan.get("points"));
        // Room for 256 pairs. Both buffers step 16 bytes, two doubles; x starts at slot 0 and y at
        // slot 1, so the last y lands in slot 511, the end of the array.
        std::vector<double> xy(2 * 256);
        CompressedVectorReader r = points.reader({SourceDestBuffer(file, "cartesianX", &xy[0], 256, false, false, 16),
                                                  SourceDestBuffer(file, "cartesianY", &xy[1], 256, false, false, 16)});
        uint64_t total = 0;
        for (unsigned got; (got = r.read()) > 0; total += got)
            for (unsigned k = 0; k < got; ++k)
            {
                ASSERT_EQ(xy[2 * k], FloatValue(0, total + k));
                ASSERT_EQ(xy[2 * k + 1], FloatValue(1, total + k));
            }
        EXPECT_EQ(total, 1000u * (s + 1));
    }
}

} // namespace
