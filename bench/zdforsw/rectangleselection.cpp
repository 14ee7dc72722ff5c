// One rectangle drag in Edit Scan Data on scans of 2.5 and 10 M triangles, as a user makes it in the
// host stand-in (the add-in loaded, the scan imported from an STL file, the front view zoomed to
// fit at 800 x 600): a wavy grid of 1 mm cells, the rectangle over a quarter of the view. Beside
// the whole drag (1 and 8 mouse moves) its parts: a repaint of the same view, the triangle-number
// image of the rectangle (and of the whole view), the selection on that image, and the repaint
// that shows the new selection. Sizes can be lowered with ZYLDOR_BENCH_TRIANGLES on a smaller machine (the larger
// case is then four times the smaller).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "bench/gridmesh.h"
#include "pagegeometry/selection/imageselection.h"
#include "platform/host/script/chostsession.h"
#include "platform/wgl/headlesssurface.h"
#include "render/pick/triangleidimage.h"
#include "scene/cmeshobject.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

extern "C" HRESULT DllRegisterServer();

namespace
{

constexpr std::int32_t kLeft = 300, kTop = 200, kRight = 500, kBottom = 400;

std::uint64_t SmallerSize()
{
    const char* text = std::getenv("ZYLDOR_BENCH_TRIANGLES");
    return text ? std::strtoull(text, nullptr, 10) : 2500000;
}

// The wavy grid z = 5 sin(x / 37) cos(y / 23) of about `triangles` triangles in 1 mm cells.
void WriteGrid(std::uint64_t triangles, const std::filesystem::path& path)
{
    const auto cells = unsigned(std::sqrt(double(triangles) / 2.0));
    cMesh mesh;
    BuildGridMesh(
        mesh, cells + 1,
        [](cMesh& m, unsigned i, unsigned j) {
            m.AddVertex(float(i), float(j), float(5.0 * std::sin(i / 37.0) * std::cos(j / 23.0)), false, -1.0f);
        },
        false);
    cSTLFile().ExportSTLFile(&mesh, path.wstring().c_str(), true, nullptr);
}

// The host with the add-in, a part holding the imported grid in the front view, and Edit Scan Data
// open on it in rectangle mode; kept for the whole run of one size.
class cScanSession
{
public:
    explicit cScanSession(std::uint64_t triangles)
    {
        std::filesystem::create_directories(m_Folder);
        ::setenv("XDG_DATA_HOME", (m_Folder / "userdata").c_str(), 1);
        if (!headless::IsAvailable() || DllRegisterServer() != S_OK)
            return;
        WriteGrid(triangles, m_Folder / "grid.stl");
        m_Session = std::make_unique<cHostSession>(m_Log, m_Folder);
        for (const char* line :
             {"load-addin ZDForSW.SwAddin", "new part", "answer-file grid.stl", "answer ok 1020=0 1036=0 1035=0",
              "click Import", "view front", "view zoom-to-fit", "select grid", "click Edit Scan", "page press 1002"})
            if (!Run(line))
                return;
        CComPtr<IDispatch> found;
        m_Session->Application().GetAddInObject(CComBSTR(L"ZDForSW.SwAddin"), &found);
        CComQIPtr<IZDForSW> object(found);
        auto* addin = object ? static_cast<CZDForSW*>(object.p) : nullptr;
        m_Part = m_Session->Application().ActiveDocument();
        CSwDocument* document =
            addin && m_Part ? addin->FindDocument(static_cast<IModelDoc2*>(static_cast<cModelDoc*>(m_Part))) : nullptr;
        m_View = document ? document->GetActiveDocView() : nullptr;
        m_Page = addin ? addin->FindPage<CPMPMeshSelectionPage>() : nullptr;
        m_Mesh = m_Page ? m_Page->GetTargetMesh() : nullptr;
        if (m_View && m_Mesh)
            m_Part->View().Repaint();
    }
    ~cScanSession()
    {
        m_Session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    bool Ready() const { return m_Mesh != nullptr; }
    bool Run(const std::string& line)
    {
        std::string error;
        if (m_Session->RunAction(line, error))
            return true;
        m_Error = line + ": " + error;
        return false;
    }
    const std::string& Error() const { return m_Error; }
    cModelDoc& Part() { return *m_Part; }
    CDocView& View() { return *m_View; }
    CPMPMeshSelectionPage& Page() { return *m_Page; }
    cMeshObject& Mesh() { return *m_Mesh; }

private:
    cScratchRegistry m_Registry;
    const std::filesystem::path m_Folder =
        std::filesystem::temp_directory_path() / ("zyldor_bench_rectangle_" + std::to_string(::getpid()));
    std::ostringstream m_Log;
    std::unique_ptr<cHostSession> m_Session;
    std::string m_Error = "no EGL display, or the add-in did not load";
    cModelDoc* m_Part = nullptr;
    CDocView* m_View = nullptr;
    CPMPMeshSelectionPage* m_Page = nullptr;
    cMeshObject* m_Mesh = nullptr;
};

// The session of the size being measured. It ends before main returns: the add-in's threads and
// handles must not outlive the statics of the stand-ins, which are made after it.
std::unique_ptr<cScanSession> g_Session;
std::uint64_t g_SessionTriangles = 0;

// The session of SmallerSize() x scale triangles.
cScanSession* Session(benchmark::State& state, std::uint64_t scale)
{
    std::unique_ptr<cScanSession>& session = g_Session;
    const std::uint64_t triangles = SmallerSize() * scale;
    if (g_SessionTriangles != triangles)
    {
        session.reset();
        session = std::make_unique<cScanSession>(triangles);
        g_SessionTriangles = triangles;
    }
    if (!session->Ready())
    {
        state.SkipWithError(session->Error().c_str());
        return nullptr;
    }
    state.counters["triangles"] = session->Mesh().GetMesh()->GetTriangleCount();
    return session.get();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every triangle unselected and the view drawn so, as before the first drag (Deselect All also
// marks the image stale).
void DeselectAll(cScanSession& session)
{
    session.Run("page press 1005");
    session.Part().View().Repaint();
}

void BM_Repaint(benchmark::State& state, std::uint64_t scale)
{
    cScanSession* session = Session(state, scale);
    if (!session)
        return;
    for (auto _ : state)
        session->Part().View().Repaint();
}

void BM_RectangleDrag(benchmark::State& state, std::uint64_t scale, int moves)
{
    cScanSession* session = Session(state, scale);
    if (!session)
        return;
    const std::string drag = "drag " + std::to_string(kLeft) + " " + std::to_string(kTop) + " " +
                             std::to_string(kRight) + " " + std::to_string(kBottom) + " " + std::to_string(moves);
    for (auto _ : state)
    {
        DeselectAll(*session);
        const auto start = std::chrono::steady_clock::now();
        if (!session->Run(drag))
            return state.SkipWithError(session->Error().c_str());
        state.SetIterationTime(Seconds(start));
    }
    std::uint64_t selected = 0;
    const cMesh& mesh = *session->Mesh().GetMesh();
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        selected += mesh.GetTriangle(t)->IsSelected();
    state.counters["selected"] = double(selected);
}

// The triangle-number image the button-up reads: of the rectangle, as the drag draws it, or of
// the whole view (as a wand click in Edit Scan Data draws it).
void BM_PickImage(benchmark::State& state, std::uint64_t scale, bool whole)
{
    cScanSession* session = Session(state, scale);
    if (!session)
        return;
    const stPickBox rectangle{kLeft, kTop, kRight, kBottom};
    for (auto _ : state)
        if (!session->Page().RefreshTrianglePickImage(session->View(), whole ? nullptr : &rectangle))
            return state.SkipWithError("no off-screen image");
}

// The pick stage, the growth over triangles smaller than a pixel and the gap closing, on the image.
void BM_SelectOnImage(benchmark::State& state, std::uint64_t scale)
{
    cScanSession* session = Session(state, scale);
    if (!session || !session->Page().RefreshTrianglePickImage(session->View()))
        return;
    cMesh& mesh = *session->Mesh().GetMesh();
    const cLockedPickImage locked(session->View().GetImage());
    const stSelectionView where{session->Page().GetObjectPlacement(), session->View().GetTransformation(),
                                locked.Pixels()};
    for (auto _ : state)
    {
        state.PauseTiming();
        for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
            mesh.GetTriangle(t)->Deselect();
        state.ResumeTiming();
        benchmark::DoNotOptimize(SelectInRectangle(mesh, {kLeft, kTop}, {kRight, kBottom}, true, false, where));
    }
}

// The repaint after the selection changed: the mesh's display buffers are rebuilt with it.
void BM_RepaintAfterSelection(benchmark::State& state, std::uint64_t scale)
{
    cScanSession* session = Session(state, scale);
    if (!session)
        return;
    for (auto _ : state)
    {
        session->Mesh().InvalidateStatus();
        session->Part().View().Repaint();
    }
}

// Size by size, so that each scan is written and imported once.
const bool kRegistered = [] {
    for (std::uint64_t scale : {1, 4})
    {
        char x[32];
        std::snprintf(x, sizeof(x), "/%.1fM", double(SmallerSize() * scale) * 1e-6);
        const auto timed = [](benchmark::internal::Benchmark* b) {
            return b->Unit(benchmark::kMillisecond)->Iterations(3);
        };
        timed(benchmark::RegisterBenchmark((std::string("BM_Repaint") + x).c_str(), BM_Repaint, scale))->UseRealTime();
        for (int moves : {1, 8})
            timed(benchmark::RegisterBenchmark(
                      (std::string("BM_RectangleDrag") + x + "/moves:" + std::to_string(moves)).c_str(),
                      BM_RectangleDrag, scale, moves))
                ->UseManualTime();
        for (bool whole : {false, true})
            timed(benchmark::RegisterBenchmark(
                      (std::string("BM_PickImage") + x + (whole ? "/whole" : "/rectangle")).c_str(), BM_PickImage,
                      scale, whole))
                ->UseRealTime();
        timed(benchmark::RegisterBenchmark((std::string("BM_SelectOnImage") + x).c_str(), BM_SelectOnImage, scale))
            ->UseRealTime();
        timed(benchmark::RegisterBenchmark((std::string("BM_RepaintAfterSelection") + x).c_str(),
                                           BM_RepaintAfterSelection, scale))
            ->UseRealTime();
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_Session.reset();
    benchmark::Shutdown();
    return 0;
}
