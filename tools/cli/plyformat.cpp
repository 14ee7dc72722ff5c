// PLY meshes through the system's tinyply-based reader and its binary little-endian writer.
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportPLY(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    auto mesh = std::make_unique<cMesh>();
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    cPLYFile ply;
    if (!ply.ImportPLYFile(mesh.get(), path.c_str(), progress))
    {
        error = ply.GetError();
        return false;
    }
    model.SetMesh(std::move(mesh));
    return true;
}

// PLY is written binary; the text form is not offered.
bool ExportPLY(cModelFile& model, const std::wstring& path, bool, IProcProgress*, std::string& error)
{
    if (!model.GetMesh())
    {
        error = "holds no mesh to write as PLY";
        return false;
    }
    cPLYFile ply;
    if (!ply.ExportPLYFile(model.GetMesh(), path.c_str()))
    {
        error = ply.GetError();
        return false;
    }
    return true;
}
