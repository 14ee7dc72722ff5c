/*
 * Import and Export find a format by path and hand the work to its own function, which gets this
 * object, the path as wide text and m_Error for the reason. The payload sits in one of three
 * pointers, and each setter empties the other two, so at most one is held. The counts and the
 * bounding box test those pointers rather than m_Kind, and a count that does not fit the payload
 * is 0.
 */
#include "tools/cli/cmodelfile.h"

#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "scene/cbase3dscene.h"
#include "tools/cli/fileformats.h"

namespace
{

// The table's extensions carry no dot, so entries a and b come out as ".a, .b".
std::string ListExtensions(bool readable)
{
    std::string list;
    for (const stFileFormat& format : GetFileFormats())
        if (readable ? format.import != nullptr : format.write != nullptr)
            list += (list.empty() ? "." : ", .") + std::string(format.extension);
    return list;
}

} // namespace

// Defined here because the header only forward declares the payload classes, and unique_ptr needs
// the complete type to delete one.
cModelFile::cModelFile() = default;
cModelFile::~cModelFile() = default;

const char* cModelFile::GetKindName(eKind kind)
{
    switch (kind)
    {
    case eKind::Mesh:
        return "mesh";
    case eKind::PointCloud:
        return "point cloud";
    case eKind::Scene:
        return "scene";
    }
    return "unknown";
}

bool cModelFile::Import(const std::string& path, IProcProgress* progress)
{
    // Only the error is cleared: when no reader is found, an earlier payload stays in place.
    m_Error.clear();
    const stFileFormat* format = FindFileFormat(path);
    if (!format || !format->import)
    {
        m_Error = "unknown file type (readable: " + ListExtensions(true) + ")";
        return false;
    }
    return format->import(*this, WideFromUtf8(path.c_str()), progress, m_Error);
}

bool cModelFile::Export(const std::string& path, bool ascii, IProcProgress* progress)
{
    m_Error.clear();
    const stFileFormat* format = FindFileFormat(path);
    if (!format || !format->write)
    {
        m_Error = "cannot write this file type (writable: " + ListExtensions(false) + ")";
        return false;
    }
    return format->write(*this, WideFromUtf8(path.c_str()), ascii, progress, m_Error);
}

void cModelFile::SetMesh(std::unique_ptr<cMesh> mesh)
{
    m_Mesh = std::move(mesh);
    m_PointCloud.reset();
    m_Scene.reset();
    // A new object has this kind too, so Mesh does not prove that a mesh is held.
    m_Kind = eKind::Mesh;
}

void cModelFile::SetPointCloud(std::unique_ptr<cVectorPointCloud> cloud)
{
    m_PointCloud = std::move(cloud);
    m_Mesh.reset();
    m_Scene.reset();
    m_Kind = eKind::PointCloud;
}

void cModelFile::SetScene(std::unique_ptr<cBase3DScene> scene)
{
    m_Scene = std::move(scene);
    m_Mesh.reset();
    m_PointCloud.reset();
    m_Kind = eKind::Scene;
}

uint64_t cModelFile::GetVertexCount() const { return m_Mesh ? m_Mesh->GetVertexCount() : 0; }

uint64_t cModelFile::GetTriangleCount() const { return m_Mesh ? m_Mesh->GetTriangleCount() : 0; }

uint64_t cModelFile::GetBoundaryLoopCount() const
{
    if (!m_Mesh)
        return 0;
    // Only receives the polylines, which are dropped; the answer is the call's return value.
    std::vector<tPolyline<tVertex<float>>> loops;
    return m_Mesh->GetBoundaryPolylines(loops, false);
}

uint64_t cModelFile::GetPointCount() const { return m_PointCloud ? m_PointCloud->GetCount() : 0; }

tAlignedBBox<float> cModelFile::GetBoundingBox() const
{
    if (m_Scene)
        return GetHVNSceneBoundingBox(*m_Scene);
    if (m_PointCloud)
        return m_PointCloud->GetCachedBox();
    return m_Mesh ? m_Mesh->GetBoundingBox() : tAlignedBBox<float>();
}
