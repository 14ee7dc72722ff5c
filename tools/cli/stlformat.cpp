// STL through the system's reader and writer.
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

// The model receives the mesh only after a complete read. On failure the partly filled mesh is
// freed here and the model is left as it was.
bool ImportSTL(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    auto mesh = std::make_unique<cMesh>();
    cSTLFile stl;
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    if (!stl.ImportSTLFile(mesh.get(), path.c_str(), progress))
    {
        error = stl.GetError();
        return false;
    }
    model.SetMesh(std::move(mesh));
    return true;
}

bool ExportSTL(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress, std::string& error)
{
    if (!model.GetMesh())
    {
        error = "holds no mesh to write as STL";
        return false;
    }
    cSTLFile stl;
    if (progress)
        progress->SetTitle(L"Exporting...");
    // The writer's flag has the opposite sense to ascii, hence the negation: simplify exports with
    // false, so the writer gets true.
    if (!stl.ExportSTLFile(model.GetMesh(), path.c_str(), !ascii, progress))
    {
        error = stl.GetError();
        return false;
    }
    return true;
}
