// Uploading the display buffers of a 20 M point scan into a headless OpenGL context (Mesa): the
// cloud's own buffers (all 48-byte records plus the visible indices) and the tree's overview and
// chunk buffers (chunks of 10 M points), first creation and the in-place refill.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "platform/wgl/headlesssurface.h"
#include "render/cglbufferuploader.h"
#include "render/glextensions.h"

namespace
{

constexpr std::uint32_t kPoints = 20000000;

// ready turns true only at the end of the constructor, so a failure at any step returns early and
// leaves it false. The benchmarks test that flag before they touch OpenGL.
struct stContext
{
    stContext()
    {
        if (!headless::IsAvailable())
            return;
        dc = headless::CreateSurfaceDC(16, 16);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        // The pixel format has to be set on the device context before wglCreateContext, which
        // builds its context for that format.
        if (!dc || !SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd))
            return;
        context = wglCreateContext(dc);
        if (!context || !wglMakeCurrent(dc, context))
            return;
        // WGL looks up extension functions through the current context, so this must follow
        // wglMakeCurrent.
        LoadGLExtensions();
        InstallGLBufferUploader();
        ready = true;
    }
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool ready = false;
};

// The context is created on the first call and stays current on the thread that made that call.
stContext& Context()
{
    static stContext context;
    return context;
}

// Both benchmarks share this one cloud, built on first use, so neither may leave changes in it
// that the other would notice.
cVectorPointCloud& RoomScan()
{
    static std::unique_ptr<cVectorPointCloud> cloud = [] {
        auto c = std::make_unique<cVectorPointCloud>(kPoints, false, false);
        std::mt19937 random(20);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float size[3] = {10.0f, 8.0f, 3.0f};
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            // The face number picks an axis and one of its two walls: face 3 gives axis 1 and is
            // odd, so y becomes 8; face 4 gives axis 2 and is even, so z becomes 0. The other two
            // coordinates stay random.
            const unsigned face = random() % 6, axis = face / 2;
            float p[3] = {unit(random) * size[0], unit(random) * size[1], unit(random) * size[2]};
            p[axis] = face % 2 ? size[axis] : 0.0f;
            c->AddPoint(p[0], p[1], p[2]);
            // Hides 2 000 000 of the 20 000 000 points, so the visible indices are not simply a
            // run from 0 to the last point.
            if (i % 10 == 0)
                c->m_Points.back().SetVisible(false);
        }
        return c;
    }();
    return *cloud;
}

void BM_CloudBufferUpload(benchmark::State& state)
{
    if (!Context().ready)
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    cVectorPointCloud& cloud = RoomScan();
    bool made = false;
    for (auto _ : state)
        made = cloud.EnsureGLBuffers(true);
    state.counters["uploaded"] = made;
    state.counters["indices"] = cloud.m_nIndexCount;
    // Runs after the timed loop, so the release is not measured and the shared cloud does not hold
    // its buffers into the next benchmark.
    cloud.ReleaseGLBuffers();
}
BENCHMARK(BM_CloudBufferUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TreeBufferUpload(benchmark::State& state)
{
    if (!Context().ready)
    {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    cVectorPointCloud& cloud = RoomScan();
    cPointCloudTree tree;
    // The tree is built before the loop, which leaves only the buffer work in the measured time.
    tree.Build(cloud);
    for (auto _ : state)
    {
        // Without this call a later pass could find its buffers up to date and have nothing to
        // upload.
        tree.InvalidateBuffers();
        tree.UpdateGLBuffers();
    }
    state.counters["overview"] = tree.GetOverviewPointCount();
    state.counters["chunks"] = double(tree.GetChunkVertexBuffers().size());
    tree.Clear();
}
BENCHMARK(BM_TreeBufferUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
