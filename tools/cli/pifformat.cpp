// PIF grid scans through the system's reader, triangulated as the grid triangulates itself
// (automatic edge length) into one mesh, as PTX scans are imported; samples no triangle uses are
// left out.
#include <memory>
#include <vector>

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/interfaces/itriiterator.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/pointfileentries.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportPIFGrid(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Loading ...");
    cVertexGrid grid;
    if (!ImportPIF(&grid, path.c_str(), progress))
    {
        error = "cannot read the PIF grid scan (missing, damaged or truncated)";
        return false;
    }
    ITriIterator* iterator = nullptr;
    grid.CreateTriIterator(iterator);
    const std::unique_ptr<ITriIterator> triangles(iterator);
    auto mesh = std::make_unique<cMesh>();
    // The mesh vertex of each grid sample, made when a triangle first uses it.
    std::vector<tVertex<float>*> vertices(grid.GetVertexCount(), nullptr);
    for (; triangles && !triangles->IsDone(); triangles->Next())
    {
        const cMeshTriangle& triangle = *triangles->GetCurrent();
        tVertex<float>* corners[3];
        for (int k = 0; k < 3; ++k)
        {
            const tVertex<float>& sample = *triangle.corners[k];
            tVertex<float>*& vertex = vertices[sample.index];
            if (!vertex)
                vertex = mesh->AddVertex(sample.x, sample.y, sample.z, false, 0.0f);
            corners[k] = vertex;
        }
        mesh->AddTriangle(corners);
    }
    if (mesh->GetTriangleCount() == 0)
    {
        error = "the grid scan gives no triangle (too few neighbouring samples)";
        return false;
    }
    mesh->FinishMesh(true);
    model.SetMesh(std::move(mesh));
    return true;
}
