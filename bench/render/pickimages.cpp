// The triangle pick image of large meshes under the machine's OpenGL (llvmpipe here): draw the
// whole mesh in its id colours and read back the pixel under a cursor (which waits for the
// drawing), or the whole image. Also the freeform cage overlays of a 50k-vertex cage: the control
// cage with a sphere per vertex against the vertices as points.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/wgl/headlesssurface.h"
#include "render/freeform/subdcagedraw.h"
#include "render/pick/subdpickimages.h"
#include "render/pick/triangleidimage.h"
#include "scene/cdrawoptions.h"
#include "scene/cmeshobject.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/render/testmeshes.h"

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A headless context of the image size with a window-pixel projection, kept for the whole run.
struct stContext
{
    // Any failure returns with ready still false. Whatever was made up to then stays in dc and
    // context, where the destructor finds it.
    stContext()
    {
        if (!headless::IsAvailable())
            return;
        dc = headless::CreateSurfaceDC(kWidth, kHeight);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 24;
        // WGL wants the pixel format set on the device context before a rendering context is
        // created from it.
        if (!dc || !SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), nullptr))
            return;
        context = wglCreateContext(dc);
        if (!context || !wglMakeCurrent(dc, context))
            return;
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, with the origin at the lower left, so the meshes below give their
        // vertices in pixels: (512, 384) is the middle of the image.
        glOrtho(0, kWidth, 0, kHeight, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Dithering may alter a colour slightly, and here a colour is an id that must come back
        // exactly as drawn.
        glDisable(GL_DITHER);
        ready = true;
    }
    ~stContext()
    {
        // The context is made non-current before it is deleted, and the device context it was
        // created on goes last.
        wglMakeCurrent(nullptr, nullptr);
        if (context)
            wglDeleteContext(context);
        if (dc)
            headless::DeleteSurfaceDC(dc);
    }

    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool ready = false;
};

stContext* Context(benchmark::State& state)
{
    // Built on the first call only. A failure is kept as well, so every later benchmark that asks
    // is skipped too.
    static stContext context;
    if (!context.ready)
        state.SkipWithError("no EGL display or context");
    return context.ready ? &context : nullptr;
}

void Clear()
{
    // Depth is cleared along with colour: each pass draws the same geometry again, and under a
    // depth test it would otherwise compete with its own depths from the pass before.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A grid over the image of about millions x 10^6 triangles, every tenth one hidden.
cMeshObject& GridObject(unsigned millions)
{
    static std::map<unsigned, std::unique_ptr<cMeshObject>> objects;
    auto it = objects.find(millions);
    if (it == objects.end())
    {
        // The old object goes before the new mesh is built, so two large meshes are never held
        // together. References returned earlier end here.
        objects.clear();
        // About 2 x n x n triangles: 707 gives 1.0 million and 1581 gives 5.0 million. Any
        // argument other than 1 takes the larger grid.
        const unsigned n = millions == 1 ? 707 : 1581;
        auto mesh = MakeGrid(n, float(kHeight));
        // Marks triangles 0, 10, 20 and so on, before the object receives the mesh. The flag is
        // or-ed in, so other bits stay as they are.
        for (unsigned t = 0; t < mesh->GetTriangleCount(); t += 10)
            mesh->GetTriangle(t)->flags |= cMeshTriangle::FlagHidden;
        auto object = std::make_unique<cMeshObject>(2);
        delete object->SetData(mesh.release());
        it = objects.emplace(millions, std::move(object)).first;
    }
    return *it->second;
}

void BM_TriangleIdImage(benchmark::State& state, bool wholeImage)
{
    if (!Context(state))
        return;
    cMeshObject& object = GridObject(unsigned(state.range(0)));
    // Sized for the whole image, 1024 x 768 x 4 = 3 145 728 bytes; the read under the cursor fills
    // only the first four.
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        Clear();
        DrawTriangleIdImageGL(&object, false);
        // Both reads go to client memory and return only once the pixels are there, so no glFinish
        // is needed. The single pixel is (341, 384), counted from the lower left.
        if (wholeImage)
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        else
            glReadPixels(kWidth / 3, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["triangles"] = object.GetMesh()->GetTriangleCount();
    // Hidden triangles are counted too. One million triangles drawn 100 times in 2 s give 50.
    state.counters["Mtri/s"] = benchmark::Counter(
        double(object.GetMesh()->GetTriangleCount()) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TriangleIdImageUnderCursor(benchmark::State& state) { BM_TriangleIdImage(state, false); }
void BM_TriangleIdImageWhole(benchmark::State& state) { BM_TriangleIdImage(state, true); }

// A 224 x 224 vertex cage (about 50k vertices) over the image.
ZD_SubDSurface& Cage()
{
    static std::unique_ptr<ZD_SubDSurface> surface;
    if (!surface)
    {
        surface = std::make_unique<ZD_SubDSurface>();
        constexpr unsigned n = 224;
        std::vector<cSubDVertex*> v;
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
            {
                // Divides by n, so the last column lies at 1024 x 223 / 224, about 1019, just
                // inside the image. The float cast comes first and keeps the division from being
                // an integer one.
                cSubDVertex* vertex = surface->AddVertex(
                    tVertex<float>(float(kWidth) * i / n, float(kHeight) * j / n, 0.0f), false, 0.0f);
                // No Update is run on this cage, so the limit points are set by hand, equal to the
                // control points.
                vertex->m_limitPoint = vertex->m_point;
                v.push_back(vertex);
            }
        // Vertices lie row by row, (i, j) at j * n + i, and each face goes round its cell in
        // order: the first is 0, 1, 225, 224. That makes 223 x 223 = 49 729 faces.
        for (unsigned j = 0; j + 1 < n; ++j)
            for (unsigned i = 0; i + 1 < n; ++i)
                surface->AddFace(v[j * n + i], v[j * n + i + 1], v[(j + 1) * n + i + 1], v[(j + 1) * n + i]);
    }
    return *surface;
}

void BM_Cage(benchmark::State& state, bool spheres)
{
    if (!Context(state))
        return;
    ZD_SubDSurface& cage = Cage();
    cDrawOptions options;
    options.SetPointSize(5.0f);
    for (auto _ : state)
    {
        Clear();
        if (spheres)
            DrawSubDCageGL(cage, options, true, 2.0f);
        else
            DrawSubDVertexPointsGL(cage, options, true, 2.0f);
        // Nothing is read back here, so the wait for the drawing has to be explicit.
        glFinish();
    }
    state.counters["vertices"] = cage.GetVertices().GetCount();
}

void BM_CageWithSpheres(benchmark::State& state) { BM_Cage(state, true); }
void BM_CageVertexPoints(benchmark::State& state) { BM_Cage(state, false); }

// A 100 x 100-face cage over the image, brought up to date at the mesh quality.
ZD_SubDSurface& PickCage(std::uint32_t quality)
{
    static std::unique_ptr<ZD_SubDSurface> surface;
    static std::uint32_t built = 0;
    // Only the last quality is kept. The registered range goes up from 6 to 10, so each value
    // builds its cage once, outside the timed loop, and repeated calls reuse it.
    if (!surface || built != quality)
    {
        surface = std::make_unique<ZD_SubDSurface>();
        constexpr unsigned n = 101;
        std::vector<cSubDVertex*> v;
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
                v.push_back(surface->AddVertex(
                    tVertex<float>(float(kWidth) * i / (n - 1), float(kHeight) * j / (n - 1), 0.0f), false, 0.0f));
        for (unsigned j = 0; j + 1 < n; ++j)
            for (unsigned i = 0; i + 1 < n; ++i)
                surface->AddFace(v[j * n + i], v[j * n + i + 1], v[(j + 1) * n + i + 1], v[(j + 1) * n + i]);
        // Set before Update, which brings the surface up to date at this quality.
        surface->SetMeshQuality(quality);
        surface->Update(2, true, true, true);
        built = quality;
    }
    return *surface;
}

void BM_CagePickImage(benchmark::State& state)
{
    if (!Context(state))
        return;
    ZD_SubDSurface& cage = PickCage(std::uint32_t(state.range(0)));
    std::uint8_t pixel[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        Clear();
        DrawSubDFacePickGL(cage, 2000000, false);
        // Drawn after the faces with no clear between, so both passes share one colour and depth
        // buffer and the read below waits for both.
        DrawSubDEdgeVertexPickGL(cage, true, true, 10000, 1000000, false, 15.0f);
        glReadPixels(kWidth / 3, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["faces"] = cage.GetFaces().GetCount();
    // Quality q counts (q + 1) x (q + 1) points per face: 10 000 x 49 = 490 000 at 6 and 1 210 000
    // at 10. Points on a border shared by two faces count for each.
    state.counters["grid points"] = double(cage.GetFaces().GetCount()) * (state.range(0) + 1) * (state.range(0) + 1);
}

} // namespace

// Wall time, since the software rasteriser's threads do not show in the main thread's CPU time.
BENCHMARK(BM_TriangleIdImageUnderCursor)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TriangleIdImageWhole)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CageWithSpheres)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CageVertexPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CagePickImage)->DenseRange(6, 10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
