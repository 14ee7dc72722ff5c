// Scan import into a part: the dispatch by extension, the mesh branch with its units dialog
// answered by the script, the preparation of every imported mesh (scale, centring, metres, Z to
// Y), E57 clouds with their source, large coordinates and deferred buffers, PTX units, and damaged
// files that leave the document as it was.
#include "tests/zdforsw/addintest.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "platform/host/features/cmacrofeaturedata.h"
#include "scene/cmeshobject.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/fileformats3d/e57testscans.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/cobjoptionsdlg.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

namespace
{

// Section and value name under which the import keeps its centring preference. The tests seed it
// and read it back through the same pair, so a mismatch here would make CentrePreference report
// its fallback.
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kCentrePreference = L"CenterPointCloudToOrigin";

// A binary STL of an n x n vertex grid in the plane z = height, its corner at (x0, y0), in
// millimetres.
void WriteGridSTL(const std::filesystem::path& path, unsigned n, float x0, float y0, float height)
{
    std::ofstream file(path, std::ios::binary);
    // Binary STL layout: an 80-byte header, a 32-bit facet count, then one 50-byte record per
    // facet. The header is left zero, so it cannot begin with the word "solid" that marks the text
    // form.
    char header[80] = {};
    file.write(header, sizeof header);
    // Two triangles per grid cell: n = 3 gives 2 * 2 * 2 = 8 facets, n = 200 gives 2 * 199 * 199 =
    // 79202. The count must match what the loops below write.
    const std::uint32_t count = 2 * (n - 1) * (n - 1);
    file.write(reinterpret_cast<const char*>(&count), 4);
    auto facet = [&](float ax, float ay, float bx, float by, float cx, float cy) {
        // The facet normal (0, 0, 1) comes first, then the three corners: 48 bytes. With the
        // 2-byte attribute that follows they make the 50 bytes of a record, written in two parts
        // so that no struct padding can slip in.
        const float values[12] = {0,       0,       1,      x0 + ax, y0 + ay, height,
                                  x0 + bx, y0 + by, height, x0 + cx, y0 + cy, height};
        file.write(reinterpret_cast<const char*>(values), sizeof values);
        const std::uint16_t attribute = 0;
        file.write(reinterpret_cast<const char*>(&attribute), 2);
    };
    // The test r + 1 < n, rather than r < n - 1, does not wrap for an unsigned n of 0. The first
    // corner written is (x0, y0), which the silent import test relies on when it reads vertex 0.
    for (unsigned r = 0; r + 1 < n; ++r)
        for (unsigned c = 0; c + 1 < n; ++c)
        {
            const float x = float(c), y = float(r);
            // Both triangles run counter-clockwise seen from +Z, in agreement with the stored
            // normal. STL has no shared vertices, so a corner is repeated in the record of each
            // triangle that touches it.
            facet(x, y, x + 1, y, x + 1, y + 1);
            facet(x, y, x + 1, y + 1, x, y + 1);
        }
}

void CopyTruncated(const std::filesystem::path& from, const std::filesystem::path& to, double fraction)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The new size is rounded down to whole bytes. The fraction must lie between 0 and 1, as a
    // larger one would pad the copy with zeros instead of cutting it.
    bytes.resize(static_cast<std::size_t>(bytes.size() * fraction));
    // The temporary stream closes at the end of this statement, so the bytes are on file before an
    // import opens it.
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files below this folder are shared by the tests: a test that needs a damaged one changes a copy
// in its own folder.
std::filesystem::path DataFile(const char* name) { return std::filesystem::path(ZYLDOR_TEST_DATA) / name; }

// Point i is (x[i], y[i], z[i]), so the three arrays must have equal lengths. The scan has no
// colour fields, which is why a cloud made from it must not draw vertex colours.
e57::E57WriterScan CartesianScan(std::vector<double> x, std::vector<double> y, std::vector<double> z)
{
    return MakeE57Scan({RealField("cartesianX", std::move(x)), RealField("cartesianY", std::move(y)),
                        RealField("cartesianZ", std::move(z))});
}

// Dialogs are answered from a queue: a test pushes its answers before calling ImportFile, in the
// order in which the dialogs will appear, and can check afterwards that none remain.
class ScanImportTest : public cPartDocumentTest
{
protected:
    void SetUp() override
    {
        cPartDocumentTest::SetUp();
        // A known start of 1 lets a test tell whether an import wrote the flag: a later 0 means
        // that it was stored, a later 1 after a cancel that it was left alone.
        SetRememberedMapZToY(1);
    }
    // Queues the answer to the units dialog of the mesh branch. The unit is passed as text, and
    // L"0" stands for millimetres; the two check boxes take L"1" or L"0".
    void AnswerUnits(int button, const wchar_t* unit, bool centre, bool mapZToY)
    {
        stAnswer answer;
        answer.button = button;
        answer.controls = {{COBJOptionsDlg::kUnits, unit},
                           {COBJOptionsDlg::kCentre, centre ? L"1" : L"0"},
                           {COBJOptionsDlg::kMapZToY, mapZToY ? L"1" : L"0"}};
        m_Answers.Push(answer);
    }
    // Queues the answer to the units dialog for E57 files: 0 reads the coordinates as millimetres,
    // 1 as metres.
    void AnswerE57(int unit)
    {
        stAnswer answer;
        answer.button = IDOK;
        answer.controls = {{1020, std::to_wstring(unit)}};
        m_Answers.Push(answer);
    }
    // A snapshot of the scene's list as plain pointers, which hold no ownership. Tests that import
    // several files take back() as the newest object.
    std::vector<ISceneObject*> Objects()
    {
        std::vector<ISceneObject*> objects;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            objects.push_back(object);
        return objects;
    }
    // Features without macro data, which do not stem from an import, are left out. The pointers
    // add no reference, so they are good only while the part keeps its features.
    std::vector<cFeature*> MacroFeatures() const
    {
        std::vector<cFeature*> features;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            if (feature->Macro())
                features.push_back(feature);
        return features;
    }
    // The value starts as the fallback and keeps it if the setting is absent. The default of -1
    // thus tells "not stored" from a stored 0 or 1.
    std::int32_t CentrePreference(std::int32_t missing = -1) const
    {
        std::int32_t value = missing;
        theApp.GetSettings()->GetInt(kPreferences, kCentrePreference, value);
        return value;
    }
};

TEST_F(ScanImportTest, MillimetresCentredGiveOneMeshInMetresAroundTheOriginWithItsFeature)
{
    // Far from the origin, where a float sum of the positions would miss the centroid.
    const std::wstring path = PathOf("part.rev2.stl");
    // The x values run from 90000 to 90199 mm. Summed over 40000 vertices they reach about 3.6e9,
    // where neighbouring floats lie 256 apart, so the centroid needs a wider type.
    WriteGridSTL(path, 200, 90000.0f, -40000.0f, 5000.0f);
    // Something is selected beforehand so that the empty selection checked at the end proves that
    // a successful import clears it.
    ASSERT_TRUE(m_Part->SelectByName(L"Front Plane", L"", false, 0));
    AnswerUnits(IDOK, L"0", true, false);
    ASSERT_TRUE(m_Document->ImportFile(path, false, false));

    const std::vector<ISceneObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    // The cast is valid because Query was asked for the id of this very class; an object of
    // another kind is caught by the null check.
    auto* object = static_cast<cMeshObject*>(objects[0]->Query(cMeshObject::ClassId));
    ASSERT_NE(object, nullptr);
    cMesh& mesh = *object->GetMesh();
    // The file's 79202 facets carry 237606 corners. A count of 40000 shows that the reader merged
    // the repeated ones into shared vertices.
    ASSERT_EQ(mesh.GetVertexCount(), 200u * 200u);
    double sum[3] = {0, 0, 0};
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        sum[0] += mesh.GetVertex(i)->x;
        sum[1] += mesh.GetVertex(i)->y;
        sum[2] += mesh.GetVertex(i)->z;
    }
    for (double s : sum)
        EXPECT_NEAR(s / mesh.GetVertexCount(), 0.0, 1e-7);
    mesh.InvalidateBoundingBoxes();
    const tAlignedBBox<float>& box = *object->GetBoundingBox();
    EXPECT_NEAR(box.max.x - box.min.x, 0.199, 1e-6); // 199 mm

    const std::vector<cFeature*> features = MacroFeatures();
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0]->Name(), L"part.rev2");
    // The feature and the scene object are tied by the object's GUID, kept as text in the first
    // macro parameter. The lookup on the next line must lead back to the same object.
    EXPECT_EQ(features[0]->Macro()->Definition().parameters[0].value, cScene::GuidToString(*object->GetGUID()));
    EXPECT_EQ(m_Document->FindSceneObjectForFeature(features[0]), object);
    EXPECT_TRUE(m_Part->GraphicsExtent().has_value());
    EXPECT_EQ(m_App->Log().Count(L"IModelDoc2::ShowNamedView2(*Isometric, -1)"), 1u);
    EXPECT_TRUE(m_Part->Selection().Items().empty());
    EXPECT_EQ(CentrePreference(), 1);
    EXPECT_EQ(GetRememberedMapZToY(), 0);
}

TEST_F(ScanImportTest, TheExtensionChoosesTheBranchWithoutRegardToCase)
{
    struct stCase
    {
        const char* name;
        bool dialog; // the mesh branch asks for the units
        bool result;
    };
    const stCase cases[] = {
        {"part.stl", true, true},
        {"PART.STL", true, true},
        {"part.Stl", true, true},
        {"part.xyz", false, false},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = PathOf(c.name);
        // The content is a valid STL in all four cases, so only the name can decide the result.
        // Rewriting it each round also covers file systems where the names that differ in case are
        // one file.
        WriteGridSTL(path, 3, 0, 0, 0);
        if (c.dialog)
            AnswerUnits(IDOK, L"0", false, false);
        EXPECT_EQ(m_Document->ImportFile(path, false, false), c.result);
        EXPECT_EQ(m_Answers.Remaining(), 0u);
    }
    // The cases share one document: the three STL imports each add a feature, the refused one adds
    // none.
    EXPECT_EQ(MacroFeatures().size(), 3u);
}

TEST_F(ScanImportTest, APathWithoutDotEndsAtOnceAndAnUnknownExtensionStillEnsuresThePreference)
{
    // Without any dot the import returns before it touches the settings, so the preference is
    // still absent. The second path has an "extension" of ".scans/part": it gets past that check,
    // and the preference is stored as 1 before the import fails.
    EXPECT_FALSE(m_Document->ImportFile(L"/scans/part", false, false));
    EXPECT_EQ(CentrePreference(), -1);
    EXPECT_FALSE(m_Document->ImportFile(L"/my.scans/part", false, false)); // the folder's dot: no branch
    EXPECT_EQ(CentrePreference(), 1);
}

TEST_F(ScanImportTest, CancelImportsNothingAndKeepsTheChoices)
{
    const std::wstring path = PathOf("part.stl");
    WriteGridSTL(path, 3, 0, 0, 0);
    theApp.GetSettings()->SetInt(kPreferences, kCentrePreference, 0);
    // The dialog's values are the opposite of the stored ones, centring 1 against 0 and Z to Y 0
    // against 1, so a write despite the cancel would show.
    AnswerUnits(IDCANCEL, L"3", true, false);
    // A cancelled dialog is not reported as a failure.
    EXPECT_TRUE(m_Document->ImportFile(path, false, false));
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(MacroFeatures().empty());
    EXPECT_EQ(CentrePreference(), 0);
    EXPECT_EQ(GetRememberedMapZToY(), 1);
}

TEST_F(ScanImportTest, SilentSTLImportAsksNothingCentresNothingAndStoresNothing)
{
    const std::wstring path = PathOf("basic_part.stl");
    WriteGridSTL(path, 3, 10, 20, 30);
    SetRememberedMapZToY(0);
    theApp.GetSettings()->SetInt(kPreferences, kCentrePreference, 1);
    ASSERT_TRUE(m_Document->ImportFile(path, true, false));
    EXPECT_TRUE(m_Answers.Shown().empty());
    auto* object = static_cast<cMeshObject*>(Objects().at(0)->Query(cMeshObject::ClassId));
    const tVertex<float>& first = *object->GetMesh()->GetVertex(0);
    // The corner (10, 20, 30) mm arrives merely converted to metres. Centred, as the preference of
    // 1 would suggest, x would be -0.001, because the grid's centre is at 11 mm; turned, y would
    // be 0.030.
    EXPECT_NEAR(first.x, 0.010, 1e-7);
    EXPECT_NEAR(first.y, 0.020, 1e-7);
    EXPECT_NEAR(first.z, 0.030, 1e-7);
    EXPECT_EQ(CentrePreference(), 1);
}

TEST(PrepareImportedMesh, ScalesTurnsAndConvertsToMetresInThatOrder)
{
    struct stCase
    {
        float scale;
        bool mapZToY;
        float expected[3];
        float faceNormal[3];
    };
    // The scale takes file units to millimetres, the turn maps (x, y, z) to (x, z, -y), and a
    // division by 1000 ends in metres. For inches, (1, 2, 3) becomes (25.4, 50.8, 76.2), then
    // (25.4, 76.2, -50.8), then (0.0254, 0.0762, -0.0508). The turn is a rotation, so the normal
    // (0, 0, 1) goes to (0, 1, 0).
    const stCase cases[] = {
        {1.0f, true, {0.001f, 0.003f, -0.002f}, {0, 1, 0}},
        {1.0f, false, {0.001f, 0.002f, 0.003f}, {0, 0, 1}},
        {1000.0f, false, {1.0f, 2.0f, 3.0f}, {0, 0, 1}}, // a file in metres
        {25.4f, true, {0.0254f, 0.0762f, -0.0508f}, {0, 1, 0}},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale << (c.mapZToY ? " Z to Y" : ""));
        cMesh mesh;
        mesh.AddVertex(1.0f, 2.0f, 3.0f, false, 0.0f);
        mesh.AddVertex(2.0f, 2.0f, 3.0f, false, 0.0f);
        mesh.AddVertex(1.0f, 3.0f, 3.0f, false, 0.0f);
        // Counter-clockwise seen from +Z, which gives the normal (0, 0, 1) before the preparation.
        // The checks below cover the triangle's and the vertex's normal, since both must follow
        // the turn.
        mesh.AddTriangle(0, 1, 2);
        mesh.FinishMesh(true);
        PrepareImportedMesh(mesh, c.scale, c.mapZToY, false);
        const tVertex<float>& v = *mesh.GetVertex(0);
        EXPECT_NEAR(v.x, c.expected[0], 1e-6);
        EXPECT_NEAR(v.y, c.expected[1], 1e-6);
        EXPECT_NEAR(v.z, c.expected[2], 1e-6);
        const tVector3f& n = mesh.GetTriangle(0)->normal;
        EXPECT_NEAR(n.x, c.faceNormal[0], 1e-6);
        EXPECT_NEAR(n.y, c.faceNormal[1], 1e-6);
        EXPECT_NEAR(n.z, c.faceNormal[2], 1e-6);
        EXPECT_NEAR(v.nx, c.faceNormal[0], 1e-6);
        EXPECT_NEAR(v.ny, c.faceNormal[1], 1e-6);
        EXPECT_NEAR(v.nz, c.faceNormal[2], 1e-6);
    }
    cMesh empty;
    PrepareImportedMesh(empty, 1.0f, true, true); // no vertices: nothing to centre
    EXPECT_EQ(empty.GetVertexCount(), 0u);
}

TEST(ImportNames, TheScanIsNamedAfterItsFileWithoutTheLastExtension)
{
    EXPECT_EQ(ImportedScanName(L"C:\\scans\\part.rev2.stl"), L"part.rev2");
    EXPECT_EQ(ImportedScanName(L"/scans/part.stl"), L"part");
    EXPECT_EQ(ImportedScanName(L"part"), L"part");
    // The extension starts at the last dot of the whole path and includes that dot, even if it
    // belongs to a folder. Callers therefore cannot take a non-empty result for a real file
    // extension.
    EXPECT_EQ(ImportExtension(L"C:\\my.scans\\part"), L".scans\\part");
    EXPECT_EQ(ImportExtension(L"part"), L"");
}

TEST_F(ScanImportTest, AnE57FileOfThreeScansIsOnePointCloudWithItsSource)
{
    const std::filesystem::path path = m_Folder.Path("three.e57");
    // The scans hold 2, 3 and 1 points, which must add up to one cloud of 6.
    WriteE57(path, {CartesianScan({0, 1}, {0, 0}, {0, 0}), CartesianScan({2, 3, 4}, {1, 1, 1}, {0, 0, 0}),
                    CartesianScan({5}, {2}, {3})});
    AnswerE57(1); // metres
    ASSERT_TRUE(m_Document->ImportFile(path.wstring(), false, false));

    const std::vector<ISceneObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    auto* cloud = static_cast<cVectorPointCloudObject*>(objects[0]->Query(cVectorPointCloudObject::ClassId));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetCloud()->GetCount(), 6u);
    EXPECT_FLOAT_EQ(cloud->GetDrawOptions()->GetPointSize(), 3.0f);
    EXPECT_FALSE(cloud->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors)); // the file has no colours
    EXPECT_EQ(cloud->GetCloud()->m_bBuffersValid, 1); // made at once by the Import command
    const cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*cloud, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->m_Path, path.wstring());
    EXPECT_EQ(source->m_Linked, 1u);
    EXPECT_EQ(source->m_ScanIndex, 1u);
    EXPECT_EQ(source->m_SecondIndex, -1);
    EXPECT_EQ(source->m_SecondFlag, 0u);

    const std::vector<cFeature*> features = MacroFeatures();
    ASSERT_EQ(features.size(), 1u);
    // Just the 11 characters of "Point Cloud" are compared, so whatever follows them in the name
    // is left open.
    EXPECT_EQ(features[0]->Name().substr(0, 11), L"Point Cloud");
    EXPECT_EQ(m_Document->FindSceneObjectForFeature(features[0]), cloud);
    EXPECT_FALSE(m_Document->IsImportInProgress());
}

TEST_F(ScanImportTest, AColouredE57CloudDrawsItsColoursAndTheHostOpenDefersItsBuffer)
{
    AnswerE57(1);
    // The last argument is true here, unlike in the test above, and it is what leaves the buffers
    // unbuilt after the import.
    ASSERT_TRUE(m_Document->ImportFile(DataFile("e57/ColouredCubeFloat.e57").wstring(), false, true));
    auto* cloud = static_cast<cVectorPointCloudObject*>(Objects().at(0)->Query(cVectorPointCloudObject::ClassId));
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    EXPECT_EQ(cloud->GetCloud()->m_bBuffersValid, 0);
}

TEST_F(ScanImportTest, LargeCoordinatesAskWhetherToMoveTheReferencePointToTheOrigin)
{
    struct stCase
    {
        std::vector<double> x, y;
        bool asked;
        int answer;
        float firstX; // where the reference point lands
    };
    // The reference point is the scan's first point. At 250000 m neighbouring floats are 1/64 m
    // apart, about 16 mm, which is why moving the cloud matters. The cases show that 9999 raises
    // no question while 250000 does, on x as well as on y.
    const stCase cases[] = {
        {{250000, 250001}, {0, 1}, true, IDYES, 0.0f},
        {{250000, 250001}, {0, 1}, true, IDNO, 250000.0f},
        {{9999, 9999}, {500000, 500000}, true, IDYES, 0.0f}, // far on another axis counts too
        {{9999, 9998}, {0, 0}, false, 0, 9999.0f},
    };
    int file = 0;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(file);
        const std::filesystem::path path = m_Folder.Path("far" + std::to_string(file++) + ".e57");
        WriteE57(path, {CartesianScan(c.x, c.y, {0, 2})});
        // The units dialog comes before the question about the origin, so the answers are queued
        // in that order.
        AnswerE57(1);
        if (c.asked)
            Answer(c.answer);
        // The list of shown dialogs grows over all cases, hence the difference: one dialog for the
        // units, plus one if the question was asked.
        const std::size_t shownBefore = m_Answers.Shown().size();
        ASSERT_TRUE(m_Document->ImportFile(path.wstring(), false, false));
        EXPECT_EQ(m_Answers.Shown().size() - shownBefore, c.asked ? 2u : 1u);
        auto* cloud = static_cast<cVectorPointCloudObject*>(Objects().back()->Query(cVectorPointCloudObject::ClassId));
        ASSERT_NE(cloud, nullptr);
        const tVertex<float>& first = cloud->GetCloud()->m_Points[0];
        const tVertex<float>& second = cloud->GetCloud()->m_Points[1];
        EXPECT_FLOAT_EQ(first.x, c.firstX);
        // The move must shift both points alike: with 250000 and 250001 the distance stays 1,
        // whether the first lands at 0 or stays put.
        EXPECT_FLOAT_EQ(second.x - first.x, float(c.x[1] - c.x[0]));
        EXPECT_EQ(cPointCloudSourceProperty::Find(*cloud, false)->m_SecondFlag, c.asked && c.answer == IDYES ? 1u : 0u);
    }
}

TEST_F(ScanImportTest, E57UnitsScaleThePointsAndSilentImportsAskNoQuestion)
{
    const std::filesystem::path path = m_Folder.Path("mm.e57");
    // The second point checks the unit: 1000 mm must arrive as 1 m.
    WriteE57(path, {CartesianScan({20000000, 1000}, {0, 0}, {0, 0})}); // 20 km in millimetres
    // The silent flag does not suppress the units dialog of an E57 import; the check that no
    // answer remains proves that this one was used.
    AnswerE57(0);
    ASSERT_TRUE(m_Document->ImportFile(path.wstring(), true, false)); // no large-coordinate question
    auto* cloud = static_cast<cVectorPointCloudObject*>(Objects().at(0)->Query(cVectorPointCloudObject::ClassId));
    EXPECT_FLOAT_EQ(cloud->GetCloud()->m_Points[1].x, 1.0f);
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

TEST_F(ScanImportTest, APTXFileInFeetIsScaledBy304Point8)
{
    const std::wstring path = DataFile("ptx/multiple-and-transform.ptx").wstring();
    float widths[2] = {};
    const wchar_t* units[2] = {L"0", L"5"}; // Millimetres, Feet
    for (int i = 0; i < 2; ++i)
    {
        stAnswer answer;
        answer.button = IDOK;
        answer.controls = {{3022, units[i]}, {1035, L"0"}};
        m_Answers.Push(answer);
        // Set again in each round so that both imports start from the same preference, whatever
        // the first one stored.
        theApp.GetSettings()->SetInt(kPreferences, kCentrePreference, 0);
        ASSERT_TRUE(m_Document->ImportFile(path, false, false));
        auto* object = static_cast<cMeshObject*>(Objects().back()->Query(cMeshObject::ClassId));
        ASSERT_NE(object, nullptr);
        const tAlignedBBox<float>& box = *object->GetBoundingBox();
        widths[i] = box.max.x - box.min.x;
    }
    ASSERT_GT(widths[0], 0.0f);
    // The ratio of the two widths cancels the file's real size, so it need not be known: one foot
    // is 304.8 mm. Floats near 1e6 are 1/16 apart, which the tolerance has to absorb.
    EXPECT_NEAR(widths[1] / widths[0], 304.8f, 0.05f); // widths of coordinates near 1e6 mm in float
    EXPECT_EQ(MacroFeatures().size(), 2u);
    EXPECT_EQ(GetRememberedMapZToY(), 0);
}

TEST_F(ScanImportTest, ADamagedFileFailsAndLeavesTheDocumentAsItWas)
{
    // One good scan first: it must stay as it is.
    const std::wstring good = PathOf("good.stl");
    WriteGridSTL(good, 3, 0, 0, 0);
    AnswerUnits(IDOK, L"0", false, false);
    ASSERT_TRUE(m_Document->ImportFile(good, false, false));

    WriteGridSTL(PathOf("whole.stl"), 30, 0, 0, 0);
    // The whole file has 2 * 29 * 29 = 1682 facets and 84 + 1682 * 50 = 84184 bytes. Half of it,
    // 42092 bytes, ends inside the 841st record while the header still announces 1682.
    CopyTruncated(PathOf("whole.stl"), PathOf("cut.stl"), 0.5);
    CopyTruncated(DataFile("mesh/bunny.ply"), PathOf("cut.ply"), 0.5);
    CopyTruncated(DataFile("ptx/multiple-and-transform.ptx"), PathOf("cut.ptx"), 0.4);
    CopyTruncated(DataFile("e57/bunnyDouble.e57"), PathOf("cut.e57"), 0.6);
    std::filesystem::copy_file(DataFile("e57/bad-crc.e57"), PathOf("bad-crc.e57"));
    std::filesystem::copy_file(DataFile("e57/scale-overflow.e57"), PathOf("scale-overflow.e57"));
    std::filesystem::copy_file(DataFile("e57/xml-control-byte.e57"), PathOf("xml-control-byte.e57"));
    // A backup whose scene header is not one.
    std::filesystem::copy_file(DataFile("hvn/document.hvn"), PathOf("header.hvn"));
    // Opening for both input and output keeps the rest of the file and overwrites just its first
    // four bytes; output alone would empty it.
    std::fstream(std::filesystem::path(PathOf("header.hvn")), std::ios::in | std::ios::out | std::ios::binary)
        .write("XXXX", 4);
    struct stCase
    {
        const char* name;
        int dialog;            // 0 none, 1 units, 2 PTX options
        // Null where the test checks only how the message starts.
        const wchar_t* reason; // how the message ends, where the reader's words are known here
    };
    const stCase cases[] = {
        {"cut.stl", 1, nullptr},
        {"cut.ply", 1, nullptr},
        {"cut.ptx", 2, nullptr},
        {"cut.e57", 0, nullptr},
        {"bad-crc.e57", 0,
         L"cannot be imported: checksum mismatch, file is corrupted: page 0 (physical offset 0) has "
         L"a bad CRC-32C checksum."},
        {"xml-control-byte.e57", 0, L"value \"\\x7f\" is not a 64-bit integer."},
        {"scale-overflow.e57", 0,
         L"element /data3D/0/points/prototype/cartesianZ: scale must keep the scaled minimum and "
         L"maximum finite."},
        {"header.hvn", 0, L"not a scene file."}};
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A successful import clears the selection, so it is made anew here: finding one selected
        // item after the failure shows that the failed import did not touch it.
        ASSERT_TRUE(m_Part->SelectByName(L"Front Plane", L"", false, 0));
        if (c.dialog == 1)
            AnswerUnits(IDOK, L"0", false, false);
        else if (c.dialog == 2)
            Answer(IDOK);
        // Queued last, since the message follows the file's own dialog. The damaged E57 files fail
        // before their units dialog, so this is their one answer.
        Answer(IDOK); // the reader's reason, the file named
        const std::size_t shown = m_Answers.Shown().size();
        EXPECT_FALSE(m_Document->ImportFile(PathOf(c.name), false, false));
        // One message after the file's dialog: the file named with the reason.
        ASSERT_EQ(m_Answers.Shown().size(), shown + (c.dialog == 0 ? 1 : 2));
        const std::wstring said = m_Answers.Shown().back().text;
        // The names are plain ASCII, so widening them character by character is enough.
        const std::wstring start = std::wstring(c.name, c.name + std::strlen(c.name)) + L" cannot be imported: ";
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // test for the prefix.
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        if (c.reason)
        {
            EXPECT_TRUE(said.ends_with(c.reason)) << said;
        }
        // The file named once, by its name: the reader's reason does not repeat its path.
        const std::wstring name(c.name, c.name + std::strlen(c.name));
        // The search begins behind the leading file name, so a hit would be a second mention.
        EXPECT_EQ(said.find(name, name.size()), std::wstring::npos) << said;
        // The one object and the one feature are those of the good scan imported first.
        EXPECT_EQ(Objects().size(), 1u);
        EXPECT_EQ(MacroFeatures().size(), 1u);
        EXPECT_EQ(m_Part->Selection().Items().size(), 1u); // the user's selection too
        EXPECT_FALSE(m_Document->IsImportInProgress());
        EXPECT_EQ(m_Answers.Remaining(), 0u);
    }
}

} // namespace

namespace
{

// Without its classes registered the host cannot rebuild, and so refuses, a scan's macro feature:
// the import fails and the refused object leaves the scene, whether or not the host's deletion of
// the half-made feature already took it to the kept list.
TEST_F(ScanImportTest, AScanTheHostGivesNoFeatureFailsAndLeavesNothing)
{
    const std::wstring mesh = PathOf("refused.stl");
    WriteGridSTL(mesh, 3, 10, 20, 30);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // This import is silent and needs no queued answer; the E57 one below is not, so its units are
    // answered first.
    EXPECT_FALSE(m_Document->ImportFile(mesh, true, false));
    AnswerE57(1);
    EXPECT_FALSE(m_Document->ImportFile(DataFile("e57/ColouredCubeFloat.e57").wstring(), false, false));
    // A refused object could linger either in the scene or in its kept list, so both must be empty
    // after the two failures.
    EXPECT_TRUE(Objects().empty());
    EXPECT_TRUE(m_Document->GetScene().GetKeptList().empty());
}

} // namespace
