// The view object's passes in the host's frame at 1280 x 720 under the machine's OpenGL
// (llvmpipe here), with the add-in loaded in the host stand-in as a user runs it:
// - a frame (scene, main and final pass, the main pass storing the frame) with a page working on
//   a 10 M-triangle scan and two 5 M-triangle scans dimmed, the view still and while it moves;
// - a 50 M-point cloud from the middle-button release to full detail: the coarse frame, then one
//   display level per frame until every level is drawn (the refresh thread's pause of about
//   10 to 25 ms between frames comes on top in the product).
// Sizes can be lowered with ZYLDOR_BENCH_TRIANGLES and ZYLDOR_BENCH_POINTS on a smaller machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "platform/host/application/csldworks.h"
#include "platform/wgl/headlesssurface.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

extern "C" HRESULT DllRegisterServer();

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::uint64_t SizeFromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : fallback;
}

// A wavy height field of about `triangles` triangles over [x0, x0 + 100] x [0, 100] (mm).
cMeshObject* MakeScan(std::uint64_t triangles, float x0, const wchar_t* title)
{
    const auto n = static_cast<unsigned>(std::sqrt(double(triangles) / 2.0));
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    BuildGridMesh(mesh, n + 1, [&](cMesh& m, unsigned i, unsigned j) {
        const float x = 100.0f * float(i) / float(n), y = 100.0f * float(j) / float(n);
        m.AddVertex(x0 + x, y, 3.0f * std::sin(x / 9.0f) * std::cos(y / 7.0f), false, -1.0f);
    });
    object->SetTitle(title);
    return object;
}

cVectorPointCloudObject* MakeCloud(std::uint64_t points)
{
    auto* cloud = new cVectorPointCloud();
    cloud->Reserve(std::uint32_t(points));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::uint64_t i = 0; i < points; ++i)
    {
        const float x = unit(random) * 300.0f, y = unit(random) * 200.0f;
        cloud->AddPoint(x, y, 8.0f * std::sin(x / 30.0f) * std::cos(y / 25.0f));
    }
    cloud->InvalidateBoundingBox();
    auto* object = new cVectorPointCloudObject(ProcessorCount, 2500000);
    delete object->SetData(cloud);
    object->SetTitle(L"Cloud");
    return object;
}

// The page the user works in: active, on the first scan.
class cWorkingPage : public IZDPage
{
public:
    bool IsActive() override { return target != nullptr; }
    cMeshObject* GetTargetMesh() override { return target; }
    cMeshObject* target = nullptr;
};

// The host with the add-in connected and one part open in a view of the benchmark's size.
struct stSession
{
    stSession()
    {
        // The image files the add-in writes at connection stay out of the user's own folder.
        std::filesystem::create_directories(userData);
        ::setenv("XDG_DATA_HOME", userData.c_str(), 1);
        if (!headless::IsAvailable() || DllRegisterServer() != S_OK)
            return;
        app = new cSldWorks;
        std::string error;
        if (!app->LoadAddIn(CLSID_ZDForSW, error))
            return;
        CComPtr<IDispatch> found;
        app->GetAddInObject(CComBSTR(L"ZDForSW.SwAddin"), &found);
        CComQIPtr<IZDForSW> object(found);
        addin = object ? static_cast<CZDForSW*>(object.p) : nullptr;
        part = app->NewDocument(L"", error);
        document = addin && part ? addin->FindDocument(static_cast<IModelDoc2*>(part)) : nullptr;
        view = document ? document->GetActiveDocView() : nullptr;
        if (!view)
            return;
        part->View().SetSize(kWidth, kHeight);
        addin->GetMouseListeners().push_back(&page);
    }
    ~stSession()
    {
        if (addin)
            addin->GetMouseListeners().resize(CZDForSW::kPageCount);
        if (app)
            app->Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(userData, ignored);
    }
    void Show(const std::array<double, 6>& box)
    {
        part->View().ShowNamedView(L"*Isometric");
        part->View().ZoomToFit(box);
    }

    cScratchRegistry registry;
    const std::filesystem::path userData =
        std::filesystem::temp_directory_path() / ("zyldor_bench_userdata_" + std::to_string(::getpid()));
    CComPtr<cSldWorks> app;
    CZDForSW* addin = nullptr;
    cModelDoc* part = nullptr;
    CSwDocument* document = nullptr;
    CDocView* view = nullptr;
    cWorkingPage page;
};

void BM_ViewPassesWithDimmedScans(benchmark::State& state)
{
    stSession session;
    if (!session.view)
        return state.SkipWithError("no EGL display or the add-in did not load");
    const std::uint64_t triangles = SizeFromEnvironment("ZYLDOR_BENCH_TRIANGLES", 10000000);
    cScene& scene = session.document->GetScene();
    cMeshObject* working = MakeScan(triangles, 0.0f, L"Working");
    for (cMeshObject* mesh :
         {working, MakeScan(triangles / 2, 110.0f, L"Dimmed 1"), MakeScan(triangles / 2, 220.0f, L"Dimmed 2")})
    {
        scene.AddObject(mesh);
        scene.ApplySceneDrawOptions(mesh);
    }
    session.page.target = working;
    session.Show({0, 0, -5, 320, 100, 5});
    const bool moving = state.range(0) != 0;
    session.addin->SetMouseEventHandled(moving);
    session.part->View().Repaint();
    for (auto _ : state)
    {
        session.addin->SetMouseEventHandled(moving);
        session.part->View().Repaint();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(2 * triangles);
    session.page.target = nullptr;
}
BENCHMARK(BM_ViewPassesWithDimmedScans)
    ->ArgName("moving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_CloudFromReleaseToFullDetail(benchmark::State& state)
{
    stSession session;
    if (!session.view)
        return state.SkipWithError("no EGL display or the add-in did not load");
    const std::uint64_t points = SizeFromEnvironment("ZYLDOR_BENCH_POINTS", 50000000);
    cVectorPointCloudObject* cloud = MakeCloud(points);
    session.document->GetScene().AddObject(cloud);
    session.Show({0, 0, -8, 300, 200, 8});
    session.document->UpdatePointCloudOctrees();
    session.part->View().Repaint(); // buffers made
    double frames = 0;
    for (auto _ : state)
    {
        session.addin->RequestActiveViewRefresh();
        session.addin->GetRefreshThread()->SetPending(false);
        do
        {
            session.part->View().Repaint();
            ++frames;
        } while (session.view->GetCloudLevelsLeft() >= 0);
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["points"] = double(points);
    // The pixels the cloud covers in the last frame, so that a frame drawing nothing shows.
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    session.part->View().ReadFramePixels(rgba, width, height);
    double covered = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        covered += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2];
    state.counters["pixels"] = covered;
}
BENCHMARK(BM_CloudFromReleaseToFullDetail)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
