// The element tree: paths, kinds, values, namespaces and the errors of wrong use.
#include "tests/platform_e57/e57testfiles.h"

using namespace e57;
using namespace e57test;
using Kind = E57WriterField::Kind;

namespace
{

// Calls always use the same name and scan description, so a test may call this more than once and
// expect the same tree.
std::string TreeFile()
{
    // The raw range -100..100 with scale 0.25 and offset 1.0 stands for real values from -100 *
    // 0.25 + 1 = -24 to 100 * 0.25 + 1 = 26.
    E57WriterScan scan = Scan("tree",
                              {Field("cartesianX", Kind::ScaledInteger, -100, 100, 0.25, 1.0),
                               Field("nor:normalX", Kind::Float), Field("colorRed", Kind::Integer, 0, 255)},
                              10);
    scan.hasPose = true;
    scan.pose.translation = {1.0, 2.0, 3.0};
    scan.hasColorLimits = true;
    scan.colorLimits = {0, 255, 0, 255, 0, 255};
    return WriteFile("tree.e57", {scan});
}

// Runs f and hands back a copy of what it threw. If nothing is thrown the result carries Success,
// so a test that compares error codes fails normally. Exceptions of other types pass through to
// the test framework.
E57Exception Caught(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const E57Exception& e)
    {
        return e;
    }
    return E57Exception(Success, "nothing thrown");
}

TEST(ImageFile, ExposesTheTreeByPathAndIndex)
{
    ImageFile file(TreeFile(), "r", ChecksumSparse);
    ASSERT_TRUE(file.isOpen());
    const StructureNode root = file.root();
    EXPECT_TRUE(root.isRoot());
    EXPECT_EQ(root.type(), TypeStructure);
    EXPECT_EQ(StringNode(root.get("formatName")).value(), "ASTM E57 3D Imaging Data File");
    EXPECT_EQ(IntegerNode(root.get("versionMajor")).value(), 1);
    EXPECT_TRUE(root.isDefined("/data3D/0/points"));
    EXPECT_FALSE(root.isDefined("/data3D/1"));
    // A path whose first step is already missing gives false; get would throw for it.
    EXPECT_FALSE(root.isDefined("nothing/here"));

    // get returns a general node, and the VectorNode and StructureNode constructors turn it into
    // the specific kind. They throw when the kind doesn't match, as WrongUseThrowsWithItsCode
    // checks.
    const StructureNode scan(VectorNode(root.get("data3D")).get(0));
    EXPECT_EQ(scan.pathName(), "/data3D/0");
    EXPECT_EQ(scan.get("pose").type(), TypeStructure);
    EXPECT_EQ(FloatNode(scan.get("pose/translation/y")).value(), 2.0);
    // A leading slash starts at the root, even when the call is made on a node further down. The
    // rotation was never set in TreeFile, so w has its default of 1.
    EXPECT_EQ(FloatNode(scan.get("/data3D/0/pose/rotation/w")).value(), 1.0);
    EXPECT_EQ(scan.get("colorLimits/colorRedMaximum").type(), TypeInteger);
    EXPECT_EQ(IntegerNode(scan.get("colorLimits/colorRedMaximum")).value(), 255);

    const CompressedVectorNode points(scan.get("points"));
    EXPECT_EQ(points.childCount(), 10);
    EXPECT_EQ(points.codecs().childCount(), 0);
    // The prototype describes one record: its children carry the types, bounds and scaling, while
    // the ten points themselves come through a reader.
    const StructureNode proto(points.prototype());
    EXPECT_EQ(proto.childCount(), 3);
    const ScaledIntegerNode x(proto.get("cartesianX"));
    EXPECT_EQ(x.minimum(), -100);
    EXPECT_EQ(x.maximum(), 100);
    EXPECT_EQ(x.scale(), 0.25);
    EXPECT_EQ(x.offset(), 1.0);
    EXPECT_EQ(x.scaledMaximum(), 26.0);
    EXPECT_EQ(FloatNode(proto.get("nor:normalX")).precision(), PrecisionSingle);
    EXPECT_EQ(IntegerNode(proto.get("colorRed")).maximum(), 255);
    // Children are numbered from 0 in the order TreeFile lists the fields, so index 2 is the third
    // one.
    EXPECT_EQ(proto.get(2).elementName(), "colorRed");
    EXPECT_EQ(proto.get(2).parent().pathName(), "/data3D/0/points/prototype");
}

TEST(ImageFile, NamespacePrefixesMustBeDeclared)
{
    const std::string plain = WriteFile("plain.e57", {Scan("p", {Field("cartesianX", Kind::Double)}, 3)});
    ImageFile file(plain, "r");
    const StructureNode proto(CompressedVectorNode(file.root().get("/data3D/0/points")).prototype());
    std::string uri;
    EXPECT_FALSE(file.extensionsLookupPrefix("nor", uri));
    // While the prefix is unknown, even the question whether the element exists is an error. Once
    // it is declared, the same question below is answered with false.
    EXPECT_EQ(Caught([&] { proto.isDefined("nor:normalX"); }).errorCode(), ErrorBadPathName);
    // This declares the prefix in the opened file object and adds no element to the tree.
    file.extensionsAdd("nor", kE57NormalsUri);
    EXPECT_TRUE(file.extensionsLookupPrefix("nor", uri));
    EXPECT_EQ(uri, kE57NormalsUri);
    EXPECT_FALSE(proto.isDefined("nor:normalX"));
    EXPECT_EQ(Caught([&] { file.extensionsAdd("nor", "urn:other"); }).errorCode(), ErrorDuplicateNamespacePrefix);

    // This file uses a nor: field, so the prefix is known right after opening, with no call to
    // extensionsAdd.
    ImageFile withNormals(TreeFile(), "r");
    EXPECT_TRUE(withNormals.extensionsLookupPrefix("nor", uri));
    EXPECT_TRUE(StructureNode(CompressedVectorNode(withNormals.root().get("/data3D/0/points")).prototype())
                    .isDefined("nor:normalX"));
}

TEST(ImageFile, WrongUseThrowsWithItsCode)
{
    ImageFile file(TreeFile(), "r");
    const StructureNode root = file.root();
    EXPECT_EQ(Caught([&] { root.get("nothing"); }).errorCode(), ErrorPathUndefined);
    EXPECT_EQ(Caught([&] { root.get(99); }).errorCode(), ErrorChildIndexOutOfBounds);
    // The empty name between two slashes and the space in the next path are errors of syntax,
    // reported before the question of whether such an element exists.
    EXPECT_EQ(Caught([&] { root.get("a//b"); }).errorCode(), ErrorBadPathName);
    EXPECT_EQ(Caught([&] { root.get("bad name"); }).errorCode(), ErrorBadPathName);
    const E57Exception downcast = Caught([&] { VectorNode v(root.get("formatName")); });
    EXPECT_EQ(downcast.errorCode(), ErrorBadNodeDowncast);
    EXPECT_NE(std::string(downcast.what()).find("/formatName is a String, not a Vector"), std::string::npos);
    // "w" is recognised as a mode but not supported, whereas "rw" is no valid mode at all, hence
    // the two different codes.
    EXPECT_EQ(Caught([&] { ImageFile(TreeFile(), "w"); }).errorCode(), ErrorNotImplemented);
    EXPECT_EQ(Caught([&] { ImageFile(TreeFile(), "rw"); }).errorCode(), ErrorBadAPIArgument);

    const CompressedVectorNode points(root.get("/data3D/0/points"));
    // The buffers below get a bare pointer into x, so x must neither shrink nor go away while a
    // reader uses them.
    std::vector<double> x(4);
    CompressedVectorReader reader = points.reader({SourceDestBuffer(file, "cartesianX", x.data(), 4, false, true)});
    reader.close();
    EXPECT_EQ(Caught([&] { reader.read(); }).errorCode(), ErrorReaderNotOpen);

    // The same content opened a second time still counts as a different file: a buffer must be
    // made with the very ImageFile whose points it is to receive.
    ImageFile other(TreeFile(), "r");
    EXPECT_EQ(
        Caught([&] { points.reader({SourceDestBuffer(other, "cartesianX", x.data(), 4, false, true)}); }).errorCode(),
        ErrorDifferentDestImageFile);

    // root was taken before the close and remains a valid object, but calls on it throw from now
    // on. isOpen can still be asked.
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(Caught([&] { root.get("formatName"); }).errorCode(), ErrorImageFileNotOpen);
    EXPECT_EQ(Caught([&] { file.root(); }).errorCode(), ErrorImageFileNotOpen);
}

TEST(ImageFile, ReportWritesCodeAndContext)
{
    const E57Exception e(ErrorBadChecksum, "page 7");
    std::ostringstream os;
    e.report("caller.cpp", 12, "Read", os);
    EXPECT_NE(os.str().find("16"), std::string::npos);
    EXPECT_NE(os.str().find("checksum mismatch"), std::string::npos);
    EXPECT_NE(os.str().find("page 7"), std::string::npos);
    EXPECT_NE(os.str().find("caller.cpp:12"), std::string::npos);
    EXPECT_STREQ(e.errorStr(), Utilities::errorCodeToString(ErrorBadChecksum));
}

TEST(ImageFile, ReadsFromMemory)
{
    const std::vector<uint8_t> bytes = ReadBytes(TreeFile());
    ImageFile file(reinterpret_cast<const char*>(bytes.data()), bytes.size(), ChecksumAll);
    const CompressedVectorNode points(file.root().get("/data3D/0/points"));
    // There is room for 16 records but the file has 10, so the first read comes back partly filled
    // and the second returns 0 for the end.
    std::vector<int64_t> red(16);
    CompressedVectorReader reader = points.reader({SourceDestBuffer(file, "colorRed", red.data(), 16)});
    EXPECT_EQ(reader.read(), 10u);
    EXPECT_EQ(reader.read(), 0u);
}

} // namespace
