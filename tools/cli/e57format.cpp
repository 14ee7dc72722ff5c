// E57 through the system's reader, as the add-in's import runs it: the file information first,
// then every scan into one point cloud in the preselected unit (metres, factor 1), not offset.
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57loader.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportE57(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    const E57FileInfo info = E57Loader::Open(path.c_str());
    if (!info.ok)
    {
        error = info.error;
        return false;
    }
    auto cloud = std::make_unique<cVectorPointCloud>();
    if (progress)
        progress->SetTitle(L"Loading ...");
    tVector3f reference;
    if (!ReadE57File(path.c_str(), 1.0, cloud.get(), reference, progress, &error))
        return false;
    model.SetPointCloud(std::move(cloud));
    return true;
}
