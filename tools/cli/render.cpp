// zyldor render FILE --png OUT [--size WxH] [--view iso|front|top|right]: the imported mesh drawn by
// the system's renderer in a headless OpenGL context.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "render/renderscenetopng.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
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
    const char* end = text + std::strlen(text);
    const auto w = std::from_chars(text, end, width);
    if (w.ec != std::errc() || w.ptr == end || (*w.ptr != 'x' && *w.ptr != 'X'))
        return false;
    const auto h = std::from_chars(w.ptr + 1, end, height);
    return h.ec == std::errc() && h.ptr == end;
}

} // namespace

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
    cMesh* mesh = FindModelMesh(model);
    if (!mesh)
    {
        error = "holds no mesh to draw (point clouds are not drawn by this command yet)";
        return false;
    }
    return RenderMeshToPNG(*mesh, png, options, &error);
}

int RunRender(int argc, char** argv)
{
    if (argc < 1)
        return Usage();
    const std::string path = argv[0];
    std::string png;
    stMeshImageOptions options;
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
    if (png.empty())
        return Usage();

    cModelFile model;
    double seconds = 0.0;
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
