// OBJ meshes. A plain OBJ goes through the system's fast reader (geometry only, as the add-in's
// import reads it); an OBJ whose header names a material library that exists goes through the
// textured reader, which takes its materials, texture images and texture coordinates too.
#include <cstdio>
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportOBJ(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    if (!FindOBJMaterialLibrary(path.c_str()).empty())
    {
        auto mesh = std::make_unique<cTexturedMesh>();
        if (!ImportTexturedOBJFile(mesh.get(), path.c_str(), progress, &error))
            return false;
        model.SetMesh(std::move(mesh));
        return true;
    }
    auto mesh = std::make_unique<cMesh>();
    if (!ReadOBJFast(mesh.get(), path.c_str(), progress, &error))
        return false;
    model.SetMesh(std::move(mesh));
    return true;
}

void PrintMeshMaterials(const cMesh& mesh)
{
    const auto* textured = dynamic_cast<const cTexturedMesh*>(&mesh);
    if (!textured)
        return;
    std::printf("materials: %u\n", textured->GetMaterialCount());
    for (std::uint32_t i = 0; i < textured->GetMaterialCount(); ++i)
    {
        const stTextureMaterial& material = *textured->GetMaterial(i);
        const cImageBuffer& image = material.image;
        if (image.HasPixels())
            std::printf("material: %s texture %ux%u\n", Utf8FromWide(material.name).c_str(), image.GetWidth(),
                        image.GetHeight());
        else
            std::printf("material: %s texture missing\n", Utf8FromWide(material.name).c_str());
    }
    std::printf("textured triangles: %u\n", textured->GetTexturedTriangleCount());
}
