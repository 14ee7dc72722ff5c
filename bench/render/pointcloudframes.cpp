// Frames per second of a 10 M point scan at 800 x 600 under the machine's OpenGL (llvmpipe here),
// drawn by the scene-object draw routines: a frame is clear, draw, finish. Whole: the cloud's own
// buffer; coarse: the tree's overview; level: one display level (chunk of 2.5 M points) a frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <random>

#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/headlesssurface.h"
#include "render/cheadlessglrenderer.h"
#include "render/cheadlesswindow.h"
#include "render/scene/glscenelights.h"
#include "render/scene/sceneobjectdraw.h"
#include "scene/cbase3dscene.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kPoints = 10000000;
// Handed to the cloud object as its points per level; it goes into kPoints four times.
constexpr std::uint64_t kLevelPoints = 2500000;

// One context and one scan for the whole run: points on a wavy sheet, coloured by height.
struct stBench
{
    stBench() : window(kWidth, kHeight), scene(nullptr)
    {
        HWND handle = window.GetHandle();
        if (!handle || renderer.CreateContext(&handle) != 0)
            return;
        auto* cloud = new cVectorPointCloud();
        cloud->Reserve(kPoints);
        // A fixed seed, so each run draws the same scan.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            const float x = unit(random) * 2000.0f, y = unit(random) * 1500.0f;
            const float z = 40.0f * std::sin(x / 150.0f) * std::cos(y / 120.0f);
            cloud->AddPoint(x, y, z);
            // AddPoint takes only the position, so the colour is written to the element just
            // added, before another point can move the storage.
            tVertex<float>& v = cloud->m_Points.back();
            // z stays within +-40, so red and blue stay within 8 to 248 and fit a byte. An
            // amplitude above 42 would leave that range.
            v.red = std::uint8_t(128 + z * 3);
            v.green = 160;
            v.blue = std::uint8_t(128 - z * 3);
        }
        cloud->InvalidateBoundingBox();
        object = new cVectorPointCloudObject(ProcessorCount, kLevelPoints);
        delete object->SetData(cloud);
        scene.AddObject(object);
        renderer.SetViewport(0, 0, kWidth, kHeight);
        renderer.SetAspectRatio(double(kWidth) / kHeight);
        tMatrix34d rotation;
        renderer.GetStandardViewRotation(rotation, nullptr, 7, true);
        // Fitting needs the object in the scene and the viewport and aspect ratio set, so it
        // follows them.
        renderer.SetViewRotationAndFit(&rotation, &scene, nullptr);
        renderer.SetupProjection(&scene);
        ready = true;
    }
    ~stBench()
    {
        // Null when the context could not be made. Otherwise the GL buffers and the tree go first,
        // while the context still exists to delete them in and before the scene lets go of the
        // object.
        if (object)
        {
            object->GetCloud()->ReleaseGLBuffers();
            object->GetTree().Clear();
        }
        scene.Clear();
        renderer.Release();
    }

    // Members are destroyed in reverse order, so the window outlives the renderer whose context
    // was created on it.
    cHeadlessWindow window;
    cHeadlessGLRenderer renderer;
    cBase3DScene scene;
    cVectorPointCloudObject* object = nullptr;
    bool ready = false;
};

stBench* BenchFor(benchmark::State& state)
{
    if (!headless::IsAvailable())
    {
        state.SkipWithError("no EGL display");
        return nullptr;
    }
    // Built on the first call that finds a display, then shared by all three benchmarks, so
    // buffers made by one are still there for the next.
    static std::unique_ptr<stBench> bench = std::make_unique<stBench>();
    if (!bench->ready)
    {
        state.SkipWithError("no context");
        return nullptr;
    }
    return bench.get();
}

enum class eDraw
{
    Whole,
    Coarse,
    Level
};

void Frame(stBench& bench, eDraw draw, std::uint32_t level)
{
    bench.renderer.ClearFrame(&bench.scene);
    bench.renderer.PushViewTransform();
    switch (draw)
    {
    case eDraw::Whole:
        DrawPointCloudObjectGL(*bench.object, false);
        break;
    case eDraw::Coarse: {
        const cGLStandardLighting lighting(kPointCloudLightDirection);
        // Comes after the standard lighting so that it has the last word on GL_LIGHTING. Both
        // guards live until the closing brace of this case, past the draw.
        const cGLEnableState lit(GL_LIGHTING, false);
        DrawPointCloudCoarseBufferGL(*bench.object);
        break;
    }
    case eDraw::Level:
        DrawPointCloudLevelGL(*bench.object, level);
        break;
    }
    bench.renderer.PopViewTransform();
    glFinish();
}

void BM_PointCloudFrame(benchmark::State& state, eDraw draw)
{
    stBench* bench = BenchFor(state);
    if (!bench)
        return;
    // The first frame builds the buffers (and the tree for the coarse and level frames).
    Frame(*bench, draw, 0);
    // Read after the untimed frame, because before it the tree may have no chunk buffers yet.
    const std::uint32_t levels = std::uint32_t(bench->object->GetTree().GetChunkVertexBuffers().size());
    std::uint32_t level = 0;
    for (auto _ : state)
    {
        Frame(*bench, draw, level);
        // Four levels are drawn as 0, 1, 2, 3, 0 and so on, which makes the time an average over
        // the chunks. With no levels the test avoids a modulo by zero.
        level = levels ? (level + 1) % levels : 0;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The size of the scan in every mode, not the number of points a coarse or level frame draws.
    state.counters["points"] = kPoints;
}

void BM_WholeCloudFrame(benchmark::State& state) { BM_PointCloudFrame(state, eDraw::Whole); }
void BM_CoarseFrame(benchmark::State& state) { BM_PointCloudFrame(state, eDraw::Coarse); }
void BM_LevelFrame(benchmark::State& state) { BM_PointCloudFrame(state, eDraw::Level); }

} // namespace

BENCHMARK(BM_WholeCloudFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CoarseFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
