// OBJ meshes through the system's fast reader (geometry only, as the add-in's import reads them).
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportOBJ(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    auto mesh = std::make_unique<cMesh>();
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    if (!ReadOBJFast(mesh.get(), path.c_str(), progress))
    {
        error = "cannot read the OBJ file";
        return false;
    }
    model.SetMesh(std::move(mesh));
    return true;
}
