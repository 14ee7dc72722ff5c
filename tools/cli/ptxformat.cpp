// PTX through the system's readers, as the add-in's imports run them: every scan triangulated into
// one mesh (grazing limit 85 degrees, automatic edge length, rows as stored) in the file's units,
// then finished with its topology; or, when the caller wants points, every measured point of every
// scan placed into one point cloud, unthinned.
#include <cfloat>
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/ptxpointcloud.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportPTX(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (model.GetPointsWanted())
    {
        auto cloud = std::make_unique<cVectorPointCloud>();
        if (progress)
            progress->SetTitle(L"Loading ...");
        if (!ReadPTXPointCloud(path.c_str(), 1.0, 1, cloud.get(), progress, &error))
            return false;
        model.SetPointCloud(std::move(cloud));
        return true;
    }
    auto mesh = std::make_unique<cMesh>();
    if (progress)
        progress->SetTitle(L"Loading mesh ...");
    if (!ReadPTXFile(path.c_str(), 1.0, 85.0, -FLT_MAX, false, 1, mesh.get(), progress, &error))
        return false;
    mesh->FinishMesh(true);
    model.SetMesh(std::move(mesh));
    return true;
}
