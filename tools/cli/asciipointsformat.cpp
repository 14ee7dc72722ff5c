// ASCII point files through the system's reader: one point a line, positions or positions and
// normals by the layout sniffed from the file's first lines; header and comment lines are skipped.
// The points become the model's point cloud.
#include <memory>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/casciipointfile.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

bool ImportAsciiPointFile(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Loading ...");
    cAsciiPointFile file;
    if (!DetectAsciiLayout(file, path.c_str(), false))
    {
        error = "cannot read the point file (missing, or no line of three numbers among its first 50)";
        return false;
    }
    cPointCloud points;
    const bool read = ReadAsciiPointLines(file, &points, progress);
    file.Close();
    if (!read)
    {
        error = "no point could be read";
        return false;
    }
    auto cloud = std::make_unique<cVectorPointCloud>();
    cloud->Reserve(points.GetVertexCount());
    for (unsigned i = 0; i < points.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *points.GetVertex(i);
        cloud->AddPoint({v.x, v.y, v.z}, {v.nx, v.ny, v.nz});
    }
    cloud->m_bHasNormals = file.m_SixColumns ? 1 : 0;
    cloud->InvalidateBoundingBox();
    model.SetPointCloud(std::move(cloud));
    return true;
}
