#include "render/renderscenetopng.h"

#include <GL/gl.h>

#include <climits>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/headlesssurface.h"
#include "render/cheadlessglrenderer.h"
#include "render/cheadlesswindow.h"
#include "render/chwmeshrenderer.h"
#include "render/cmeshglrenderer.h"
#include "render/glstateguards.h"
#include "render/writepngfile.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"

namespace
{

constexpr int kMaxSide = 16384;

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The solid pass through the object's vertex-buffer renderer, with the state the immediate
// renderer sets for it; false when the renderer cannot draw in this context.
bool DrawSolidFromBuffers(cMeshObject& object)
{
    cHWMeshRenderer* renderer = cHWMeshRenderer::GetFor(&object);
    if (!renderer || !renderer->Prepare())
        return false;
    const cDrawOptions& options = *object.GetDrawOptions();
    const bool twoSided = options.HasFlags(cDrawOptions::FlagBackFaces);
    glPolygonOffset(1.0f, 1.0f);
    cGLEnableState offset(GL_POLYGON_OFFSET_FILL, true);
    cGLEnableState lighting(GL_LIGHTING, true);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel((options.GetDrawMode() & cDrawOptions::StyleFlat) ? GL_FLAT : GL_SMOOTH);
    glCullFace(GL_BACK);
    cGLEnableState cull(GL_CULL_FACE, !twoSided);
    glDisable(GL_TEXTURE_2D);
    // Vertex colours replace the material colours under lighting.
    cGLEnableState colourMaterial(GL_COLOR_MATERIAL, options.HasFlags(cDrawOptions::FlagVertexColors));
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // Back faces as the immediate renderer colours them: the back colour for unselected
    // triangles, the selection colour for selected ones.
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, &options.GetBackColor()->r);
    renderer->DrawListsColoured(&options.GetFrontColor()->r, nullptr, nullptr, nullptr, nullptr);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, &options.GetSelectionColor()->r);
    renderer->DrawListsColoured(nullptr, &options.GetSelectionColor()->r, nullptr, nullptr, nullptr);
    return true;
}

void DrawMesh(cMeshObject& object, eMeshRendererKind kind)
{
    object.UpdateStatus();
    if (kind == eMeshRendererKind::Hardware && DrawSolidFromBuffers(object))
        return;
    cMeshGLRenderer renderer;
    if (!renderer.Attach(&object))
        return;
    stObjectDrawParams params;
    bool completed = true;
    renderer.Draw(&params, UINT_MAX, &completed);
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

bool RenderMeshImage(cMesh& mesh, const stMeshImageOptions& options, std::vector<std::uint8_t>& rgba,
                     std::string* error)
{
    const int width = options.width, height = options.height;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "image size must be 1 to 16384 pixels a side");
    if (!headless::IsAvailable())
        return Fail(error, "no OpenGL display is available");
    cHeadlessWindow window(width, height);
    HWND handle = window.GetHandle();
    cHeadlessGLRenderer renderer;
    if (!handle || renderer.CreateContext(&handle) != 0)
        return Fail(error, "cannot create an OpenGL context");
    cHWMeshRenderer::InstallFactory();
    bool read = false;
    {
        cBase3DScene scene(nullptr);
        const ColorRGBA background(0.18f, 0.2f, 0.24f, 1.0f);
        scene.GetSceneDrawOptions().SetFrontColor(&background);
        auto* object = new cMeshObject(ProcessorCount);
        delete object->SetData(&mesh);
        const ColorRGBA selection(0.85f, 0.15f, 0.1f, 1.0f);
        object->GetDrawOptions()->SetSelectionColor(&selection);
        object->GetDrawOptions()->SetVertexColors(options.vertexColours);
        scene.AddObject(object);

        int number = 0;
        bool zUp = false;
        GetStandardViewNumber(options.view, number, zUp);
        renderer.SetViewport(0, 0, width, height);
        renderer.SetAspectRatio(double(width) / double(height));
        tMatrix34d rotation;
        renderer.GetStandardViewRotation(rotation, nullptr, number, zUp);
        renderer.SetViewRotationAndFit(&rotation, &scene, nullptr);
        renderer.SetupProjection(&scene);
        renderer.ClearFrame(&scene);
        renderer.DrawBackground(nullptr, 0.45f, 0.5f, 0.58f, 0.12f, 0.13f, 0.16f);
        // The renderer's light shines from eye-space -z; our eye looks down -z, so the light is set
        // under a half turn that makes it come from the viewer.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        renderer.UpdateLighting(&scene);
        glPopMatrix();

        renderer.PushViewTransform();
        DrawMesh(*object, options.renderer);
        renderer.PopViewTransform();
        glFinish();
        int w = 0, h = 0;
        read = headless::ReadSurfacePixels(renderer.GetDeviceContext(), rgba, w, h) && w == width && h == height;

        // The mesh goes back to the caller; the object's buffers die while their context is current.
        scene.RemoveObject(object);
        object->SetData(nullptr);
        delete object;
    }
    renderer.Release();
    return read ? true : Fail(error, "cannot read the image back");
}

bool RenderMeshToPNG(cMesh& mesh, const std::string& pngPath, const stMeshImageOptions& options, std::string* error)
{
    std::vector<std::uint8_t> rgba;
    if (!RenderMeshImage(mesh, options, rgba, error))
        return false;
    return WritePNGFile(pngPath, rgba.data(), options.width, options.height, error);
}
