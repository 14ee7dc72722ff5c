#include "render/renderscenetopng.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/memoryheadroom.h"
#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/headlesssurface.h"
#include "render/cheadlessglrenderer.h"
#include "render/cheadlesswindow.h"
#include "render/chwmeshrenderer.h"
#include "render/scene/sceneobjectdraw.h"
#include "render/writepngfile.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{

constexpr int kMaxSide = 16384;
constexpr const char* kNotEnoughMemory = "not enough memory to draw an image of this size";

// The memory an image of this size takes to draw: the driver's colour and depth buffers, the
// pixels read back and the rows written out, four bytes a pixel each; the driver itself and its
// rasteriser threads.
std::uint64_t MemoryToDraw(int width, int height)
{
    constexpr std::uint64_t kDriverBytes = std::uint64_t(256) << 20;
    return std::uint64_t(width) * std::uint64_t(height) * 16 + kDriverBytes +
           std::uint64_t(ProcessorCount) * kAddressSpacePerThread;
}

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Widens the fitted view box to the image's aspect (width / height) by its short side. The
// projection then matches the aspect by averaging the two sides, which would cut into a box of
// another shape; a box that already has the aspect keeps its size, so the whole model shows
// with the fit's margin.
void WidenViewBoxToAspect(cBase3DRenderer& renderer, double aspect)
{
    tVector3d min, max;
    renderer.GetViewBox(min, max);
    const double width = max.x - min.x, height = max.y - min.y;
    if (!(width > 0.0) || !(height > 0.0))
        return;
    const double growX = std::max(0.0, height * aspect - width) / 2.0;
    const double growY = std::max(0.0, width / aspect - height) / 2.0;
    renderer.GrowViewBox(growX, growX, growY, growY);
}

// Every mesh and point cloud of the scene, each under its own draw options. Clouds without
// colours of their own take the display colours of their draw options.
void DrawSceneObjects(cBase3DScene& scene, eMeshRendererKind kind)
{
    for (ISceneObject* object : scene.GetContainer().GetList())
    {
        if (auto* mesh = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId)))
        {
            mesh->UpdateStatus();
            DrawMeshObjectGL(*mesh, kind == eMeshRendererKind::Hardware, 0.5f, nullptr);
        }
        else if (auto* cloud = static_cast<cVectorPointCloudObject*>(object->Query(cVectorPointCloudObject::ClassId)))
        {
            cloud->UpdateDisplayColours();
            DrawPointCloudObjectGL(*cloud, false);
        }
    }
}

// The clouds' buffers belong to the context about to go.
void ReleaseSceneBuffers(cBase3DScene& scene)
{
    for (ISceneObject* object : scene.GetContainer().GetList())
        if (auto* cloud = static_cast<cVectorPointCloudObject*>(object->Query(cVectorPointCloudObject::ClassId)))
        {
            if (cVectorPointCloud* data = cloud->GetCloud())
                data->ReleaseGLBuffers();
            cloud->GetTree().Clear();
        }
}

} // namespace

bool ParseStandardView(const std::string& name, eStandardView& out)
{
    static const std::pair<const char*, eStandardView> names[] = {{"iso", eStandardView::Iso},
                                                                  {"front", eStandardView::Front},
                                                                  {"top", eStandardView::Top},
                                                                  {"right", eStandardView::Right}};
    for (const auto& [text, view] : names)
        if (name == text)
        {
            out = view;
            return true;
        }
    return false;
}

void GetStandardViewNumber(eStandardView view, int& number, bool& zUp)
{
    // With the axis swap of z up the renderer's views are those of a Y-up world.
    zUp = true;
    switch (view)
    {
    case eStandardView::Front:
        number = 4;
        break;
    case eStandardView::Top:
        number = 2;
        break;
    case eStandardView::Right:
        number = 0;
        break;
    case eStandardView::Iso:
        number = 7;
        break;
    }
}

bool RenderSceneImage(cBase3DScene& scene, const stMeshImageOptions& options, std::vector<std::uint8_t>& rgba,
                      std::string* error)
{
    const int width = options.width, height = options.height;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "image size must be 1 to 16384 pixels a side");
    // Asked before the driver starts: it aborts or hangs, never reports, when its own buffers
    // find no memory.
    if (MemoryToDraw(width, height) > MemoryHeadroomBytes())
        return Fail(error, kNotEnoughMemory);
    if (!headless::IsAvailable())
        return Fail(error, "no OpenGL display is available");
    cHeadlessWindow window(width, height);
    HWND handle = window.GetHandle();
    cHeadlessGLRenderer renderer;
    if (!handle || renderer.CreateContext(&handle) != 0)
        return Fail(error, "cannot create an OpenGL context");
    cHWMeshRenderer::InstallFactory();
    // The scene's own background colour is lent for the image and given back.
    cDrawOptions& sceneOptions = scene.GetSceneDrawOptions();
    const ColorRGBA sceneBackground = *sceneOptions.GetFrontColor();
    const ColorRGBA background(0.18f, 0.2f, 0.24f, 1.0f);
    sceneOptions.SetFrontColor(&background);
    int number = 0;
    bool zUp = false;
    GetStandardViewNumber(options.view, number, zUp);
    renderer.SetViewport(0, 0, width, height);
    renderer.SetAspectRatio(double(width) / double(height));
    tMatrix34d rotation;
    renderer.GetStandardViewRotation(rotation, nullptr, number, zUp);
    renderer.SetViewRotationAndFit(&rotation, &scene, nullptr);
    WidenViewBoxToAspect(renderer, double(width) / double(height));
    renderer.SetupProjection(&scene);
    renderer.ClearFrame(&scene);
    renderer.DrawBackground(nullptr, 0.45f, 0.5f, 0.58f, 0.12f, 0.13f, 0.16f);
    // A large image can exhaust memory while the objects' buffers are filled or the pixels read
    // back: the scene's buffers, its colour and the context are given back either way, before
    // the context goes.
    bool enoughMemory = true;
    bool read = false;
    try
    {
        renderer.PushViewTransform();
        DrawSceneObjects(scene, options.renderer);
        renderer.PopViewTransform();
        glFinish();
        int w = 0, h = 0;
        read = headless::ReadSurfacePixels(renderer.GetDeviceContext(), rgba, w, h) && w == width && h == height;
    }
    catch (const std::bad_alloc&)
    {
        enoughMemory = false;
        rgba.clear();
        rgba.shrink_to_fit();
    }
    ReleaseSceneBuffers(scene);
    sceneOptions.SetFrontColor(&sceneBackground);
    renderer.Release();
    if (!enoughMemory)
        return Fail(error, kNotEnoughMemory);
    return read ? true : Fail(error, "cannot read the image back");
}

bool RenderSceneToPNG(cBase3DScene& scene, const std::string& pngPath, const stMeshImageOptions& options,
                      std::string* error)
{
    std::vector<std::uint8_t> rgba;
    if (!RenderSceneImage(scene, options, rgba, error))
        return false;
    return WritePNGFile(pngPath, rgba.data(), options.width, options.height, error);
}

bool RenderMeshImage(cMesh& mesh, const stMeshImageOptions& options, std::vector<std::uint8_t>& rgba,
                     std::string* error)
{
    cBase3DScene scene(nullptr);
    auto* object = new cMeshObject(ProcessorCount);
    delete object->SetData(&mesh);
    const ColorRGBA selection(0.85f, 0.15f, 0.1f, 1.0f);
    object->GetDrawOptions()->SetSelectionColor(&selection);
    object->GetDrawOptions()->SetVertexColors(options.vertexColours);
    scene.AddObject(object);
    const bool drawn = RenderSceneImage(scene, options, rgba, error);
    // The mesh goes back to the caller.
    scene.RemoveObject(object);
    object->SetData(nullptr);
    delete object;
    return drawn;
}

bool RenderMeshToPNG(cMesh& mesh, const std::string& pngPath, const stMeshImageOptions& options, std::string* error)
{
    std::vector<std::uint8_t> rgba;
    if (!RenderMeshImage(mesh, options, rgba, error))
        return false;
    return WritePNGFile(pngPath, rgba.data(), options.width, options.height, error);
}
