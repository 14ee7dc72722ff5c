// The document's freeform and mesh output: cage templates in millimetres become freeform features,
// the mesh export writes every triangle in the document's unit, and the automatic surfacing run
// hands the page's choices to the quad remesher (the test's fake) and reports a failed run once.
#include "tests/zdforsw/addintest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "tests/autofreeform/hemispherescan.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/swdocument/autosurfacingrun.h"

namespace
{
// A closed cube cage from (0,0,0) to (1000,1000,1000): one metre once loaded.
constexpr const char* kCubeTemplate = "v 0 0 0\nv 1000 0 0\nv 0 1000 0\nv 1000 1000 0\n"
                                      "v 0 0 1000\nv 1000 0 1000\nv 0 1000 1000\nv 1000 1000 1000\n"
                                      "f 1 2 4 3\nf 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";

// It reports cancellation from the first time it is asked, so a wait that checks it ends without
// any timing in the test.
class cCancelledProgress : public cProcProgressNull
{
public:
    bool IsCancelled() override { return true; }
};

// Binary mode keeps the \r\n line ends that the settings checks look for. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class FreeformOutputTest : public cPartDocumentTest
{
protected:
    // The date of the fake remesher's program file (or of the one in `folder`) as the diagnostic
    // line writes it.
    static std::wstring ProgramDate(const std::wstring& folder = WideFromUtf8(ZYLDOR_FAKE_REMESHERS))
    {
        // The folder and the program name are joined as they are, so the folder must end with a
        // separator.
        HANDLE file = CreateFileW((folder + L"xremesh.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        FILETIME written{}, local{};
        SYSTEMTIME date{};
        // A value-returning function cannot use ASSERT, so a missing program is reported here and
        // the function carries on with a zero time.
        EXPECT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
        // File times are kept in UTC. Near midnight the day could differ from the local date
        // expected in the message, so the time is converted first.
        FileTimeToLocalFileTime(&written, &local);
        FileTimeToSystemTime(&local, &date);
        CloseHandle(file);
        // Numbers are written without padding, and the year counts from 2000: 5 March 2024 becomes
        // 5.3.24.
        return std::to_wstring(date.wDay) + L"." + std::to_wstring(date.wMonth) + L"." +
               std::to_wstring(date.wYear - 2000);
    }
    // The pointers are borrowed from the scene and hold only as long as the objects stay in it.
    std::vector<ZD_SubDSurfaceObject*> Freeforms()
    {
        std::vector<ZD_SubDSurfaceObject*> found;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* freeform = dynamic_cast<ZD_SubDSurfaceObject*>(object))
                found.push_back(freeform);
        return found;
    }
    std::size_t SceneSize() { return m_Document->GetScene().GetContainer().GetList().size(); }
};

// The remesher runs of the suite use a temporary folder of their own, so a test sees any file a
// run leaves behind, and the fake remesher logs the settings it was given.
class AutoSurfacingRunTest : public FreeformOutputTest
{
protected:
    // This runs once for the suite. The folder path must be worked out before TMPDIR is changed,
    // because temp_directory_path reads that variable. The process id keeps test processes running
    // side by side apart.
    static void SetUpTestSuite()
    {
        const char* previous = std::getenv("TMPDIR");
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty string stands for a variable that was not set.
        s_PreviousTemp = previous ? previous : "";
        s_Temp = std::filesystem::temp_directory_path() / ("zyldor-autosurfacing-" + std::to_string(getpid()));
        std::filesystem::create_directories(s_Temp);
        setenv("TMPDIR", s_Temp.c_str(), 1);
        // The log lies beside the temporary folder, not in it, otherwise the check for files left
        // behind would count it.
        s_Log = s_Temp.parent_path() / ("zyldor-autosurfacing-log-" + std::to_string(getpid()));
        setenv("ZYLDOR_FAKE_REMESHER_LOG", s_Log.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(s_Temp);
        std::filesystem::remove(s_Log);
        unsetenv("ZYLDOR_FAKE_REMESHER_LOG");
        unsetenv("ZYLDOR_FAKE_REMESHER_MODE");
        // Restoring TMPDIR keeps later suites in this process from using the folder just removed.
        if (s_PreviousTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", s_PreviousTemp.c_str(), 1);
    }
    void SetUp() override
    {
        FreeformOutputTest::SetUp();
        // With the old log gone, a log found later proves that the remesher started within this
        // test.
        std::filesystem::remove(s_Log);
        // A test that set the failure mode may have ended early, so each test starts by clearing
        // it.
        unsetenv("ZYLDOR_FAKE_REMESHER_MODE");
        BuildHemisphereScan(*m_Scan.GetMesh(), 20, 40, 0.05);
    }
    // Every run asks for 100 quads and writes into m_Cage. The folder is compared before and after
    // whether the run succeeds or fails, so failing runs must clean up too.
    bool Run(std::int32_t quality, std::int32_t symmetry, std::wstring& errorText, IProcProgress* progress = nullptr)
    {
        const std::set<std::filesystem::path> before = TemporaryEntries();
        const bool ran = RunAutoFreeform(&m_Scan, 100, quality, symmetry, 0, &m_Cage, progress, &errorText,
                                         WideFromUtf8(ZYLDOR_FAKE_REMESHERS));
        EXPECT_EQ(TemporaryEntries(), before) << "a run left files behind";
        return ran;
    }
    // The test's own scratch folder lies there too.
    static std::set<std::filesystem::path> TemporaryEntries()
    {
        // The listing is recursive, so a file left inside a subfolder is noticed as well.
        std::set<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(s_Temp))
            entries.insert(entry.path());
        return entries;
    }
    // The search resumes one character after each hit, so overlapping matches count separately.
    static std::size_t Occurrences(const std::wstring& text, const std::wstring& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // These are static because the suite-level set-up fills them before any fixture object exists.
    static inline std::filesystem::path s_Temp;
    static inline std::filesystem::path s_Log;
    static inline std::string s_PreviousTemp;
    cMeshObject m_Scan{1};
    ZD_SubDSurface m_Cage;
};
} // namespace

TEST_F(FreeformOutputTest, TemplateInMillimetresBecomesAFreeformFeatureInMetres)
{
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(m_Folder.Path("cube.obj")) << kCubeTemplate;
    // Clearing the log here makes the zoom count at the end cover the loading alone.
    m_App->Log().Clear();
    ASSERT_TRUE(m_Document->LoadTemplate(PathOf("cube.obj")));

    const std::vector<ZD_SubDSurfaceObject*> freeforms = Freeforms();
    ASSERT_EQ(freeforms.size(), 1u);
    const ZD_SubDSurface& cage = *freeforms[0]->GetSurface();
    EXPECT_EQ(cage.GetVertices().GetCount(), 8u);
    // A cage collapsed to one point would also have only zeros and ones as coordinates, so one
    // known corner is looked for as well.
    bool foundUnitX = false;
    for (const cSubDVertex& v : cage.GetVertices())
    {
        for (float c : {v.m_point.x, v.m_point.y, v.m_point.z})
            EXPECT_TRUE(c == 0.0f || c == 1.0f) << c;
        foundUnitX |= v.m_point.x == 1.0f && v.m_point.y == 0.0f && v.m_point.z == 0.0f;
    }
    EXPECT_TRUE(foundUnitX) << "the template vertex (1000, 0, 0) lands at (1, 0, 0)";
    EXPECT_GT(cage.GetPatches().GetCount(), 0u);
    EXPECT_NE(m_Document->GetScene().GetFeature(freeforms[0]), nullptr);
    EXPECT_NE(m_Part->Features().Find(L"Quad Surface1"), nullptr);
    EXPECT_EQ(m_App->Log().Count(L"IModelDoc2::ViewZoomtofit2"), 1u);
}

TEST_F(FreeformOutputTest, UnreadableTemplateLeavesTheSceneAndTreeAlone)
{
    // The vertex lacks its third coordinate, and the face names vertices that are not there.
    std::ofstream(m_Folder.Path("short.obj")) << "v 0 0\nf 1 2 3 4\n";
    // The content is a valid cage, so only the file extension can be the reason for refusing it.
    // The file missing.zdt is deliberately never written.
    std::ofstream(m_Folder.Path("cube.txt")) << kCubeTemplate;
    const std::size_t features = m_Part->Features().Count();
    for (const char* name : {"missing.zdt", "short.obj", "cube.txt"})
    {
        EXPECT_FALSE(m_Document->LoadTemplate(PathOf(name))) << name;
        EXPECT_EQ(SceneSize(), 0u) << name;
        EXPECT_EQ(m_Part->Features().Count(), features) << name;
    }
    // A template that cannot be read is refused without a message to the user.
    EXPECT_TRUE(m_Answers.Shown().empty());
}

TEST_F(FreeformOutputTest, ExportWritesHiddenTrianglesInTheDocumentUnit)
{
    // Two triangles together cover a 10 by 20 rectangle.
    std::ofstream(m_Folder.Path("two.stl")) << "solid t\n"
                                               "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\n"
                                               "vertex 0 20 0\nendloop\nendfacet\n"
                                               "facet normal 0 0 1\nouter loop\nvertex 10 0 0\nvertex 10 20 0\n"
                                               "vertex 0 20 0\nendloop\nendfacet\nendsolid t\n";
    ASSERT_TRUE(m_Document->ImportFile(PathOf("two.stl"), true, false));
    auto* object =
        static_cast<cMeshObject*>(m_Document->GetScene().GetContainer().GetList().front()->Query(cMeshObject::ClassId));
    cMesh& mesh = *object->GetMesh();
    // The first triangle alone already spans the full 10 by 20, so the bounding box could not
    // reveal that the hidden one was dropped. The triangle count below does that.
    mesh.GetTriangle(1)->flags |= cMeshTriangle::FlagHidden;
    // The box is cached, so it is invalidated before being read for the comparison.
    mesh.InvalidateBoundingBoxes();
    const tAlignedBBox<float> scene = mesh.GetBoundingBox();

    ASSERT_TRUE(m_Document->ExportSTL(PathOf("two-out.stl"), &mesh));
    cMesh read;
    // The file is read straight into a bare mesh, so the coordinates compared are those written in
    // it.
    ASSERT_TRUE(cSTLFile().ImportSTLFile(&read, PathOf("two-out.stl").c_str(), nullptr));
    EXPECT_EQ(read.GetTriangleCount(), 2u) << "the hidden triangle is written too";
    read.InvalidateBoundingBoxes();
    const tAlignedBBox<float>& written = read.GetBoundingBox();
    // The part is in millimetres.
    for (const auto& [got, inScene] : {std::pair{written.min, scene.min}, std::pair{written.max, scene.max}})
    {
        // Scene lengths are in metres, so 0.01 in the scene must stand as 10 in the file.
        EXPECT_NEAR(got.x, 1000.0f * inScene.x, 1e-3f);
        EXPECT_NEAR(got.y, 1000.0f * inScene.y, 1e-3f);
        EXPECT_NEAR(got.z, 1000.0f * inScene.z, 1e-3f);
    }
}

TEST(AutoSurfacingChoices, QualityAndSymmetryMapToTheRemesherValues)
{
    // A quality outside 0 to 3, such as 7 or -1, falls back to 50, the same value as quality 1.
    const std::pair<std::int32_t, float> adaptivity[] = {{0, 0.0f},   {1, 50.0f}, {2, 75.0f},
                                                         {3, 100.0f}, {7, 50.0f}, {-1, 50.0f}};
    for (const auto& [quality, expected] : adaptivity)
        EXPECT_EQ(CurvatureAdaptivityForQuality(quality), expected) << quality;
    // Choices 1 to 3 each become a bit of their own, 1, 2 and 4; everything else means no
    // symmetry.
    const std::pair<std::int32_t, std::uint32_t> flags[] = {{0, 0u}, {1, 1u}, {2, 2u}, {3, 4u}, {4, 0u}, {-3, 0u}};
    for (const auto& [symmetry, expected] : flags)
        EXPECT_EQ(SymmetryFlagsForChoice(symmetry), expected) << symmetry;
}

TEST(AutoSurfacingChoices, DiagnosticLineWritesTheDateWithoutLeadingZeros)
{
    SYSTEMTIME date{};
    // A date left all zero means that the program's date could not be told, and the line says so
    // instead of printing zeros.
    EXPECT_EQ(DiagnosticLine(date), L"\r\nDiagnostic information: unknown");
    date.wYear = 2024;
    date.wMonth = 3;
    date.wDay = 5;
    EXPECT_EQ(DiagnosticLine(date), L"\r\nDiagnostic information: 5.3.24");
    date.wYear = 2031;
    date.wMonth = 12;
    date.wDay = 31;
    EXPECT_EQ(DiagnosticLine(date), L"\r\nDiagnostic information: 31.12.31");
}

TEST_F(AutoSurfacingRunTest, PageValuesReachTheRemesherAndTheDateIsAppendedOnSuccessToo)
{
    // The starting text shows that the diagnostic line is appended and does not replace what the
    // caller already had.
    std::wstring errorText = L"before";
    // Quality 2 becomes an adaptivity of 75, and symmetry choice 3 becomes flag 4, which reaches
    // the settings as the Z axis.
    ASSERT_TRUE(Run(2, 3, errorText));
    EXPECT_GT(m_Cage.GetFaces().GetCount(), 0u);
    const std::string settings = ReadAll(s_Log);
    // Matching up to the line end pins the whole value: a quad count of 1000 would not pass for
    // 100.
    EXPECT_NE(settings.find("CurvatureAdaptivness=75.0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("SymAxis=Z\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("TargetQuadCount=100\r\n"), std::string::npos) << settings;
    EXPECT_EQ(errorText, L"before\r\nDiagnostic information: " + ProgramDate());
}

TEST_F(AutoSurfacingRunTest, ScanEvaluatorIsUsedOnceReadyAndACancelledWaitFails)
{
    // The evaluator is attached to the scan itself, so the run finds this same one and sees the
    // flag changed below.
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(m_Scan, cPointEvaluator::GetPropertyName()));
    ASSERT_NE(evaluator, nullptr);
    evaluator->GetTree().SwapFlag(false); // as while a background build runs
    cCancelledProgress cancelled;
    std::wstring errorText;
    // Nothing sets the ready flag during this run, so it is the cancellation that ends the wait.
    EXPECT_FALSE(Run(1, 0, errorText, &cancelled));
    EXPECT_FALSE(std::filesystem::exists(s_Log)) << "the remesher never started";
    EXPECT_EQ(Occurrences(errorText, L"Diagnostic information: "), 1u);
    EXPECT_NE(errorText.find(L"evaluation did not become ready"), std::wstring::npos);

    // The evaluation is built first and only then marked ready, so the run never sees the flag
    // without the data behind it.
    evaluator->Evaluate(*m_Scan.GetMesh(), cPointEvaluator::DefaultCellSize, false,
                        cPointEvaluator::DefaultMaximumDepth);
    evaluator->GetTree().SwapFlag(true);
    // Runs append to the text, so the first failure would otherwise still be in it.
    errorText.clear();
    EXPECT_TRUE(Run(1, 0, errorText));
    double largest = 0;
    // The distance is measured at the limit point, where the smooth surface lies, not at the cage
    // vertex. The absolute value counts deviations on either side of the scan.
    for (cSubDVertex& v : m_Cage.GetVertices())
        largest = std::max(largest, std::fabs(evaluator->FindClosest(v.GetLimitPoint()->GetPosition()).distance));
    EXPECT_LT(largest, 0.001 * 0.1) << "the cage was pulled onto the scan";
}

TEST_F(AutoSurfacingRunTest, FailedRemesherRunExplainsItselfOnce)
{
    setenv("ZYLDOR_FAKE_REMESHER_MODE", "fail", 1);
    std::wstring errorText;
    EXPECT_FALSE(Run(1, 0, errorText));
    // A position of 0 means the text starts with the diagnostic line, and the explanation follows
    // it.
    EXPECT_EQ(errorText.find(L"\r\nDiagnostic information: " + ProgramDate() + L"\r\n"), 0u);
    EXPECT_EQ(Occurrences(errorText, L"Diagnostic information: "), 1u);
    EXPECT_NE(errorText.find(L"exit code 3"), std::wstring::npos);
    // Run always passes the fixture's scan, so the function is called directly here. A missing
    // scan fails, and a null error text is accepted.
    EXPECT_FALSE(
        RunAutoFreeform(nullptr, 100, 1, 0, 0, &m_Cage, nullptr, nullptr, WideFromUtf8(ZYLDOR_FAKE_REMESHERS)));
}

TEST_F(FreeformOutputTest, FailedAutomaticSurfacingShowsOneSupportMessageAndHandsBackNothing)
{
    EXPECT_EQ(m_Document->RunAutoSurfacing(nullptr, 100, 1, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(m_Answers.Shown().empty()) << "nothing is shown without a scan";

    // The remesher beside the module (the build places the stand-in there) fails; the message
    // dates that program.
    cMeshObject scan(1);
    BuildHemisphereScan(*scan.GetMesh(), 4, 8, 0.05);
    setenv("ZYLDOR_FAKE_REMESHER_MODE", "fail", 1);
    // The answer must be queued before the run, since the message appears while the run is still
    // going on.
    Answer(IDOK);
    EXPECT_EQ(m_Document->RunAutoSurfacing(&scan, 100, 2, 3, 0, nullptr), nullptr);
    // The mode is cleared before the ASSERT below, which could leave the test early. This fixture
    // does not reset it, so it would leak into later tests.
    unsetenv("ZYLDOR_FAKE_REMESHER_MODE");
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    const stPrompt shown = m_Answers.Shown().front();
    EXPECT_EQ(shown.style, UINT(MB_OK));
    EXPECT_EQ(shown.title, L"Error") << "no caption of its own";
    // Only the start of the text is compared, because the remesher's own explanation follows. The
    // date comes from the program beside the module, not from the folder the other suite uses.
    EXPECT_EQ(shown.text.find(L"Something went wrong. Please provide this information to support@nelmar.example"
                              L"\r\nDiagnostic information: " +
                              ProgramDate(GetModuleDirectory()) + L"\r\n"),
              0u)
        << WideToUtf8(shown.text);
    // A failed run must not leave a half-made object in the scene.
    EXPECT_EQ(SceneSize(), 0u);
}
