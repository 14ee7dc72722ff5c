// Damaged and hostile files: each must end in an E57Exception with its code, never a crash, a hang
// or a huge allocation.
#include <cstring>

#include "tests/platform_e57/e57testfiles.h"

using namespace e57;
using namespace e57test;
using Kind = E57WriterField::Kind;

namespace
{

// The writer puts the first section right after the 48-byte header: its header at logical 48, the
// first data packet at logical 80.
constexpr size_t kSection = 48;
// The section header takes 32 bytes, hence 48 + 32. The edits below count from here: the type is
// at +0, the length at +2, the bytestream count at +4 and the first bytestream's length at +6.
constexpr size_t kPacket = 80;

// Several cases search the XML for the limits 0 and 2 of the last field, and one sets a bytestream
// count that must differ from the four fields here. Changing this list means checking those cases.
std::vector<E57WriterField> PointFields()
{
    return {Field("cartesianX", Kind::Double), Field("cartesianY", Kind::Double), Field("cartesianZ", Kind::Double),
            Field("cartesianInvalidState", Kind::Integer, 0, 2)};
}

// The default of 5000 records spreads the points over many pages, so a damaged page 3 lies well
// inside them.
std::string ValidFile(const std::string& name, uint64_t records = 5000, E57WriterOptions options = {})
{
    return WriteFile(name, {Scan("scan", PointFields(), records)}, std::move(options));
}

// Writes the low byte first, the byte order of the file; at + 1 must lie inside the vector.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Going through memcpy allows offsets that are not aligned to eight bytes.
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v) { std::memcpy(&b[at], &v, 8); }

// Rewrites a file after editing its logical bytes; the page checksums are made right again.
template <class Edit>
std::string Patched(const std::string& source, const std::string& name, Edit edit)
{
    // Edits work on bytes without page checksums, so an offset does not shift at page borders.
    // Computing the checksums anew afterwards matters: otherwise these files would fail with
    // ErrorBadChecksum and never reach the check being tested.
    std::vector<uint8_t> logical = E57LogicalBytes(ReadBytes(source));
    edit(logical);
    const std::string path = TempFile(name);
    WriteBytes(path, E57PhysicalPages(logical));
    return path;
}

// The filter receives the writer's XML text and returns the text to store, so the file around it
// stays consistent and only the XML is wrong. Cases that edit the record count rely on the default
// of 100.
std::string WithXml(const std::string& name, const std::function<std::string(std::string)>& filter,
                    uint64_t records = 100)
{
    E57WriterOptions options;
    options.xmlFilter = filter;
    return ValidFile(name, records, options);
}

// Changes the first occurrence only. If the text is not found the test fails here, so a change in
// the writer's XML cannot turn a case into a test of an undamaged file.
std::string Replace(std::string s, const std::string& what, const std::string& with)
{
    const size_t at = s.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        s.replace(at, what.size(), with);
    return s;
}

struct BadFileCase
{
    const char* name;
    // A function, so that the file is made when its test runs and not while the table is
    // initialised.
    std::function<std::string()> make;
    ErrorCode expected;
    // A piece of the message that must appear, since many cases share one error code.
    const char* messagePart;
};

class BadFile : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(BadFile, FailsWithAClearError)
{
    const BadFileCase& c = GetParam();
    const std::string path = c.make();
    std::string message;
    // EXPECT and not ASSERT, so a wrong code still lets the message be compared and shown.
    EXPECT_EQ(OpenAndReadAll(path, ChecksumAll, &message), c.expected) << message;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
}

// Runs from the file as a whole through header and XML to stored values, sections and packets.
// Each row has its own file names, so the rows do not depend on one another or on their order.
const std::vector<BadFileCase> kBadFiles = {
    {"EmptyFile",
     [] {
         WriteBytes(TempFile("zero.e57"), {});
         return TempFile("zero.e57");
     },
     ErrorBadFileLength, "empty"},
    {"NotAPageMultiple",
     [] {
         // One page of 1024 bytes and 476 more.
         WriteBytes(TempFile("odd.e57"), std::vector<uint8_t>(1500, 'x'));
         return TempFile("odd.e57");
     },
     ErrorBadFileLength, "multiple"},
    {"NoSuchFile", [] { return TempFile("does-not-exist.e57"); }, ErrorOpenFailed, "does-not-exist"},
    {"WrongSignature", [] { return Patched(ValidFile("sig.e57"), "sig-bad.e57", [](auto& b) { b[0] = 'X'; }); },
     ErrorBadFileSignature, "ASTM-E57"},
    {"UnknownVersion", [] { return Patched(ValidFile("ver.e57"), "ver-bad.e57", [](auto& b) { b[8] = 7; }); },
     ErrorUnknownFileVersion, "version 7"},
    {"TruncatedFile",
     [] {
         const std::string p = ValidFile("trunc.e57");
         auto bytes = ReadBytes(p);
         // Removing exactly one page leaves a multiple of 1024, so the size alone looks right and
         // the loss shows only against the length in the header.
         bytes.erase(bytes.end() - 1024, bytes.end());
         WriteBytes(TempFile("trunc-bad.e57"), bytes);
         return TempFile("trunc-bad.e57");
     },
     ErrorBadFileLength, "truncated"},
    {"BadChecksum",
     [] {
         const std::string p = ValidFile("crc.e57");
         auto bytes = ReadBytes(p);
         // Pages count from 0, so this is byte 10 of page 3. The change is made in the physical
         // bytes and the page keeps its old checksum.
         bytes[3 * 1024 + 10] ^= 0x40; // inside the point data
         WriteBytes(TempFile("crc-bad.e57"), bytes);
         return TempFile("crc-bad.e57");
     },
     ErrorBadChecksum, "page 3"},
    {"XmlPastTheEnd",
     [] { return Patched(ValidFile("xml.e57"), "xml-bad.e57", [](auto& b) { Put64(b, 32, 1ull << 40); }); },
     ErrorBadFileLength, "XML section"},
    {"XmlOffsetInChecksum",
     [] { return Patched(ValidFile("xmlo.e57"), "xmlo-bad.e57", [](auto& b) { Put64(b, 24, 1022); }); },
     ErrorBadFileLength, "checksum"},
    {"XmlNotWellFormed", [] { return WithXml("broken.e57", [](std::string x) { return x.substr(0, x.size() / 2); }); },
     ErrorXMLParser, "XML line"},
    {"XmlNotE57",
     [] {
         // Well-formed XML with a foreign root element: the parser accepts it and the check of the
         // root has to refuse it.
         return WithXml("note57.e57",
                        [](std::string) { return std::string("<?xml version=\"1.0\"?><html><body/></html>"); });
     },
     ErrorBadXMLFormat, "html"},
    {"XmlUnknownType",
     [] { return WithXml("type.e57", [](std::string x) { return Replace(x, "type=\"Float\"", "type=\"Quux\""); }); },
     ErrorBadXMLFormat, "Quux"},
    {"XmlBadNumber",
     [] {
         return WithXml("num.e57",
                        [](std::string x) { return Replace(x, ">1</versionMajor>", ">one</versionMajor>"); });
     },
     ErrorBadXMLFormat, "versionMajor"},
    {"XmlMinimumAboveMaximum",
     [] {
         return WithXml("minmax.e57", [](std::string x) {
             return Replace(x, "minimum=\"0\" maximum=\"2\"", "minimum=\"3\" maximum=\"2\"");
         });
     },
     ErrorBadXMLFormat, "minimum"},
    {"XmlDeepNesting",
     [] {
         // The 200 open elements are all closed again, so the text is well formed and only a limit
         // on depth can refuse it.
         return WithXml("deep.e57", [](std::string x) {
             std::string deep;
             for (int i = 0; i < 200; ++i)
                 deep += "<s type=\"Structure\">";
             for (int i = 0; i < 200; ++i)
                 deep += "</s>";
             return Replace(x, "<images2D", deep + "<images2D");
         });
     },
     ErrorBadXMLFormat, "nesting"},
    {"XmlEntityExpansion",
     [] {
         // Builds eight levels of entities, each naming the one before ten times, so the last one
         // stands for 10^8 copies of the first. The small text must be refused without being
         // expanded in memory.
         return WithXml("bomb.e57", [](std::string x) {
             std::string dtd = "<!DOCTYPE e57Root [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">";
             std::string prev = "a";
             for (int i = 0; i < 8; ++i)
             {
                 const std::string name = "e" + std::to_string(i);
                 dtd += "<!ENTITY " + name + " \"";
                 for (int k = 0; k < 10; ++k)
                     dtd += "&" + prev + ";";
                 dtd += "\">";
                 prev = name;
             }
             dtd += "]>";
             // A document type may stand only before the root element.
             x = Replace(x, "<e57Root", dtd + "<e57Root");
             // The whole CDATA section is replaced, because entity references inside CDATA are
             // plain text and would not be expanded.
             return Replace(x, "<![CDATA[scan]]>", "&" + prev + ";");
         });
     },
     ErrorXMLParser, "XML"},
    {"FileOffsetPastTheEnd",
     [] {
         // The text 48 is the section's offset, the same as kSection.
         return WithXml("foff.e57",
                        [](std::string x) { return Replace(x, "fileOffset=\"48\"", "fileOffset=\"99999999999\""); });
     },
     ErrorBadXMLFormat, "past the end"},
    {"AbsurdRecordCount",
     [] {
         // The largest int64. Multiplied by the bits of one record it leaves 64 bits too, so a
         // plain product is not enough to compare with the section's size.
         return WithXml("count.e57", [](std::string x) {
             return Replace(x, "recordCount=\"100\"", "recordCount=\"9223372036854775807\"");
         });
     },
     ErrorBadCVHeader, "cannot fit"},
    {"BoundsBeyond64Bits",
     [] {
         // This is 2^64, one more than the largest unsigned 64-bit number.
         return WithXml("bounds.e57", [](std::string x) {
             return Replace(x, "minimum=\"0\" maximum=\"2\"", "minimum=\"0\" maximum=\"18446744073709551616\"");
         });
     },
     ErrorBadXMLFormat, "not a 64-bit integer"},
    {"ScaleThatOverflows",
     [] {
         // A finite scale so large that the scaled limits leave the range of numbers.
         E57WriterOptions o;
         // 2147483647 * 1e300 is about 2e309, above the largest double of about 1.8e308, although
         // both factors are finite.
         o.xmlFilter = [](std::string x) { return Replace(x, "scale=\"0.01\"", "scale=\"1e300\""); };
         return WriteFile("hugescale.e57",
                          {Scan("s", {Field("s", Kind::ScaledInteger, -2147483647, 2147483647, 0.01)}, 50)}, o);
     },
     ErrorBadXMLFormat, "scaled minimum and maximum finite"},
    {"NegativeRecordCount",
     [] {
         return WithXml("negcount.e57",
                        [](std::string x) { return Replace(x, "recordCount=\"100\"", "recordCount=\"-5\""); });
     },
     ErrorBadXMLFormat, "negative"},
    {"StoredValueAboveMaximum",
     [] {
         // 3-bit field with values up to 7 declared with a maximum of 4.
         E57WriterOptions o;
         // Limits of 0 to 4 still need three bits, so the layout stays valid and the stored 5, 6
         // and 7 are what the reader trips over.
         o.xmlFilter = [](std::string x) { return Replace(x, "maximum=\"7\"", "maximum=\"4\""); };
         return WriteFile("above.e57", {Scan("s", {Field("v", Kind::Integer, 0, 7)}, 500)}, o);
     },
     ErrorValueOutOfBounds, "above its maximum"},
    {"StoredByteAboveMaximum",
     [] {
         // A whole-byte field (0..255) declared with a maximum of 200.
         E57WriterOptions o;
         // Limits of 0 to 200 still need eight bits, so the values remain whole bytes, and those
         // from 201 up must be noticed.
         o.xmlFilter = [](std::string x) { return Replace(x, "maximum=\"255\"", "maximum=\"200\""); };
         return WriteFile("abovebyte.e57", {Scan("s", {Field("v", Kind::Integer, 0, 255)}, 500)}, o);
     },
     ErrorValueOutOfBounds, "above its maximum"},
    {"SectionIdWrong", [] { return Patched(ValidFile("sid.e57"), "sid-bad.e57", [](auto& b) { b[kSection] = 0xB6; }); },
     ErrorBadCVHeader, "section id 182"},
    {"SectionLengthPastTheEnd",
     [] { return Patched(ValidFile("slen.e57"), "slen-bad.e57", [](auto& b) { Put64(b, kSection + 8, 1ull << 50); }); },
     ErrorBadCVHeader, "section length"},
    {"DataOffsetOutsideSection",
     [] { return Patched(ValidFile("doff.e57"), "doff-bad.e57", [](auto& b) { Put64(b, kSection + 16, 8); }); },
     ErrorBadCVHeader, "outside its section"},
    {"UnknownPacketType",
     [] { return Patched(ValidFile("ptype.e57"), "ptype-bad.e57", [](auto& b) { b[kPacket] = 9; }); }, ErrorBadCVPacket,
     "unknown type 9"},
    {"ZeroLengthPacket",
     [] { return Patched(ValidFile("plen.e57"), "plen-bad.e57", [](auto& b) { Put16(b, kPacket + 2, 0); }); },
     ErrorBadCVPacket, "shorter than its header"},
    {"ZeroLengthEmptyPacket",
     [] {
         // Type 2 is an empty packet. The field stores the length less one, so 0 means one byte.
         // Stepping over empty packets needs the same length check as reading data packets.
         return Patched(ValidFile("pempty.e57"), "pempty-bad.e57", [](auto& b) {
             b[kPacket] = 2;
             Put16(b, kPacket + 2, 0);
         });
     },
     ErrorBadCVPacket, "shorter than its header"},
    {"PacketPastItsSection",
     [] { return Patched(ValidFile("ppast.e57", 10), "ppast-bad.e57", [](auto& b) { Put16(b, kPacket + 2, 65535); }); },
     ErrorBadCVPacket, "runs past its section"},
    {"BytestreamCountWrong",
     [] { return Patched(ValidFile("bcount.e57"), "bcount-bad.e57", [](auto& b) { Put16(b, kPacket + 4, 3); }); },
     ErrorBadCVPacket, "bytestreams"},
    {"BytestreamPastThePacket",
     [] { return Patched(ValidFile("blen.e57"), "blen-bad.e57", [](auto& b) { Put16(b, kPacket + 6, 65000); }); },
     ErrorBadCVPacket, "run past the packet"},
    {"PacketsShortOfRecordCount",
     [] {
         // The only data packet turned into an empty packet: the section ends with no record read.
         return Patched(ValidFile("short.e57", 100), "short-bad.e57", [](auto& b) { b[kPacket] = 2; });
     },
     ErrorBadCVPacket, "ends after 0 of its 100 records"},
    {"RecordCountAboveThePackets",
     [] {
         // One more record than written: it still fits the section's bits, but no packet has it.
         E57WriterOptions o;
         // Unlike AbsurdRecordCount this count passes the check against the section's size, so the
         // error comes only after the 1000 real records have been read.
         o.xmlFilter = [](std::string x) { return Replace(x, "recordCount=\"1000\"", "recordCount=\"1001\""); };
         return WriteFile("more.e57", {Scan("s", {Field("flag", Kind::Integer, 0, 1)}, 1000)}, o);
     },
     ErrorBadCVPacket, "ends after 1000 of its 1001 records"},
};

INSTANTIATE_TEST_SUITE_P(Damaged, BadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumPolicy, ChecksEveryPageOnlyWhenAskedTo)
{
    // 20000 records fill hundreds of pages, so pages 5 and 8 both hold point data.
    const std::string source = ValidFile("policy.e57", 20000);
    auto bytes = ReadBytes(source);
    bytes[5 * 1024 + 100] ^= 1; // page 5: checked by the full and half policies, not by the sparse one
    const std::string page5 = TempFile("policy5.e57");
    WriteBytes(page5, bytes);
    EXPECT_EQ(OpenAndReadAll(page5, ChecksumAll), ErrorBadChecksum);
    // Success with a damaged page is intended here: the flipped bit leaves the packet structure
    // readable, and the policy skips this page's checksum.
    EXPECT_EQ(OpenAndReadAll(page5, ChecksumSparse), Success);
    EXPECT_EQ(OpenAndReadAll(page5, ChecksumNone), Success);
    // Starts again from the undamaged file, so that page 8 is the only bad one.
    bytes = ReadBytes(source);
    bytes[8 * 1024 + 100] ^= 1; // page 8: every fourth page is checked
    const std::string page8 = TempFile("policy8.e57");
    WriteBytes(page8, bytes);
    EXPECT_EQ(OpenAndReadAll(page8, ChecksumSparse), ErrorBadChecksum);
    EXPECT_EQ(OpenAndReadAll(page8, ChecksumHalf), ErrorBadChecksum);
    // The policy is a percentage, so 101 is out of range.
    EXPECT_THROW(ImageFile(source, "r", 101), E57Exception);
}

TEST(ChecksumPolicy, HeaderPageIsCheckedOnOpen)
{
    auto bytes = ReadBytes(ValidFile("hdr.e57", 10));
    // The last byte of the 48-byte header. The checksum is left as it was, and even the sparse
    // policy has to report it when the file is opened.
    bytes[47] ^= 1;
    WriteBytes(TempFile("hdr-bad.e57"), bytes);
    EXPECT_EQ(OpenAndReadAll(TempFile("hdr-bad.e57"), ChecksumSparse), ErrorBadChecksum);
}

// Every single-byte corruption of a small file ends in success or an E57Exception.
TEST(Robustness, EveryByteFlipOfASmallFileIsHandled)
{
    E57WriterOptions options;
    // 23 records in packets of five give five data packets, the last with three records. With the
    // empty and index packets this puts every packet type into a file small enough to try each
    // byte.
    options.recordsPerPacket = 5;
    options.emptyPacketAfterEachDataPacket = true;
    options.indexPacket = true;
    const std::string source = WriteFile("flip.e57",
                                         {Scan("s",
                                               {Field("x", Kind::Double), Field("f", Kind::Integer, -3, 9),
                                                Field("s", Kind::ScaledInteger, 0, 100000, 0.01)},
                                               23)},
                                         options);
    // Bytes are flipped in the logical form and the checksums computed anew, so the damage gets
    // past the checksum test and reaches the parsing code.
    const std::vector<uint8_t> logical = E57LogicalBytes(ReadBytes(source));
    const std::string path = TempFile("flip-one.e57");
    for (size_t at = 0; at < logical.size(); ++at)
    {
        // A fresh copy each round, so exactly one byte differs from the good file.
        std::vector<uint8_t> edited = logical;
        edited[at] ^= 0xFF;
        WriteBytes(path, E57PhysicalPages(edited));
        // The returned code is not compared. A crash, a hang or an exception of another type is
        // what would make this test fail.
        OpenAndReadAll(path, ChecksumAll); // must return; the result depends on the byte
    }
}

} // namespace
