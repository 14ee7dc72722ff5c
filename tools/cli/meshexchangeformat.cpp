// The mesh exchange file (the scan the add-in hands to its stand-alone application) through the
// system's reader: its triangles, scaled by the file's factor, placed by the file's view axes.
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/meshexchangefile.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportMeshExchange(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    auto mesh = std::make_unique<cMesh>();
    tMatrix34d placement;
    unsigned units = 0;
    if (!ReadMeshExchangeFile(mesh.get(), path.c_str(), &placement, &units))
    {
        error = "cannot read the mesh exchange file (missing, not one, a newer version or damaged)";
        return false;
    }
    mesh->SetPlacement(placement);
    model.SetMesh(std::move(mesh));
    return true;
}
