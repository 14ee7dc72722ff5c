/*
 * Runs the two remesher drivers against the fake programs and checks the cage, the command line or
 * settings, the progress shown and the status of failed runs. The fixture points TMPDIR and the
 * fakes' log at paths of its own and fills a job whose surface and progress are its members. A
 * test hands over a scan with UseScan, may choose a fake's behaviour through the mode variable,
 * and calls RunDriver, which also checks what must hold after any run. It then looks at m_Cage,
 * m_Progress and the log lines. The mode has to be set before the run, and SetUp removes it again.
 */
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "appkernel/core/system/processorcount.h"
#include "autofreeform/drivers/autofreeformdrivers.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "hemispherescan.h"
#include "recordingprogress.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "testfiles.h"

using namespace std::chrono_literals;

namespace
{
enum class eDriver
{
    InstantMeshes,
    QuadRemesher
};

// These also become the names of the parameterized tests, where GoogleTest accepts only letters,
// digits and underscores.
const char* Name(eDriver d) { return d == eDriver::InstantMeshes ? "InstantMeshes" : "QuadRemesher"; }

// The runs' temporary folder is the suite's own, so a test sees every file a run leaves behind.
class AutoFreeformDrivers : public ::testing::Test
{
protected:
    // The folder is worked out before TMPDIR is changed, since temp_directory_path reads that
    // variable. The process id in both names keeps test processes running side by side apart.
    static void SetUpTestSuite()
    {
        const char* previous = std::getenv("TMPDIR");
        s_PreviousTemp = previous ? previous : "";
        s_Temp = std::filesystem::temp_directory_path() / ("zyldor-autofreeform-" + std::to_string(getpid()));
        std::filesystem::create_directories(s_Temp);
        setenv("TMPDIR", s_Temp.c_str(), 1);
        // The log lies beside the temporary folder, not in it: RunDriver expects that folder to be
        // empty, and a log inside would fail every run.
        s_Log = (s_Temp.parent_path() / ("zyldor-autofreeform-log-" + std::to_string(getpid()))).string();
        setenv("ZYLDOR_FAKE_REMESHER_LOG", s_Log.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(s_Temp);
        std::filesystem::remove(s_Log);
        unsetenv("ZYLDOR_FAKE_REMESHER_LOG");
        unsetenv("ZYLDOR_FAKE_REMESHER_MODE");
        // The former value has to come back because the derived fixture is a suite of its own that
        // runs the set-up again. With TMPDIR left alone it would look for its temporary folder in
        // the one just removed.
        if (s_PreviousTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", s_PreviousTemp.c_str(), 1);
    }
    void SetUp() override
    {
        // The fakes append to the log, so without this a test would find the lines of earlier
        // tests first. Removing a file that does not exist is no error.
        std::filesystem::remove(s_Log);
        unsetenv("ZYLDOR_FAKE_REMESHER_MODE");
        m_Job.surface = &m_Cage;
        m_Job.addInFolder = WideFromUtf8(ZYLDOR_FAKE_REMESHERS);
        m_Job.progress = &m_Progress;
        m_Job.targetFaceCount = 100;
    }
    // Without an evaluator the job runs without the fit to the scan. The job keeps the addresses
    // of the mesh and of the evaluator's tree, so both must outlive the run.
    void UseScan(cMesh& mesh, cPointEvaluator* evaluator)
    {
        m_Job.mesh = &mesh;
        m_Job.evaluator = evaluator ? &evaluator->GetTree() : nullptr;
        m_Job.fitToScan = evaluator != nullptr;
    }
    // Runs one driver on m_Job and returns its status. The symmetry goes to the quad remesher
    // only. The checks after the run hold for failed and cancelled runs as well: no file may be
    // left, and each progress bracket opened must be closed. They do not stop the test, so the
    // caller can still compare the status.
    std::int32_t RunDriver(eDriver driver, std::uint32_t symmetry = 0)
    {
        std::wstring input;
        const std::int32_t status = driver == eDriver::InstantMeshes
                                        ? RunAutoFreeformInstantMeshes(m_Job, input, 1000.0f)
                                        : RunAutoFreeformQuadRemesher(m_Job, symmetry, 1000.0f);
        EXPECT_TRUE(std::filesystem::is_empty(s_Temp)) << "a run left files behind";
        EXPECT_EQ(m_Progress.begun, m_Progress.ended);
        return status;
    }
    // Splits at line feeds only, so lines that come from a settings file keep their carriage
    // return.
    static std::vector<std::string> LogLines()
    {
        std::istringstream in(ReadBytes(WideFromUtf8(s_Log.c_str())));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static inline std::filesystem::path s_Temp;
    static inline std::string s_Log;
    static inline std::string s_PreviousTemp;
    // GoogleTest builds a new fixture for each test, so these three start afresh, while the static
    // paths last for the suite. The job holds the addresses of the other two; assigning a new
    // value to m_Progress therefore leaves its pointer good.
    ZD_SubDSurface m_Cage;
    cRecordingProgress m_Progress;
    stAutoFreeformJob m_Job;
};

// The dome of 200 k triangles and its search tree, made once for the suite.
struct stDome
{
    cMesh mesh;
    cPointEvaluator evaluator{cPointEvaluator::GetPropertyName(), nullptr};
    double diagonal = 0;
    stDome()
    {
        // 200 x 500 x 2 - 500 = 199500 triangles over 100001 vertices.
        BuildHemisphereScan(mesh, 200, 500, 50.0);
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
        diagonal = 2.0 * mesh.GetBoundingBox().GetHalfDiagonal();
    }
};
// Built at the first call and kept until the process ends, so the tests for both drivers share one
// mesh and one tree, and a change one makes would reach the other.
stDome& Dome()
{
    static stDome dome;
    return dome;
}

// Adds the driver as a parameter to the common fixture, so each test written on it runs once for
// each driver.
class AutoFreeformOnTheDome : public AutoFreeformDrivers, public ::testing::WithParamInterface<eDriver>
{
};
} // namespace

TEST_P(AutoFreeformOnTheDome, CageLimitPointsLieOnTheScan)
{
    stDome& dome = Dome();
    UseScan(dome.mesh, &dome.evaluator);
    // The quad remesher's fake lays 20 x 20 = 400 quads for this, the other one, asked for 100,
    // lays 10 x 10. The lower bounds below, 360 and 90, leave a tenth of that to spare.
    m_Job.targetFaceCount = 400;
    ASSERT_EQ(RunDriver(GetParam()), autofreeform::Success);
    // instant meshes is asked for a quarter of the faces ("-f").
    EXPECT_GE(m_Cage.GetFaces().GetCount(), GetParam() == eDriver::InstantMeshes ? 90u : 360u);
    double largest = 0;
    for (cSubDVertex& v : m_Cage.GetVertices())
    {
        // Measured at the limit point, as it is the smooth surface and not its control points that
        // has to lie on the scan.
        const stClosestPoint nearest = dome.evaluator.FindClosest(v.GetLimitPoint()->GetPosition());
        ASSERT_NE(nearest.triangle, nullptr);
        largest = std::max(largest, std::fabs(nearest.distance));
    }
    // The fit's own bar: the unfitted cage of these fakes already stays within a hundredth of the
    // diagonal (about 0.5 %), the fitted one lies ten times closer.
    EXPECT_LT(largest, 0.01 * dome.diagonal);
    // The dome fills a box of 100 x 100 x 50, whose diagonal is 150, so the largest distance
    // allowed is 0.15.
    EXPECT_LT(largest, 0.001 * dome.diagonal);
    for (const wchar_t* message : {L"Preparing...", L"Optimizing...", L"Finalizing..."})
        EXPECT_TRUE(m_Progress.HasMessage(message)) << message;
    // A run must leave the vertices' own numbers as they were, all the more as this mesh is
    // shared. Steps of 997 sample 101 of the vertices.
    for (unsigned i = 0; i < dome.mesh.GetVertexCount(); i += 997)
        ASSERT_EQ(dome.mesh.GetVertex(i)->index, i);
}

INSTANTIATE_TEST_SUITE_P(Drivers, AutoFreeformOnTheDome,
                         ::testing::Values(eDriver::InstantMeshes, eDriver::QuadRemesher),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_F(AutoFreeformDrivers, InstantMeshesCommandLine)
{
    cMesh dome;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    // The count passed on is a quarter, rounded down: 1000 gives 250, 7 gives 1 and 3 gives 0.
    const struct
    {
        std::int32_t faces;
        const char* quarter;
        bool selected;
    } cases[] = {{1000, "250", false}, {7, "1", false}, {3, "0", true}};
    for (const auto& c : cases)
    {
        // Log and progress are compared as a whole below, so nothing of the previous case may
        // remain in them.
        std::filesystem::remove(s_Log);
        m_Progress = cRecordingProgress();
        UseScan(dome, nullptr);
        m_Job.targetFaceCount = c.faces;
        // The dome has 8 x 16 x 2 - 16 = 240 triangles, added from the pole downwards, so the last
        // 32 are the two of each segment at the equator.
        m_Job.selectedOnly = c.selected;
        // Selected: the whole dome but its equator ring, whose border is the selection's.
        for (unsigned i = 0; i < dome.GetTriangleCount(); ++i)
            i < dome.GetTriangleCount() - 32 ? dome.GetTriangle(i)->Select() : dome.GetTriangle(i)->Deselect();
        ASSERT_EQ(RunDriver(eDriver::InstantMeshes), autofreeform::Success);
        const std::vector<std::string> argv = LogLines();
        // The program's own name and twelve arguments. The fixed size also makes the indexing
        // below valid.
        ASSERT_EQ(argv.size(), 13u);
        EXPECT_EQ(argv[0], std::string(ZYLDOR_FAKE_REMESHERS) + "instantmeshes.exe");
        // The run picks its folder itself, so the test takes it from the result's path and then
        // requires the input to lie in the same one.
        const std::string folder = argv[2].substr(0, argv[2].rfind('/') + 1);
        EXPECT_EQ(argv[2], folder + "hvn_im_result.obj");
        const std::vector<std::string> options = {"-o", argv[2],   "-t", std::to_string(ProcessorCount),
                                                  "-r", "4",       "-p", "4",
                                                  "-f", c.quarter, "-b", folder + "hvn_im_input_0.ply"};
        EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()), options);
        // Without the fit: no "Finalizing..." and the position goes 20, 40, 80, 90.
        EXPECT_EQ(m_Progress.positions, (std::vector<double>{20, 40, 80, 90}));
        EXPECT_FALSE(m_Progress.HasMessage(L"Finalizing..."));
    }
}

TEST_F(AutoFreeformDrivers, InstantMeshesCageBorderSnapsToTheSelectionBorder)
{
    // Everything but the equator ring selected: the selection's border is the ring above it, at
    // 50 sin(78.75 deg) = 49.04 from the axis, and the border of the cage (a square inside it at
    // first) is pulled out onto the border's open edges.
    cMesh dome;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    for (unsigned i = 0; i + 32 < dome.GetTriangleCount(); ++i)
        dome.GetTriangle(i)->Select();
    cPointEvaluator evaluator(cPointEvaluator::GetPropertyName(), nullptr);
    evaluator.Evaluate(dome, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
    UseScan(dome, &evaluator);
    m_Job.selectedOnly = true;
    // A quarter of it is 100, for which the fake lays a grid of 10 x 10 quads.
    m_Job.targetFaceCount = 400;
    ASSERT_EQ(RunDriver(eDriver::InstantMeshes), autofreeform::Success);
    unsigned border = 0;
    for (cSubDVertex& v : m_Cage.GetVertices())
    {
        if (!v.IsBoundaryVertex())
            continue;
        ++border;
        const tVertex<float>& limit = *v.GetLimitPoint();
        // The border ring is a polygon of 16 sides: its corners are 49.04 from the axis and the
        // middles of its sides 49.04 cos(11.25 deg) = 48.10. A point anywhere on those edges falls
        // within the 48.0 to 49.2 allowed here.
        EXPECT_NEAR(std::hypot(limit.x, limit.y), 48.6, 0.6);
    }
    // A grid of 10 x 10 quads has 4 x 10 vertices on its border, and the snap must neither add nor
    // lose one.
    EXPECT_EQ(border, 40u);
}

TEST_F(AutoFreeformDrivers, QuadRemesherSettingsReachTheRemesher)
{
    cMesh dome;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    UseScan(dome, nullptr);
    m_Job.targetFaceCount = 64;
    // The symmetry 5 has to show up as SymAxis=XZ in the settings compared below.
    ASSERT_EQ(RunDriver(eDriver::QuadRemesher, 5), autofreeform::Success);
    // 64 is a square number, so the fake's grid of 8 x 8 meets the wanted count exactly.
    EXPECT_EQ(m_Cage.GetFaces().GetCount(), 64u);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(ZYLDOR_FAKE_REMESHERS) + "xremesh.exe");
    EXPECT_EQ(lines[1], "-s");
    const std::string& settings = lines[2];
    const std::size_t slash = settings.rfind('/');
    const std::string T = settings.substr(0, slash + 1);
    // 12 is the length of "qr_settings_"; the 32 characters after it differ from run to run. They
    // are read from the settings file's name, and the input and result names must then carry the
    // same ones.
    const std::string G = settings.substr(slash + 1 + 12, 32);
    EXPECT_EQ(settings.substr(slash + 1), "qr_settings_" + G + ".txt");
    EXPECT_EQ(G.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string expected = "HostApp=ZD\r\nFileIn=\"" + T + "qr_input_" + G + ".exm\"\r\nFileOut=\"" + T +
                                 "qr_result_" + G + ".exm\"\r\nProgressFile=\"" + T +
                                 "qr_progress.txt\"\r\nTargetQuadCount=64\r\nExactQuadCount=0\r\n"
                                 "CurvatureAdaptivness=50.0\r\nUseVertexColorMap=0\r\nUseMaterialIds=0\r\n"
                                 "UseHardEdgeFlags=0\r\nAutoDetectHardEdges=1\r\nUsePolygonGroups=0\r\n"
                                 "UseIndexedNormals=0\r\nSymAxis=XZ\r\n";
    // The fake appends the settings after its arguments, so the log must end with them. Raw bytes
    // are compared to have the line ends checked too.
    const std::string log = ReadBytes(WideFromUtf8(s_Log.c_str()));
    EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
    EXPECT_NE(m_Job.diagnosticDate.wYear, 0);
}

// With a symmetry axis the fit to the scan takes the remesher's own points as the targets (a
// snap would break the mirror): the cage comes out the same whatever scan its points would have
// been snapped to, while without symmetry a scan lifted by 3 lifts the cage's limit points.
TEST_F(AutoFreeformDrivers, QuadRemesherWithSymmetryFitsTheCageWithoutSnappingItToTheScan)
{
    cMesh dome, lifted;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    BuildHemisphereScan(lifted, 8, 16, 50.0);
    tMatrix34d up;
    up.SetTranslation(tVector3d(0, 0, 3));
    // The box is computed again because the vertices have moved, and before the search tree is
    // made from this mesh.
    lifted.TransformVertices(up);
    lifted.ComputeBoundingBox();
    std::vector<std::unique_ptr<cPointEvaluator>> evaluators;
    for (cMesh* scan : {&dome, &lifted})
    {
        evaluators.push_back(std::make_unique<cPointEvaluator>(cPointEvaluator::GetPropertyName(), nullptr));
        evaluators.back()->Evaluate(*scan, cPointEvaluator::DefaultCellSize, false,
                                    cPointEvaluator::DefaultMaximumDepth);
        evaluators.back()->GetTree().SwapFlag(true);
    }
    m_Job.targetFaceCount = 64;
    // The remesher gets the same dome each time and only the evaluator differs, so a difference
    // between two cages can come only from the fit. The job is pointed back at m_Cage before the
    // local cage goes away, and the points are copied out for the same reason.
    const auto limitPoints = [&](std::uint32_t symmetry, cPointEvaluator& evaluator) {
        ZD_SubDSurface cage;
        m_Job.surface = &cage;
        UseScan(dome, &evaluator);
        EXPECT_EQ(RunDriver(eDriver::QuadRemesher, symmetry), autofreeform::Success);
        m_Job.surface = &m_Cage;
        std::vector<tVector3f> points;
        for (cSubDVertex& v : cage.GetVertices())
            points.push_back(v.GetLimitPoint()->GetPosition());
        return points;
    };
    const auto largestGap = [](const std::vector<tVector3f>& a, const std::vector<tVector3f>& b) {
        EXPECT_EQ(a.size(), b.size());
        double gap = 0;
        // A difference in size is reported above but does not end the lambda, so the loop keeps to
        // the shorter list.
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            gap = std::max(gap, double((a[i] - b[i]).Length()));
        return gap;
    };
    const std::vector<tVector3f> mirrored = limitPoints(5, *evaluators[0]);
    ASSERT_FALSE(mirrored.empty());
    // Exactly zero, not nearly: with symmetry the scan to fit to must have no influence on the
    // result at all.
    EXPECT_EQ(largestGap(mirrored, limitPoints(5, *evaluators[1])), 0.0);
    // Near the pole a lift by 3 moves the nearest scan point by about 3. As the largest gap is
    // taken, a single such vertex is enough to pass 1.0.
    EXPECT_GT(largestGap(limitPoints(0, *evaluators[0]), limitPoints(0, *evaluators[1])), 1.0);
}

TEST_F(AutoFreeformDrivers, QuadRemesherProgressIsShown)
{
    cMesh dome;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    UseScan(dome, nullptr);
    // In this mode the fake leaves 0.8 in its progress file for 1.2 seconds.
    setenv("ZYLDOR_FAKE_REMESHER_MODE", "slow", 1);
    ASSERT_EQ(RunDriver(eDriver::QuadRemesher), autofreeform::Success);
    EXPECT_TRUE(m_Progress.HasMessage(L"Still extracting and there is more to do ..."));
    EXPECT_TRUE(m_Progress.HasMessage(L"Nearly made your incredible surfaces ..."));
    // The file's 0.8 is shown as 80. It is searched for instead of comparing the whole list, since
    // how often a position is set during the wait depends on timing.
    EXPECT_NE(std::find(m_Progress.positions.begin(), m_Progress.positions.end(), 80.0), m_Progress.positions.end());
}

// How runs that go wrong end: the status, with the cage left alone before any result was read.
TEST_F(AutoFreeformDrivers, StatusTable)
{
    cMesh dome;
    BuildHemisphereScan(dome, 8, 16, 50.0);
    // A null program means the fake from the add-in folder, and a cancelAfterPolls of 0 means that
    // the run is never cancelled.
    const struct
    {
        const char* name;
        eDriver driver;
        const char* mode;
        const wchar_t* program;
        std::int32_t status;
        unsigned cancelAfterPolls;
    } cases[] = {
        {"missing program", eDriver::InstantMeshes, "", L"/no/such/instantmeshes", autofreeform::RemesherNotStarted, 0},
        {"missing program", eDriver::QuadRemesher, "", L"/no/such/xremesh", autofreeform::RemesherNotStarted, 0},
        {"no result written", eDriver::QuadRemesher, "noresult", nullptr, autofreeform::NoResultFile, 0},
        {"result without its chunk", eDriver::QuadRemesher, "nochunk", nullptr, autofreeform::ResultNotRead, 0},
        {"size larger than its count", eDriver::QuadRemesher, "oversize", nullptr, autofreeform::ResultNotRead, 0},
        {"triangles only", eDriver::InstantMeshes, "triangles", nullptr, autofreeform::ResultNotRead, 0},
        {"triangles only", eDriver::QuadRemesher, "triangles", nullptr, autofreeform::ResultNotRead, 0},
        {"NaN coordinate", eDriver::QuadRemesher, "nan", nullptr, autofreeform::ResultNotRead, 0},
        {"nothing left after the two-edge dissolve", eDriver::InstantMeshes, "pillow", nullptr,
         autofreeform::ResultNotRead, 0},
        {"nothing left after the two-edge dissolve", eDriver::QuadRemesher, "pillow", nullptr,
         autofreeform::ResultNotRead, 0},
        {"non-zero exit", eDriver::InstantMeshes, "fail", nullptr, autofreeform::RemesherFailed, 0},
        {"non-zero exit", eDriver::QuadRemesher, "fail", nullptr, autofreeform::RemesherFailed, 0},
        {"never ends", eDriver::InstantMeshes, "hang", nullptr, autofreeform::RemesherTimedOut, 0},
        {"cancelled", eDriver::QuadRemesher, "hang", nullptr, autofreeform::Cancelled, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(Name(c.driver)) + ": " + c.name);
        m_Cage.Reset();
        // One known quad far from anything the fakes produce: finding just one face afterwards
        // shows that the run did not replace the cage.
        m_Cage.AddQuad(tVertex<float>(9, 9, 9), tVertex<float>(9, 8, 9), tVertex<float>(8, 8, 9),
                       tVertex<float>(8, 9, 9), 0.0f);
        // The new object also takes the poll count and the limit back to 0, so the row's own limit
        // has to be set after it.
        m_Progress = cRecordingProgress();
        m_Progress.cancelAfterPolls = c.cancelAfterPolls;
        // The job is shared by all rows; text left from the previous one would satisfy the
        // searches below.
        m_Job.diagnosticText.clear();
        UseScan(dome, nullptr);
        m_Job.remesherProgram = c.program ? c.program : L"";
        // The hanging fake ends by this limit in one row and by the cancel in the other. For the
        // latter the fifth poll has to come before the half second is over, or the status would be
        // the time-out.
        m_Job.remesherTimeLimit = 500ms;
        // An empty value counts as no mode, so the fake would remesh normally.
        setenv("ZYLDOR_FAKE_REMESHER_MODE", c.mode, 1);
        EXPECT_EQ(RunDriver(c.driver), c.status);
        // A result that turns out to be unusable may already have changed the cage, so those rows
        // are left out.
        if (c.status != autofreeform::ResultNotRead)
        {
            EXPECT_EQ(m_Cage.GetFaces().GetCount(), 1u);
        }
        if (c.status != autofreeform::ResultNotRead)
        {
            EXPECT_NE(m_Job.diagnosticText.find(L"command:"), std::wstring::npos);
        }
        // When the program cannot be started, the system's own reason must reach the diagnostic
        // text along with the command.
        if (c.status == autofreeform::RemesherNotStarted)
        {
            EXPECT_NE(m_Job.diagnosticText.find(L"No such file or directory"), std::wstring::npos)
                << Utf8FromWide(m_Job.diagnosticText.c_str());
        }
    }
}
