// The file commands as the host calls them, with every dialog and message answered by the script:
// Import, Export, Info, Clean up, the E57 file-open handler, the hand-over to the stand-alone
// application and its file layout.
#include "tests/zdforsw/addintest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "platform/host/application/cuserpreferences.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/subd/zdnurbsbytes.h"
#include "zdforsw/shell/handoverfile.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

namespace
{

constexpr const wchar_t* kNoPart = L"Create New Part Document and try again.";

// An ASCII STL of one triangle with corners (0,0,0), (10,0,0), (0,20,0) in millimetres.
void WriteTriangleSTL(const std::filesystem::path& path)
{
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before a caller imports it.
    std::ofstream(path) << "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 20 0\n"
                           "endloop\nendfacet\nendsolid t\n";
}

// Fixture for the file commands. Dialogs and messages take their answers from a queue in the order
// they open, so a test pushes them in that order before it calls the command.
class FileCommandTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        // A remembered setting is put back to 0, so that a test does not start with the value
        // another one left behind.
        SetRememberedMapZToY(0);
    }
    // Imports through the document and not through the command, so no dialog opens and no scripted
    // answer is used up. The check is an EXPECT because an ASSERT cannot stand in a function that
    // returns a value.
    CSwDocument* OpenPartWithTriangle()
    {
        m_Part = NewPart();
        CSwDocument* document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        WriteTriangleSTL(m_Folder.Path("tri.stl"));
        EXPECT_TRUE(document->ImportFile(PathOf("tri.stl"), true, false));
        return document;
    }
    // Answers a file dialog with the button and the path chosen in it.
    void AnswerFile(int button, const std::wstring& path)
    {
        stAnswer answer;
        answer.button = button;
        answer.path = path;
        m_Answers.Push(answer);
    }
    // Empty if no prompt has been shown, so a comparison fails with a readable text instead of
    // reading from an empty list.
    std::wstring LastShownText() const { return m_Answers.Shown().empty() ? L"" : m_Answers.Shown().back().text; }
    // The add-in's objects appear in the part as macro features; planes and origin do not count.
    std::size_t MacroFeatureCount() const
    {
        std::size_t count = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            count += feature->Macro() ? 1 : 0;
        return count;
    }
    // Calls one of the update methods by member pointer. The status starts at -1, a value no test
    // expects, so a method that returns S_OK without setting it is noticed.
    long State(HRESULT (CZDForSW::*update)(long*))
    {
        long status = -1;
        EXPECT_EQ((m_Addin->*update)(&status), S_OK);
        return status;
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
};

TEST_F(FileCommandTest, ImportWithoutAPartAsksForOne)
{
    Answer(IDOK);
    // The refusal is told to the user by the message alone; the host still gets S_OK.
    EXPECT_EQ(m_Addin->OnImportMesh(), S_OK);
    EXPECT_EQ(LastShownText(), kNoPart);
    EXPECT_EQ(State(&CZDForSW::OnUpdateImportMesh), 0);
}

TEST_F(FileCommandTest, ImportBringsTheChosenFileIntoThePartAndReportsAFailure)
{
    m_Part = NewPart();
    EXPECT_EQ(State(&CZDForSW::OnUpdateImportMesh), 1);
    WriteTriangleSTL(m_Folder.Path("tri.stl"));
    AnswerFile(IDOK, PathOf("tri.stl"));
    // The second dialog of an import, answered by control number. It is kept in a variable because
    // the failing import below needs the same answer.
    stAnswer units;
    units.button = IDOK;
    units.controls = {{1020, L"0"}, {1036, L"1"}, {1035, L"0"}};
    m_Answers.Push(units);
    EXPECT_EQ(m_Addin->OnImportMesh(), S_OK);
    EXPECT_EQ(MacroFeatureCount(), 1u);
    // The feature takes its name from the file, without the extension.
    EXPECT_NE(m_Part->Features().Find(L"tri"), nullptr);

    // The file breaks off in the middle of its first vertex.
    std::ofstream(m_Folder.Path("broken.stl")) << "solid broken\nfacet normal 0 0 1\nouter loop\nvertex 0 0";
    AnswerFile(IDOK, PathOf("broken.stl"));
    m_Answers.Push(units);
    Answer(IDOK); // why the file cannot be imported, and nothing more
    EXPECT_EQ(m_Addin->OnImportMesh(), S_OK);
    // rfind with position 0 tests for a beginning: the reason after the colon is left open.
    EXPECT_EQ(LastShownText().rfind(L"broken.stl cannot be imported: ", 0), 0u) << LastShownText();
    // Nothing is left in the queue, so both dialogs and the message did open.
    EXPECT_EQ(m_Answers.Remaining(), 0u);
    EXPECT_EQ(MacroFeatureCount(), 1u);

    // A file the document gives no reason for gets Import's own message.
    AnswerFile(IDOK, PathOf("scan.xyz"));
    // Only the message is answered here, with no answer for the units dialog, so the import must
    // fail before it would ask for units.
    Answer(IDOK);
    EXPECT_EQ(m_Addin->OnImportMesh(), S_OK);
    EXPECT_EQ(LastShownText(), L"Failed to import mesh.");
    EXPECT_EQ(MacroFeatureCount(), 1u);

    AnswerFile(IDCANCEL, L"");
    EXPECT_EQ(m_Addin->OnImportMesh(), S_OK); // nothing happens
    // The cancelled dialog took the one answer queued, and no message followed.
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

TEST_F(FileCommandTest, ExportWritesTheMeshInTheDocumentUnitAndRefusesOtherExtensions)
{
    CSwDocument* document = OpenPartWithTriangle();
    EXPECT_EQ(State(&CZDForSW::OnUpdateExportMesh), 1);
    AnswerFile(IDOK, PathOf("out.stl"));
    EXPECT_EQ(m_Addin->OnExportMesh(), S_OK);
    // The written file is read back with the STL reader, so the test checks its geometry and not
    // its bytes.
    cMesh read;
    ASSERT_TRUE(cSTLFile().ImportSTLFile(&read, PathOf("out.stl").c_str(), nullptr));
    // The box has to be worked out from the vertices just read before it is asked for.
    read.InvalidateBoundingBoxes();
    const tAlignedBBox<float>& box = read.GetBoundingBox();
    // The triangle comes back with the 10 and 20 of the file it was imported from, so the export
    // undoes whatever scaling the import made.
    EXPECT_NEAR(box.max.x - box.min.x, 10.0f, 1e-4f); // the part is in millimetres
    EXPECT_NEAR(box.max.y - box.min.y, 20.0f, 1e-4f);

    auto* mesh =
        static_cast<cMeshObject*>(document->GetScene().GetContainer().GetList().front()->Query(cMeshObject::ClassId));
    for (const char* name : {"out.obj", "noextension"})
    {
        // Refused before the file is created: an empty file left on disk would fail the next
        // check.
        EXPECT_FALSE(document->ExportSTL(PathOf(name), mesh->GetMesh())) << name;
        EXPECT_FALSE(std::filesystem::exists(m_Folder.Path(name))) << name;
    }
    // The extension is compared without regard to case.
    EXPECT_TRUE(document->ExportSTL(PathOf("OUT2.STL"), mesh->GetMesh()));

    AnswerFile(IDOK, PathOf("out.obj"));
    Answer(IDOK);
    EXPECT_EQ(m_Addin->OnExportMesh(), S_OK);
    // 26 is the length of the expected sentence; what the message says after it is left open.
    EXPECT_EQ(LastShownText().substr(0, 26), L"Failed to export the mesh.");
}

TEST_F(FileCommandTest, ExportWithoutAMeshHasNothingToExport)
{
    m_Part = NewPart();
    Answer(IDOK);
    EXPECT_EQ(m_Addin->OnExportMesh(), S_OK);
    EXPECT_EQ(LastShownText(), L"Nothing to export.");
    // A part alone is not enough: without a mesh the command stays disabled.
    EXPECT_EQ(State(&CZDForSW::OnUpdateExportMesh), 0);
}

TEST_F(FileCommandTest, InfoReportsCountsAndDimensionsInTheDocumentUnit)
{
    OpenPartWithTriangle();
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshInfo), 1);
    Answer(IDOK);
    EXPECT_EQ(m_Addin->OnMeshInfo(), S_OK);
    const std::wstring text = LastShownText();
    EXPECT_NE(text.find(L"Mesh Information\n\nNumber of points: 3\nNumber of triangles: 1\n"), std::wstring::npos)
        << std::string(text.begin(), text.end());
    // Matches the first four decimals and allows more; the next test settles how many are shown.
    EXPECT_NE(text.find(L"DX: 10.0000"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"DY: 20.0000"), std::wstring::npos);
    EXPECT_NE(text.find(L" millimeters\n"), std::wstring::npos);
    EXPECT_EQ(m_Answers.Shown().back().title, L"ZYLDOR");
}

TEST_F(FileCommandTest, InfoGivesTheSizesOnlyTheDecimalsTheirCoordinatesHold)
{
    OpenPartWithTriangle();
    Answer(IDOK);
    EXPECT_EQ(m_Addin->OnMeshInfo(), S_OK);
    const std::wstring text = LastShownText();
    // Each axis by its own floats: near 10 mm they step by 0.00000095 mm (six decimals hold), near
    // 20 mm by 0.0000019 mm (five hold, a sixth would not), and at 0 six are shown, the most.
    EXPECT_NE(text.find(L"DX: 10.00000"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L" millimeters\nDY: 20.00000 millimeters\nDZ: 0.000000 millimeters\n"), std::wstring::npos)
        << std::string(text.begin(), text.end());
    // With six decimals the text reads "10.000000 millimeters", where a further 0 follows the
    // searched digits, so the search must fail. It would succeed if X were shown with five.
    EXPECT_EQ(text.find(L"DX: 10.00000 millimeters"), std::wstring::npos) << "X keeps its sixth decimal";
}

TEST_F(FileCommandTest, CleanUpDeletesTheAddinFeaturesOnlyAfterYes)
{
    OpenPartWithTriangle();
    // Taken while the imported feature is present, so that the total after the clean-up can be
    // compared with it.
    const std::size_t features = m_Part->Features().Count();
    EXPECT_EQ(State(&CZDForSW::OnUpdateDeleteAll), 1);
    Answer(IDNO);
    EXPECT_EQ(m_Addin->OnDeleteAll(), S_OK);
    // After No the feature must still be there.
    EXPECT_EQ(MacroFeatureCount(), 1u);
    Answer(IDYES);
    EXPECT_EQ(m_Addin->OnDeleteAll(), S_OK);
    EXPECT_EQ(MacroFeatureCount(), 0u);
    // Exactly one fewer than before: the imported mesh was the add-in's only feature in the part.
    EXPECT_EQ(m_Part->Features().Count(), features - 1); // the planes and origin stay
}

TEST_F(FileCommandTest, CleanUpInAnAssemblyRemovesTheFeaturesOfItsPartsAtEveryDepth)
{
    OpenPartWithTriangle();
    // The part goes into the inner assembly and that into the outer one, both placed with a
    // default transform.
    cModelDoc* part = m_Part;
    std::string error;
    cModelDoc* inner = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(inner, nullptr) << error;
    inner->AddComponent(*part, stMathTransform());
    cModelDoc* outer = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(outer, nullptr) << error;
    outer->AddComponent(*inner, stMathTransform());
    // The command works on the active document, so the outer assembly has to be the active one and
    // not the part.
    m_App->Activate(*outer);
    Answer(IDYES);
    EXPECT_EQ(m_Addin->OnDeleteAll(), S_OK);
    EXPECT_EQ(MacroFeatureCount(), 0u); // the part's, two levels down
}

TEST_F(FileCommandTest, OpeningAnE57FileThroughTheHostMakesANewPartWithTheCloud)
{
    // A part is already open, so the check further down can tell a new part from a reused one.
    m_Part = NewPart();
    stAnswer information;
    information.button = IDOK;
    information.controls = {{1020, L"1"}};
    m_Answers.Push(information);
    // The host hands the name with one character more, which the handler drops.
    const std::wstring path = (std::filesystem::path(ZYLDOR_TEST_DATA) / "e57" / "ColouredCubeFloat.e57").wstring();
    // The name also begins with a space, so the handler has to cope with both ends to find the
    // file.
    EXPECT_EQ(m_Addin->OpenE57(CComBSTR((L" " + path + L"|").c_str())), S_OK);
    CComPtr<IDispatch> active;
    m_App->get_ActiveDoc(&active);
    CComQIPtr<IModelDoc2> model(active);
    ASSERT_TRUE(model);
    // The cloud must not land in the part that was open before.
    EXPECT_NE(model.p, static_cast<IModelDoc2*>(m_Part));
    CSwDocument* document = m_Addin->FindDocument(model);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetScene().GetObjectCount(), 1u);
    auto* cloud = static_cast<cVectorPointCloudObject*>(
        document->GetScene().GetContainer().GetList().front()->Query(cVectorPointCloudObject::ClassId));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetCloud()->m_bBuffersValid, 0); // left to the first drawing

    Answer(IDOK);
    // The final x is the extra character here, so the name looked for ends in .e57 and the failure
    // comes from the missing file.
    EXPECT_EQ(m_Addin->OpenE57(CComBSTR(L"/no/such/file.e57x")), S_OK);
    EXPECT_EQ(LastShownText(), L"Failed to open the file. Check if it is protected.");
}

TEST_F(FileCommandTest, WithoutTheStandAloneApplicationTheHandOverOffersTheDownload)
{
    OpenPartWithTriangle();
    // The list of requests is emptied first, so the count below covers this command alone.
    ClearShellExecuteRequests();
    Answer(IDYES);
    EXPECT_EQ(m_Addin->OnZYLDOR(), S_OK);
    const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Only the query part is compared, which tells the download page from any other address.
    EXPECT_NE(requests[0].file.find(L"?p=download_zyldor_freeform"), std::wstring::npos);
    EXPECT_EQ(State(&CZDForSW::OnUpdateZYLDOR), 4); // no mesh selected
}

// A plain TEST, since the file is built from a mesh and a matrix alone and needs neither host nor
// add-in.
TEST(HandOverFile, LaysOutTheViewAxesMillimetresAndTriangles)
{
    cMesh mesh;
    // The mesh is in metres and the file in millimetres: 0.001, 0.002, 0.003 must come out as 1,
    // 2, 3.
    mesh.AddVertex(0.001f, 0.002f, 0.003f, false, 0.0f);
    mesh.AddVertex(0.004f, 0.0f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.0f, 0.005f, 0.0f, false, 0.0f);
    mesh.AddTriangle(0, 1, 2);
    mesh.FinishMesh(true);
    tMatrix34d view; // the identity: axes (1,0,0), (0,-1,0), (0,0,-1) once written
    const std::vector<std::uint8_t> bytes = BuildHandOverFile(mesh, view);
    // 100 bytes before the vertices, then 3 vertices of three 4-byte floats (36) and 1 triangle of
    // four 4-byte indices (16): 152 in all.
    ASSERT_EQ(bytes.size(), 100u + 3 * 12 + 16);
    // Copies the bytes out instead of casting the address, so a value can be read at any offset
    // without regard to alignment.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto f64 = [&](std::size_t at) {
        double v;
        std::memcpy(&v, &bytes[at], 8);
        return v;
    };
    auto f32 = [&](std::size_t at) {
        float v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(u32(0), 0x42B812ADu);
    EXPECT_EQ(u32(4), 2u);
    EXPECT_EQ(u32(8), 0u);
    EXPECT_EQ(u32(12), 0u);
    // Nine doubles from byte 16 take 72 bytes and end at 88, where the next field starts.
    const double axes[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f64(16 + 8 * i), axes[i]) << i;
    EXPECT_EQ(f32(88), 1.0f);
    // The vertex count comes first, then the triangle count; the vertices follow at 100.
    EXPECT_EQ(u32(92), 3u);
    EXPECT_EQ(u32(96), 1u);
    EXPECT_FLOAT_EQ(f32(100), 1.0f);
    EXPECT_FLOAT_EQ(f32(104), 2.0f);
    EXPECT_FLOAT_EQ(f32(108), 3.0f);
    // Triangles start at 100 + 36 = 136. A triangle has four indices in the file, with the third
    // repeated as the fourth.
    const std::uint32_t corners[4] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u32(136 + 4 * i), corners[i]);
}

} // namespace

namespace
{

// The bodies of the part: the faces of each.
std::vector<long> BodyFaceCounts(IModelDoc2* model)
{
    std::vector<long> faces;
    CComVariant bodies;
    // A model that is not a part leaves the variant empty, and the result is then an empty list.
    if (CComQIPtr<IPartDoc> part(model); part)
        part->GetBodies2(-1, VARIANT_FALSE, &bodies);
    std::vector<CComPtr<IDispatch>> items;
    ReadDispatchArray(bodies, items);
    for (const CComPtr<IDispatch>& item : items)
    {
        // Set to 0 for each item, so one that is no body still adds an entry and the length of the
        // result stays the number of items.
        long count = 0;
        if (CComQIPtr<IBody2> body(item); body)
            body->GetFaceCount(&count);
        faces.push_back(count);
    }
    return faces;
}

TEST_F(FileCommandTest, ANativeNurbsFileOpensIntoTheChosenPartOrNotAtAll)
{
    // The bytes of a file with two surfaces, which the cases below expect as two faces of one
    // body.
    cZDNurbsBytes file(2);
    file.Record(4, 4, 4, 4).Record(5, 3, 3, 2);
    const std::filesystem::path path = m_Folder.Path("two.zdnurbs");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Bytes().data()), static_cast<std::streamsize>(file.Bytes().size()));
    // One character more than the path, as for the E57 handler.
    const CComBSTR name((path.wstring() + L"|").c_str());
    // Put in place before the first open, since the results are read back as bodies and faces of
    // the part.
    InstallPartGeometry(*m_App);

    // Without a document: a new part, the two surfaces in one body.
    EXPECT_EQ(m_Addin->OpenZDNURBS(name), S_OK);
    CComPtr<IDispatch> active;
    m_App->get_ActiveDoc(&active);
    const CComQIPtr<IModelDoc2> first(active);
    ASSERT_TRUE(first);
    EXPECT_EQ(BodyFaceCounts(first), std::vector<long>{2});

    // With one: Cancel adds nothing, Yes adds to it.
    Answer(IDCANCEL);
    m_Addin->OpenZDNURBS(name);
    EXPECT_EQ(BodyFaceCounts(first), std::vector<long>{2});
    Answer(IDYES);
    m_Addin->OpenZDNURBS(name);
    // The second import makes a body of its own beside the first: two bodies of two faces, not one
    // of four.
    EXPECT_EQ(BodyFaceCounts(first), (std::vector<long>{2, 2}));

    // A wrong magic or a record cut short: a message and no body.
    const struct
    {
        // The full content of a damaged file, paired with the message it must lead to. The second
        // case loses its last 20 bytes, so the first surface is still whole, yet it must not be
        // imported on its own.
        std::vector<std::uint8_t> bytes;
        const wchar_t* message;
    } damaged[] = {
        {cZDNurbsBytes(1, 0x12345678).Bytes(), L"Wrong file format."},
        {std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().end() - 20),
         L"The file is damaged: no surface was imported."},
    };
    for (const auto& c : damaged)
    {
        // Written over the same path, so the name passed to the handler stays valid. The temporary
        // stream closes the file before it is opened.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // Two answers: Yes to adding to the open part, then OK for the error message.
        Answer(IDYES);
        Answer(IDOK);
        m_Addin->OpenZDNURBS(name);
        EXPECT_EQ(LastShownText(), c.message);
        EXPECT_EQ(BodyFaceCounts(first), (std::vector<long>{2, 2}));
    }
    // With no answer left over, both questions and both messages of the damaged files were shown.
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

} // namespace
