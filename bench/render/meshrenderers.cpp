// Frames per second of the two mesh renderers under the machine's OpenGL (llvmpipe here): a frame
// is clear, draw the mesh smooth-shaded and lit, finish. Also the vertex-buffer rebuild of a mesh.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <climits>
#include <map>
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/headlesssurface.h"
#include "render/cheadlessglrenderer.h"
#include "render/cheadlesswindow.h"
#include "render/chwmeshrenderer.h"
#include "render/cmeshglrenderer.h"
#include "render/glstateguards.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "tests/render/testmeshes.h"

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// One context and one scene per mesh size, kept for the whole run.
struct stBench
{
    // Each early return leaves ready false, and GetBench turns that into a null pointer. The
    // destructor still runs for such a half-built bench.
    explicit stBench(unsigned millions) : window(kWidth, kHeight), scene(nullptr)
    {
        HWND handle = window.GetHandle();
        if (!handle || renderer.CreateContext(&handle) != 0)
            return;
        // About millions x 10^6 triangles: 2 x segments x (rings - 1).
        const unsigned segments = millions == 1 ? 1000 : 3163;
        object = new cMeshObject(ProcessorCount);
        // With 1 this is 1000 segments and 500 rings, 2 x 1000 x 499 = 998 000 triangles. Every
        // other value takes 3163 and 1581, 2 x 3163 x 1580 = 9 995 080. The mesh is released to
        // the object, and the pointer SetData hands back is deleted here.
        delete object->SetData(MakeSphere(segments, segments / 2).release());
        scene.AddObject(object);
        renderer.SetViewport(0, 0, kWidth, kHeight);
        renderer.SetAspectRatio(double(kWidth) / kHeight);
        tMatrix34d rotation;
        renderer.GetStandardViewRotation(rotation, nullptr, 7, true);
        renderer.SetViewRotationAndFit(&rotation, &scene, nullptr);
        renderer.SetupProjection(&scene);
        glMatrixMode(GL_MODELVIEW);
        // OpenGL transforms a light's position by the modelview matrix current when it is set. The
        // half turn about y is therefore in place only around UpdateLighting, and the pop keeps it
        // out of the frames.
        glPushMatrix();
        glLoadIdentity();
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        renderer.UpdateLighting(&scene);
        glPopMatrix();
        object->UpdateStatus();
        ready = true;
    }
    ~stBench()
    {
        // This body runs before the members are destroyed, so the scene is emptied first, then the
        // renderer released, while the window still exists.
        scene.Clear();
        renderer.Release();
    }

    // Declared first so that it is built before the renderer and destroyed after it: the context
    // is created on this window's handle.
    cHeadlessWindow window;
    cHeadlessGLRenderer renderer;
    cBase3DScene scene;
    cMeshObject* object = nullptr;
    bool ready = false;
};

// The pointer holds only until another size is asked for. A bench that failed stays in the map, so
// the same size is not tried again and gives null each time.
stBench* GetBench(unsigned millions)
{
    static std::map<unsigned, std::unique_ptr<stBench>> benches;
    auto it = benches.find(millions);
    if (it == benches.end())
    {
        benches.clear(); // one big mesh at a time
        it = benches.emplace(millions, std::make_unique<stBench>(millions)).first;
    }
    return it->second->ready ? it->second.get() : nullptr;
}

// The bench of the state's size; null (and the benchmark skipped) without a display or a context.
stBench* BenchFor(benchmark::State& state)
{
    if (!headless::IsAvailable())
    {
        state.SkipWithError("no EGL display");
        return nullptr;
    }
    stBench* bench = GetBench(unsigned(state.range(0)));
    if (!bench)
        state.SkipWithError("no context");
    return bench;
}

void DrawHardware(cMeshObject& object)
{
    // Fetched through the object on each call, so buffers built by one frame serve the next.
    cHWMeshRenderer* hw = cHWMeshRenderer::GetFor(&object);
    if (!hw->Prepare())
        return;
    const cDrawOptions& options = *object.GetDrawOptions();
    // A named local, so that it lives until the draw call has returned; an unnamed temporary would
    // be gone at the end of this statement.
    cGLEnableState lighting(GL_LIGHTING, true);
    glShadeModel(GL_SMOOTH);
    hw->DrawListsColoured(&options.GetFrontColor()->r, &options.GetSelectionColor()->r, nullptr, nullptr, nullptr);
}

void Frame(stBench& bench, bool hardware)
{
    bench.renderer.ClearFrame(&bench.scene);
    bench.renderer.PushViewTransform();
    if (hardware)
        DrawHardware(*bench.object);
    else
    {
        // Made and attached anew in each frame, so its set-up counts towards the measured time.
        cMeshGLRenderer immediate;
        immediate.Attach(bench.object);
        stObjectDrawParams params;
        bool completed = false;
        immediate.Draw(&params, UINT_MAX, &completed);
    }
    bench.renderer.PopViewTransform();
    // Without this wait the loop could time only the queueing of commands, not the drawing.
    glFinish();
}

void BM_Frame(benchmark::State& state, bool hardware)
{
    stBench* bench = BenchFor(state);
    if (!bench)
        return;
    Frame(*bench, hardware); // the first hardware frame builds the buffers
    for (auto _ : state)
        Frame(*bench, hardware);
    // The rate divides by the measured time: 50 frames in 2 s give 25 fps.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = bench->object->GetMesh()->GetTriangleCount();
}

void BM_HardwareFrame(benchmark::State& state) { BM_Frame(state, true); }
void BM_ImmediateFrame(benchmark::State& state) { BM_Frame(state, false); }

void BM_HardwareRebuild(benchmark::State& state)
{
    stBench* bench = BenchFor(state);
    if (!bench)
        return;
    cHWMeshRenderer* hw = cHWMeshRenderer::GetFor(bench->object);
    for (auto _ : state)
    {
        hw->Invalidate();
        hw->Prepare();
        glFinish();
    }
    state.counters["triangles"] = bench->object->GetMesh()->GetTriangleCount();
}

} // namespace

// Wall time, because llvmpipe draws in worker threads whose work the main thread's CPU time leaves
// out.
BENCHMARK(BM_HardwareFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ImmediateFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HardwareRebuild)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
