// zyldor render FILE --png OUT [--size WxH] [--view iso|front|top|right]: the imported mesh, point
// cloud or scene (its meshes and point clouds) drawn by the system's renderer in a headless OpenGL
// context.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/processorcount.h"
#include "render/renderscenetopng.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: zyldor render FILE --png OUT [--size WxH] [--view iso|front|top|right]\n");
    return 1;
}

// "800x600" into width and height.
bool ParseSize(const char* text, int& width, int& height)
{
    // from_chars stops at the first character it cannot use, so the x must stand exactly there and
    // the height must run to the end of the text. "800x600" stops at the x and then at the end;
    // "800", "800x" and "800x600px" are refused.
    const char* end = text + std::strlen(text);
    const auto w = std::from_chars(text, end, width);
    if (w.ec != std::errc() || w.ptr == end || (*w.ptr != 'x' && *w.ptr != 'X'))
        return false;
    const auto h = std::from_chars(w.ptr + 1, end, height);
    return h.ec == std::errc() && h.ptr == end;
}

// Whether the scene holds anything the renderer draws.
bool HasDrawableObject(cBase3DScene& scene)
{
    // Query gives a non-null pointer when the object is of the class asked for. A scene whose
    // objects are all of other classes counts as empty here.
    for (ISceneObject* object : scene.GetContainer().GetList())
        if (object->Query(cMeshObject::ClassId) || object->Query(cVectorPointCloudObject::ClassId))
            return true;
    return false;
}

// The imported cloud lent to a scene object for one drawing, and taken back.
bool RenderPointCloudToPNG(cVectorPointCloud& cloud, const std::string& png, const stMeshImageOptions& options,
                           std::string& error)
{
    cBase3DScene scene(nullptr);
    auto* object = new cVectorPointCloudObject(ProcessorCount, cPointCloudTree::DefaultChunkSize);
    // SetData hands back the data the object held before, which nobody else owns once it is
    // replaced, so it is deleted here.
    delete object->SetData(&cloud);
    scene.AddObject(object);
    const bool drawn = RenderSceneToPNG(scene, png, options, &error);
    // The object leaves the scene and lets go of the cloud before it is deleted, whether or not
    // the drawing worked. This SetData returns the cloud, which is not deleted because the model
    // still owns it.
    scene.RemoveObject(object);
    object->SetData(nullptr);
    delete object;
    return drawn;
}

} // namespace

// The model's own mesh comes first, then the mesh of the first mesh object in the scene's list;
// later mesh objects are not looked at. The pointer is borrowed and the caller must not delete it.
// Null means there is no mesh, as for a point cloud.
cMesh* FindModelMesh(cModelFile& model)
{
    if (cMesh* mesh = model.GetMesh())
        return mesh;
    if (cBase3DScene* scene = model.GetScene())
        for (ISceneObject* object : scene->GetContainer().GetList())
            if (auto* meshObject = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId)))
                return meshObject->GetMesh();
    return nullptr;
}

bool RenderModelToPNG(cModelFile& model, const std::string& png, const stMeshImageOptions& options, std::string& error)
{
    if (cMesh* mesh = model.GetMesh())
        return RenderMeshToPNG(*mesh, png, options, &error);
    if (cVectorPointCloud* cloud = model.GetPointCloud())
        return RenderPointCloudToPNG(*cloud, png, options, error);
    cBase3DScene* scene = model.GetScene();
    // Without this test a scene with nothing to draw would reach the renderer instead of giving
    // the user a reason.
    if (!scene || !HasDrawableObject(*scene))
    {
        error = "holds no mesh or point cloud to draw";
        return false;
    }
    return RenderSceneToPNG(*scene, png, options, &error);
}

int RunRender(int argc, char** argv)
{
    if (argc < 1)
        return Usage();
    const std::string path = argv[0];
    std::string png;
    stMeshImageOptions options;
    // Options come in pairs and the body steps over the value itself: with "--png a.png --size
    // 800x600", i is 1 and then 3. A repeated option overrides the earlier one, and those not
    // given keep the defaults of stMeshImageOptions.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--png")
            png = value;
        else if (arg == "--size")
        {
            if (!ParseSize(value, options.width, options.height))
            {
                std::fprintf(stderr, "zyldor: bad size '%s' (expected WxH, e.g. 800x600)\n", value);
                return 1;
            }
        }
        else if (arg == "--view")
        {
            if (!ParseStandardView(value, options.view))
            {
                std::fprintf(stderr, "zyldor: unknown view '%s' (iso, front, top or right)\n", value);
                return 1;
            }
        }
        else
            return Usage();
    }
    // --png has no default, so leaving it out is a usage error, found before the import is
    // started.
    if (png.empty())
        return Usage();

    cModelFile model;
    double seconds = 0.0;
    // ImportWithProgress has already printed the reason for a failure.
    if (!ImportWithProgress(path, model, seconds))
        return 1;
    std::string error;
    if (!RenderModelToPNG(model, png, options, error))
    {
        PrintFileError(png, error);
        return 1;
    }
    std::printf("file: %s\n", path.c_str());
    std::printf("image: %s\n", png.c_str());
    std::printf("size: %dx%d\n", options.width, options.height);
    return 0;
}
