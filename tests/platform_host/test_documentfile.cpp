/*
 * Checks that documents survive being written and read back, and that bad files are refused with a
 * reason. The DocumentFileTest cases work on plain content, through WriteDocumentContent and
 * ReadDocumentContent in memory and their file counterparts on disk. The DocumentSaveTest cases go
 * through the application instead: they build a document, save it, close it so that nothing is
 * left in memory, and open the path again. SampleContent supplies the records for the first group,
 * and Reseal lets damaged bytes pass the checksum so that later checks are reached.
 */
#include "hosttest.h"

#include "platform/host/documents/cdocumentfile.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/math/cmathutility.h"
#include "tests/support/scratchfolder.h"

#include <algorithm>
#include <fstream>
#include <zlib.h>

namespace
{

// Covers features with and without a macro, an empty stream, a geometry block and a placed
// component. The tests below rely on its exact values and order.
stDocumentContent SampleContent()
{
    stDocumentContent content;
    content.type = 2;
    content.lengthUnit = 3;
    stMacroDefinition macro{L"ZyldorTest.MacroFeature",
                            L"Mesh",
                            4,
                            {{L"zdID", 0, L"{1}"}, {L"n", 1, L"7"}},
                            {L"a.bmp", L"b.bmp", L"c.bmp"}};
    // The two flags are suppressed, then hidden: Front Plane is hidden only and Mesh1 is
    // suppressed only, so a reader that swapped them would be caught.
    content.features = {{L"RefPlane", L"Front Plane", false, true, std::nullopt, {}},
                        {L"MacroFeature", L"Mesh1", true, false, macro, {1, 2, 3}}};
    // The bytes 0 and 255 are the ends of the byte range, and the zero-length stream must be kept
    // as an entry of its own.
    content.streams = {{L"HalvenorDataFile", {0, 255, 7}}, {L"Empty", {}}};
    content.geometryBlocks = {{L"Bodies", {9, 9}}};
    content.components = {
        {L"bracket-1", L"/tmp/bracket.SLDPRT", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7, 1, 0, 0, 0}, true, false}};
    return content;
}

TEST(DocumentFileTest, ContentReadsBackAsWritten)
{
    const stDocumentContent written = SampleContent();
    const tByteBlock bytes = WriteDocumentContent(written);
    std::string error;
    const std::optional<stDocumentContent> read = ReadDocumentContent(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->type, 2);
    EXPECT_EQ(read->lengthUnit, 3);
    ASSERT_EQ(read->features.size(), 2u);
    EXPECT_TRUE(read->features[0].hidden);
    EXPECT_TRUE(read->features[1].suppressed);
    ASSERT_TRUE(read->features[1].macro);
    EXPECT_EQ(read->features[1].macro->parameters.size(), 2u);
    EXPECT_EQ(read->features[1].macro->parameters[1].value, L"7");
    EXPECT_EQ(read->features[1].macro->iconFiles.size(), 3u);
    EXPECT_EQ(read->features[1].macro->options, 4);
    EXPECT_EQ(read->features[1].geometry, (tByteBlock{1, 2, 3}));
    EXPECT_EQ(read->streams, written.streams);
    EXPECT_EQ(read->geometryBlocks, written.geometryBlocks);
    ASSERT_EQ(read->components.size(), 1u);
    // Elements 9 to 11 hold the move (5, 6, 7), so element 10 is 6.
    EXPECT_EQ(read->components[0].transform[10], 6);
    EXPECT_TRUE(read->components[0].hidden);
}

// Rewrites the CRC so that a damaged body reaches the structural checks.
void Reseal(tByteBlock& bytes)
{
    // The header takes the first 16 bytes and the checksum covers only what follows. The caller
    // must pass at least 16 bytes, or this range would start past the end; exactly 16 gives an
    // empty body.
    const tByteBlock body(bytes.begin() + 16, bytes.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    // The checksum sits in bytes 12 to 15, lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(DocumentFileTest, DamagedFilesAreRefusedWithAReason)
{
    const tByteBlock good = WriteDocumentContent(SampleContent());
    std::string error;
    // Every truncation, with the checksum made to match, so the structure itself is checked.
    // The file is read from the disk as it goes, with the same checks.
    cScratchFolder folder;
    const std::string path = folder.Path("cut.SLDPRT").string();
    // Starts at the empty file and stops one byte short of the whole one, which would be valid.
    for (std::size_t size = 0; size < good.size(); ++size)
    {
        tByteBlock cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        // A shorter cut has no complete header to hold a checksum, so it is passed on as it is.
        if (cut.size() >= 16)
            Reseal(cut);
        // Cleared on each pass so that the check for a reason cannot be met by the text of the
        // previous pass.
        error.clear();
        EXPECT_FALSE(ReadDocumentContent(cut.data(), cut.size(), error)) << size;
        EXPECT_FALSE(error.empty());
        folder.Write("cut.SLDPRT", std::string(cut.begin(), cut.end()));
        std::string fileError;
        EXPECT_FALSE(ReadDocumentFile(path, fileError)) << size;
        // The memory and disk readers must give the same reason, not merely both fail.
        EXPECT_EQ(fileError, error) << size;
    }
    tByteBlock flipped = good;
    // One changed bit without a new checksum: here the checksum itself has to catch the damage.
    flipped.back() ^= 1;
    EXPECT_FALSE(ReadDocumentContent(flipped.data(), flipped.size(), error));
    EXPECT_NE(error.find("checksum"), std::string::npos);
    // A feature count far beyond the bytes left, and bytes after the last record.
    tByteBlock huge = good;
    // The feature count lies at offset 24, eight bytes into the body. Filled with 0xFF it reads
    // 4294967295, which must be refused as too large for the bytes that remain. If the fields
    // written before the count change, this offset has to move with them.
    huge[24] = huge[25] = huge[26] = huge[27] = 0xFF;
    Reseal(huge);
    EXPECT_FALSE(ReadDocumentContent(huge.data(), huge.size(), error));
    folder.Write("cut.SLDPRT", std::string(huge.begin(), huge.end()));
    EXPECT_FALSE(ReadDocumentFile(path, error));
    EXPECT_NE(error.find("count is too large"), std::string::npos) << error;
    tByteBlock longer = good;
    longer.push_back(0);
    // Without a matching checksum the added byte would be reported as a checksum error and the
    // check for trailing bytes would not be reached.
    Reseal(longer);
    EXPECT_FALSE(ReadDocumentContent(longer.data(), longer.size(), error));
    EXPECT_NE(error.find("after its last record"), std::string::npos);
}

// A part holding a scan of a gibibyte and more (a cloud of some 80 M points) reopens as saved.
TEST(DocumentFileTest, AFileOverAGibibyteReadsBackAsWritten)
{
    cScratchFolder folder;
    const std::string path = folder.Path("large.SLDPRT").string();
    // 1073741824 + 4097 = 1073745921 bytes, just over the gibibyte and not a round size, so the
    // last piece of any chunked transfer is a partial one.
    const std::size_t large = (std::size_t(1) << 30) + 4097;
    std::string error;
    {
        // The inner block frees the written content before the file is read, so that two copies of
        // the large stream are not held at once.
        stDocumentContent content = SampleContent();
        tByteBlock& scan = content.streams[L"HalvenorDataFile"];
        // The stream is zero except for three marks at its start, middle and end. Lost or shifted
        // data would move a mark, and checking them avoids a second gibibyte to compare with.
        scan.assign(large, 0);
        scan.front() = 0x5A;
        scan[large / 2] = 0x3C;
        scan.back() = 0xA5;
        ASSERT_TRUE(WriteDocumentFile(path, content, error)) << error;
    }
    EXPECT_GT(std::filesystem::file_size(path), large);
    std::optional<stDocumentContent> read = ReadDocumentFile(path, error);
    ASSERT_TRUE(read) << error;
    // Indexing adds an empty entry when the name is missing, so a lost stream shows up as a wrong
    // size on the next line. This is also why read is not const.
    const tByteBlock& scan = read->streams[L"HalvenorDataFile"];
    ASSERT_EQ(scan.size(), large);
    EXPECT_EQ(scan.front(), 0x5A);
    EXPECT_EQ(scan[large / 2], 0x3C);
    EXPECT_EQ(scan.back(), 0xA5);
    // What follows the large block is where it was.
    EXPECT_EQ(read->streams[L"Empty"], tByteBlock{});
    EXPECT_EQ(read->geometryBlocks, SampleContent().geometryBlocks);
    ASSERT_EQ(read->components.size(), 1u);
    EXPECT_EQ(read->components[0].transform[10], 6);
}

using DocumentSaveTest = cHostTest;

TEST_F(DocumentSaveTest, APartReopensWithItsTreeStreamsAndKeptBlocks)
{
    cModelDoc* part = NewPart();
    // The given name is a base that gets a number, so the feature is found as Mesh1 after
    // reopening.
    part->AddFeature(L"MacroFeature", L"Mesh")->SetSuppressedDirect(true);
    CComPtr<IUnknown> unknown;
    // VARIANT_TRUE opens the stream for storing and creates it when absent; the reads below pass
    // VARIANT_FALSE, which creates nothing.
    ASSERT_EQ(part->IGet3rdPartyStorage(CComBSTR(L"HalvenorDataFile"), VARIANT_TRUE, &unknown), S_OK);
    CComQIPtr<IStream> stream(unknown);
    ULONG written = 0;
    stream->Write("scene", 5, &written);
    // Not released: the save takes what the open stream holds.
    const std::wstring path = PathOf("bracket.SLDPRT");
    std::string error;
    ASSERT_TRUE(part->SaveTo(path, true, error)) << error;
    EXPECT_EQ(part->Title(), L"bracket.SLDPRT");
    EXPECT_FALSE(part->Modified());
    m_App->Close(*part);

    cModelDoc* reopened = m_App->Open(path, error);
    ASSERT_NE(reopened, nullptr) << error;
    // Counts the added feature together with those a new part starts with.
    ASSERT_EQ(reopened->Features().Count(), 5u);
    EXPECT_TRUE(reopened->Features().Find(L"Mesh1")->Suppressed());
    CComPtr<IUnknown> readBack;
    ASSERT_EQ(reopened->IGet3rdPartyStorage(CComBSTR(L"HalvenorDataFile"), VARIANT_FALSE, &readBack), S_OK);
    char text[8] = {};
    ULONG read = 0;
    // Asks for 8 bytes but only 5 were stored. The text has no terminating zero of its own, so its
    // length is taken from the count read.
    CComQIPtr<IStream>(readBack)->Read(text, sizeof text, &read);
    EXPECT_EQ(std::string(text, read), "scene");
    CComPtr<IUnknown> missing;
    EXPECT_EQ(reopened->IGet3rdPartyStorage(CComBSTR(L"Other"), VARIANT_FALSE, &missing), STG_E_FILENOTFOUND);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(DocumentSaveTest, AFailedSaveLeavesTheOldFileAndAWrongExtensionIsRefused)
{
    cModelDoc* part = NewPart();
    // Shared between the test and the event recorder, which appends the ID of each event it
    // receives.
    auto seen = std::make_shared<std::vector<DISPID>>();
    AdviseRecorder(part->AsModelDoc(), DIID_DPartDocEvents, seen);
    std::string error;
    // Two different refusals: an assembly's extension on a part, then a folder that does not
    // exist.
    EXPECT_FALSE(part->SaveTo(PathOf("bracket.SLDASM"), true, error));
    EXPECT_FALSE(part->SaveTo(PathOf("missing/folder/bracket.SLDPRT"), true, error));
    EXPECT_TRUE(part->Path().empty());
    // The file that was not written is never said to be saved.
    EXPECT_EQ(std::count(seen->begin(), seen->end(), DocEvent::FileSavePostNotify), 0);
    long errors = 0;
    VARIANT_BOOL saved = VARIANT_TRUE;
    // The failed attempts left the document without a path, so a plain save has nowhere to write
    // and reports an error. The flag starts as true to show that the call resets it.
    part->Save3(0, &errors, nullptr, &saved);
    EXPECT_EQ(saved, VARIANT_FALSE);
    EXPECT_EQ(errors, swGenericError);

    const std::wstring path = PathOf("junk.SLDPRT");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Open reads it.
    std::ofstream(std::filesystem::path(path)) << "not a document";
    EXPECT_EQ(m_App->Open(path, error), nullptr);
    EXPECT_NE(error.find("not a document file"), std::string::npos);
    long openErrors = 0, warnings = 0;
    CComPtr<IDispatch> none;
    // This call reports a missing file through its error code and leaves the document pointer
    // null.
    m_App->OpenDoc6(CComBSTR(PathOf("absent.SLDPRT").c_str()), swDocPART, 0, nullptr, &openErrors, &warnings, &none);
    EXPECT_EQ(openErrors, swFileNotFoundError);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DocumentSaveTest, AnAssemblyReopensWithItsPlacedInstances)
{
    cModelDoc* part = NewPart();
    std::string error;
    const std::wstring partPath = PathOf("bracket.SLDPRT");
    ASSERT_TRUE(part->SaveTo(partPath, true, error)) << error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    // Two instances of the same part, the second moved 0.1 along x; the checks on components[1]
    // look for this one.
    for (double x : {0.0, 0.1})
    {
        CComPtr<IDispatch> component;
        assembly->AddComponent4(CComBSTR(partPath.c_str()), nullptr, x, 0, 0, &component);
        ASSERT_NE(component, nullptr);
    }
    const std::wstring path = PathOf("frame.SLDASM");
    ASSERT_TRUE(assembly->SaveTo(path, true, error)) << error;
    m_App->Close(*assembly);
    // The part was still open on its own. With both closed, reopening the assembly has to load the
    // part from its file again.
    m_App->Close(*m_App->FindDocument(partPath));
    ASSERT_TRUE(m_App->Documents().empty());

    cModelDoc* reopened = m_App->Open(path, error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_EQ(m_App->Documents().size(), 2u); // the part came with it
    CComPtr<IDispatch> configuration, root;
    reopened->GetActiveConfiguration(&configuration);
    CComQIPtr<IConfiguration>(configuration)->GetRootComponent3(VARIANT_TRUE, &root);
    CComVariant children;
    CComQIPtr<IComponent2>(root)->GetChildren(&children);
    std::vector<CComPtr<IDispatch>> components;
    ASSERT_TRUE(ReadDispatchArray(children, components));
    ASSERT_EQ(components.size(), 2u);
    CComQIPtr<IComponent2> second(components[1]);
    CComBSTR name;
    second->get_Name2(&name);
    // The name is the part's file name without extension plus the instance number.
    EXPECT_EQ(TextOf(name), L"bracket-2");
    CComPtr<IDispatch> transform, model;
    second->get_Transform2(&transform);
    // Element 9 is the x part of the move, so the placement came back from the file.
    EXPECT_DOUBLE_EQ(cMathTransform::ValueOf(transform)->data[9], 0.1);
    second->GetModelDoc2(&model);
    CComBSTR title;
    CComQIPtr<IModelDoc2>(model)->GetTitle(&title);
    EXPECT_EQ(TextOf(title), L"bracket.SLDPRT");
    CComPtr<IDispatch> rootTransform;
    // The root stands for the assembly itself and is not placed in anything, so it has no
    // transform to give.
    EXPECT_EQ(CComQIPtr<IComponent2>(root)->get_Transform2(&rootTransform), E_FAIL);
}

TEST_F(DocumentSaveTest, AnAssemblyThatHoldsItselfIsRefused)
{
    const std::wstring path = PathOf("loop.SLDASM");
    // Written straight to disk as content, without opening a document, because the file must name
    // itself as its own component.
    stDocumentContent loop;
    loop.type = swDocASSEMBLY;
    loop.components = {{L"loop-1", path, stMathTransform().data, false, false}};
    std::string error;
    ASSERT_TRUE(WriteDocumentFile(std::filesystem::path(path).string(), loop, error)) << error;
    EXPECT_EQ(m_App->Open(path, error), nullptr);
    // Opening loop.SLDASM loads its component, which is loop.SLDASM again, and so on without end;
    // a limit on the nesting depth stops it.
    EXPECT_NE(error.find("nest too deeply"), std::string::npos) << error;
    // The levels already begun when the limit is hit must not stay behind in the document list.
    EXPECT_TRUE(m_App->Documents().empty());
}

} // namespace
